#pragma once
// Raises its node's hand tile while the pointer holds it pressed and lowers it on release. The
// press is the primary pointer going down on this node's collider through the main camera.
#include "engine/Component.h"

namespace scmj {

class MajBlockScript;

class TouchMouseDown : public engine::Component {
public:
    MajBlockScript* _majBlock = nullptr;

protected:
    void Start() override;
    void Update() override;

private:
    bool _pressed = false;
};

}  // namespace scmj
