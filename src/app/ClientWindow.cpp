#include "app/ClientWindow.h"

#include <memory>

#include "app/CommandFailed.h"
#include "render/FontFile.h"
#include "app/WindowApp.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"
#include "session/ClientStartup.h"
#include "session/MJSceneManager.h"
#include "session/SceneType.h"

namespace scmj::app {

namespace {

engine::Task<void> BeginThenLogin(std::function<engine::Task<void>()> begin, std::shared_ptr<bool> started) {
    if (begin) co_await begin();
    MJSceneManager::Scene::Open(SceneType::Login);
    *started = true;
}

}  // namespace

void RunClientWindow(const WindowCommandOptions& options, const std::string& title,
                     const std::function<engine::Task<void>()>& begin, const std::string& noDisplayHint) {
    if (!options.offscreen && !Window::DisplayAvailable())
        throw CommandFailed("no display to open a window on; " + noDisplayHint);
    engine::FrameLoop loop;
    RunClientStartup();
    RegisterClientScenes(loop);
    try {
        WindowApp app(options.Window(title));
        auto started = std::make_shared<bool>(false);
        {
            // The start-up outlives every scene: it belongs to the process.
            engine::Scope::Use use(loop.ProcessScope());
            engine::Spawn(BeginThenLogin(begin, started));
        }
        RunLimits limits = options.Limits();
        // A frame limit counts the client's frames, not those spent waiting for the server to start.
        limits.countFrom = [started] { return *started; };
        // The server answers in real time, so frames drawn offscreen keep its pace too.
        limits.realTime = true;
        app.Run(loop, limits);
    } catch (const WindowUnavailable& error) {
        throw CommandFailed(std::string(error.what()) + "; " + noDisplayHint);
    } catch (const FontUnavailable& error) {
        throw CommandFailed(error.what());
    }
}

}  // namespace scmj::app
