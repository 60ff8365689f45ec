#pragma once
// Lightning drawn on the interface at the screen point of a table position: one strike for a
// taken discard, one per seat for a winning tile.
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "engine/Task.h"
#include "hud/SpriteFrameAnimation.h"
#include "model/MajTablePosition.h"

namespace scmj {

class LightingEffect : public engine::Component {
public:
    engine::Task<void> Play(engine::NodeHandle go);
    engine::Task<void> PlayWinEffect(engine::NodeHandle go, MajTablePosition pos);

    engine::Camera* camera = nullptr;
    SpriteFrameAnimation* effect = nullptr;
    // The strikes of East, South, West and North.
    SpriteFrameAnimation* effect1 = nullptr;
    SpriteFrameAnimation* effect2 = nullptr;
    SpriteFrameAnimation* effect3 = nullptr;
    SpriteFrameAnimation* effect4 = nullptr;

private:
    engine::Task<void> Strike(SpriteFrameAnimation* strike, engine::NodeHandle go);
};

}  // namespace scmj
