/*
 * Both public calls only pick an animation and hand it to Strike, which projects the node's world
 * position through the camera into interface coordinates, moves the image there and plays it.
 */
#include "hud/LightingEffect.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ui/Root.h"

namespace scmj {

engine::Task<void> LightingEffect::Play(engine::NodeHandle go) {
    engine::Log::Trace("LightingEffect Play");
    return Strike(effect, go);
}

engine::Task<void> LightingEffect::PlayWinEffect(engine::NodeHandle go, MajTablePosition pos) {
    if (engine::Log::Tracing()) engine::Log::Trace("LightingEffect PlayWinEffect:{}", ToString(pos));
    switch (pos) {
        case MajTablePosition::East: return Strike(effect1, go);
        case MajTablePosition::South: return Strike(effect2, go);
        case MajTablePosition::West: return Strike(effect3, go);
        case MajTablePosition::North: return Strike(effect4, go);
        // Any other position passes null, so the caller still gets a task to await, one that ends
        // without playing.
        default: return Strike(nullptr, go);
    }
}

engine::Task<void> LightingEffect::Strike(SpriteFrameAnimation* strike, engine::NodeHandle go) {
    if (!strike || !camera || !go) co_return;
    // Taken once, before the first suspension, so the strike stays put if the node later moves or
    // goes away.
    const glm::vec2 at = engine::ui::Root::Instance().ScreenToUi(glm::vec2(camera->WorldToScreenPoint(go->Position())));
    if (strike->ImageSource) strike->ImageSource->SetPosition(at.x, at.y);
    co_await strike->Play();
}

}  // namespace scmj
