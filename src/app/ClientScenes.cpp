/*
 * Registers the front-end scenes and then the game scene with the given frame loop.
 */
#include "app/ClientWindow.h"
#include "engine/FrameLoop.h"
#include "scenes/FrontEndScenes.h"
#include "table/GameScene.h"

namespace scmj::app {

void RegisterClientScenes(engine::FrameLoop& loop) {
    RegisterFrontEndScenes(loop);
    GameScene::Register(loop);
}

}  // namespace scmj::app
