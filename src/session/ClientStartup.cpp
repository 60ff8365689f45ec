/*
 * Prepares pacing, record encoders and the login hook before reading the stored token, so the hook
 * is in place by then.
 */
#include "session/ClientStartup.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "net/MajHttp.h"
#include "session/SceneType.h"
#include "util/DisplayPacing.h"
#include "wire/MPLoader.h"

#include <exception>

namespace scmj {

void RunClientStartup() {
    InstallDisplayPacing();
    MPLoader::Initialize();
    MajHttp::LoadLoginScene = [] {
        // Looked up when the hook runs, which can be after the loop has gone.
        engine::FrameLoop* loop = engine::FrameLoop::Current();
        if (loop == nullptr) return;
        try {
            loop->LoadScene(static_cast<int>(SceneType::Login));
        } catch (const std::exception& e) {
            engine::Log::Error("cannot show the login scene: {}", e.what());
        }
    };
    MajHttp::ReadStoredToken();
}

}  // namespace scmj
