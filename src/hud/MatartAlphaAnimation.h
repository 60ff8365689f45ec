#pragma once
// Makes one material of a model pulse between see-through and opaque (the light segments of the
// seat compass). The pulse runs only while its node is active: Enable lights the segment up,
// Disable dims it. A component of the segment's node.
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Renderer.h"

namespace scmj {

class MatartAlphaAnimation : public engine::Component {
public:
    explicit MatartAlphaAnimation(engine::Renderer* renderer = nullptr) : render(renderer) {}

    void Enable();
    void Disable();

    engine::Renderer* render;
    // Which of the model's materials; a renderer carries one, number 0.
    int index = 0;
    // Opacity change per second.
    float FPS = 1;
    float alpha = 1;
    engine::Material* material = nullptr;
    glm::vec4 color{1.0f};
    bool increase = true;

protected:
    void Start() override;
    void Update() override;

private:
    void Apply();
};

}  // namespace scmj
