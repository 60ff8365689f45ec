/*
 * Shows one cell of a texture sheet at a time by shifting the texture offset of the linked models.
 * Play rewinds the cell counter, and Update advances it by at most one cell per call once 1/fps
 * seconds have passed. Without looping it halts on the last cell, which stays visible because the
 * offset is no longer touched.
 */
#include "hud/TextureAnimationController.h"

#include "engine/FrameLoop.h"

namespace scmj {

void TextureAnimationController::Start() {
    if (playOnStart) Play();
}

void TextureAnimationController::Play() {
    frame = 0;
    play = true;
}

void TextureAnimationController::Update() {
    if (!play) return;
    const auto now = static_cast<float>(engine::FrameLoop::Instance().RealTime());
    if (now >= lastFrameTime + 1.0f / fps) {
        lastFrameTime = now;
        frame += 1;
        if (frame >= frameCountX * frameCountY) {
            if (loop) {
                frame = 0;
            } else {
                frame = frameCountX * frameCountY - 1;
                play = false;
            }
        }
    }
    const int column = frame % frameCountX;
    const int row = frame / frameCountX;
    // The row is counted from the top, hence the negative y with one extra cell height. In a 4 × 4
    // sheet, frame 5 is column 1, row 1 and gives (0.25, -0.5).
    const glm::vec2 offset(static_cast<float>(column) / static_cast<float>(frameCountX),
                           -static_cast<float>(row) / static_cast<float>(frameCountY) -
                               1.0f / static_cast<float>(frameCountY));
    for (auto* renderer : renderers) renderer->material.textureOffset = offset;
}

}  // namespace scmj
