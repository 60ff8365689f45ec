#pragma once
// The front-end scenes by their SceneType: login, hall, level list, season list and match
// waiting. Each is a node with the scene's UI panel, the safe-area fitter and the scene's
// components. The game scene is registered by the table.
//
//     RegisterFrontEndScenes(loop);
//     loop.LoadScene(static_cast<int>(SceneType::Login));
#include "engine/FrameLoop.h"

namespace scmj {

void RegisterFrontEndScenes(engine::FrameLoop& loop);

}  // namespace scmj
