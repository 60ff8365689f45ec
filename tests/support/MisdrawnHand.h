#pragma once
// An opponent's hand that does something wrong to its models each time it is laid again at once
// (the exchange of three lays every hand concerned again), for planting drawing faults that the
// table invariant cannot see; `PartsWithMisdrawnHand` puts it on the right-hand seat (side 2).
#include "hands/RenderHandsScript.h"
#include "table/TableScene.h"

#include <functional>
#include <utility>

namespace scmj::test {

class MisdrawnHand : public RenderHandsScript {
public:
    explicit MisdrawnHand(std::function<void(engine::Node& hand)> fault) : _fault(std::move(fault)) {}
    void Set(const std::vector<MajBlock>& items) override {
        RenderHandsScript::Set(items);
        _fault(GetNode());
    }

private:
    std::function<void(engine::Node& hand)> _fault;
};

inline TableScene::PartFactories PartsWithMisdrawnHand(std::function<void(engine::Node& hand)> fault) {
    TableScene::PartFactories parts;
    parts["RenderHandsScript"] = [fault = std::move(fault)](engine::Node& anchor, const TablePartContext& context) {
        if (context.side == 2)
            anchor.AddComponent<MisdrawnHand>(fault);
        else
            anchor.AddComponent<RenderHandsScript>();
    };
    return parts;
}

}  // namespace scmj::test
