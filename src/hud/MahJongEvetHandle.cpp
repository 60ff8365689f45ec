/*
 * Switches on the four linked nodes, passing over a handle that resolves to no node.
 */
#include "hud/MahJongEvetHandle.h"

#include "engine/Node.h"

namespace scmj {

void MahJongEvetHandle::Opened() {
    for (const auto* node : {&obj1, &obj2, &obj3, &obj4}) {
        if (engine::Node* found = node->Get()) found->SetActive(true);
    }
}

}  // namespace scmj
