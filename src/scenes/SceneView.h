#pragma once
// The UI of the scene object a component sits on: the tree of the UI panel on the same node.
// A scene component without a panel is a broken scene: std::logic_error naming the node.
#include "engine/Node.h"
#include "engine/ui/Panel.h"

#include <stdexcept>

namespace scmj {

inline engine::ui::Element& SceneView(const engine::Component& component) {
    auto* panel = component.GetNode().GetComponent<engine::ui::Panel>();
    if (!panel) throw std::logic_error(component.GetNode().Name() + " has no UI panel");
    return panel->Ui();
}

}  // namespace scmj
