#pragma once
// The table's own lightning at a position: asked for when a discard is taken and when a winning
// tile arrives, it shows nothing and ends at once (its scene nodes are kept for the scene data).
#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "engine/Task.h"
#include "model/MajTablePosition.h"

namespace scmj {

class LightingEffect3D : public engine::Component {
public:
    engine::Task<void> Play(engine::NodeHandle go);
    engine::Task<void> PlayWinEffect(engine::NodeHandle go, MajTablePosition pos);

    engine::NodeHandle effect;
    engine::NodeHandle effect1;
    engine::NodeHandle effect2;
    engine::NodeHandle effect3;
    engine::NodeHandle effect4;
};

}  // namespace scmj
