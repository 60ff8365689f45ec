#pragma once
// Raises its node's hand tile while the pointer holds it pressed and lowers it on release. Presses
// come from the engine's press dispatcher on the table camera.
#include "engine/Component.h"
#include "engine/Pressable.h"

namespace scmj {

class MajBlockScript;

class TouchMouseDown : public engine::Component, public engine::Pressable {
public:
    MajBlockScript* _majBlock = nullptr;

    void OnPress() override;
    void OnRelease() override;

protected:
    void Start() override;
};

}  // namespace scmj
