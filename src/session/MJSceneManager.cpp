/*
 * Stores the hand-off before asking for the scene switch, so the data is there when the new scene
 * starts and reads it.
 */
#include "session/MJSceneManager.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"

namespace scmj {

void MJSceneManager::Scene::Open(SceneType type, std::optional<TransData> param) {
    Transfer::instance().SetData(std::move(param));
    engine::Log::Trace("MJSceneManager open scene {}", static_cast<int>(type));
    engine::FrameLoop::Instance().LoadScene(static_cast<int>(type));
}

}  // namespace scmj
