/*
 * Swings a material's opacity back and forth between 0 and 1. Start picks the material and makes
 * it transparent, and Update then moves alpha each frame and turns round at either end. Until
 * Start has stored a material, Update does nothing, so a missing renderer or a nonzero index
 * leaves the model as it was.
 */
#include "hud/MatartAlphaAnimation.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace scmj {

void MatartAlphaAnimation::Enable() { GetNode().SetActive(true); }

void MatartAlphaAnimation::Disable() { GetNode().SetActive(false); }

void MatartAlphaAnimation::Start() {
    if (!render) return;
    if (index != 0) {
        engine::Log::Warning("MatartAlphaAnimation on {}: the model has no material {}", GetNode().Name(), index);
        return;
    }
    material = &render->material;
    material->transparent = true;
    Apply();
}

void MatartAlphaAnimation::Update() {
    if (!material) return;
    // At the default FPS of 1, a full fade takes one second and a whole pulse two, whatever the
    // frame rate.
    const float step = FPS * engine::FrameLoop::Instance().DeltaTime();
    alpha += increase ? step : -step;
    // Clamping before turning keeps alpha in range after a long frame. With the defaults, alpha 1
    // and rising, the first step overshoots, is cut to 1 and starts the fall.
    if (alpha >= 1) {
        alpha = 1;
        increase = false;
    } else if (alpha <= 0) {
        alpha = 0;
        increase = true;
    }
    Apply();
}

void MatartAlphaAnimation::Apply() {
    color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
    material->color = color;
}

}  // namespace scmj
