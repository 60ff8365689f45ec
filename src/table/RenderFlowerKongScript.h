#pragma once
// The ghost tiles a seat has set aside as flower kongs, in a small grid beside its meld row; the
// first one pushes the meld row aside by one and a half tiles until the next reset. A component
// of its anchor node.
#include "engine/Component.h"
#include "table/IMajRenderPart.h"
#include "table/RenderNotSupported.h"

#include <glm/vec3.hpp>

namespace engine {
class Node;
}

namespace scmj {

class RenderFlowerKongScript : public engine::Component, public IMajRenderPart {
public:
    std::string PartName() const override { return "RenderFlowerKongScript"; }
    void Reset() override;
    void Clear() override;
    void Set(const std::vector<MajBlock>& items) override;
    void Add(const MajBlock& i) override;
    void Initial(const std::vector<MajBlock>&) override { throw RenderNotSupported(PartName(), "Initial"); }
    void Adds(const std::vector<MajBlock>&) override { throw RenderNotSupported(PartName(), "Adds"); }
    void Remove(const MajBlock&) override { throw RenderNotSupported(PartName(), "Remove"); }
    void Removes(const std::vector<MajBlock>&) override { throw RenderNotSupported(PartName(), "Removes"); }

    // The meld-row anchor of the same seat.
    engine::Node* PongPoint = nullptr;
    int maxMajWidth = 2;
    int maxMajLength = 1;
    bool used = false;
    glm::vec3 PongPointOriginPos{0.0f};
    std::vector<MajBlock> items;
};

}  // namespace scmj
