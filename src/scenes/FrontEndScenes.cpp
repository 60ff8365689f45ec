#include "scenes/FrontEndScenes.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Panel.h"
#include "net/Connection.h"
#include "net/MajHttp.h"
#include "scenes/AppHall.h"
#include "scenes/ChargeMini.h"
#include "scenes/GuanqiaScene.h"
#include "scenes/HallScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MatchScene.h"
#include "scenes/SafeZoneFitter.h"
#include "scenes/SeasonScene.h"
#include "session/MatchService.h"
#include "session/SceneType.h"

#include <memory>

namespace scmj {
namespace {

// Keeps the process's game socket connection on a node of the process root, so that it lives
// until the frame loop goes.
class ConnectionHolder : public engine::Component {
public:
    ConnectionHolder() : _connection(std::make_unique<Connection>()) { _connection->Start(); }

private:
    std::unique_ptr<Connection> _connection;
};

// The hall is the first scene with a session token; the connection starts there, unless the
// application made its own.
void EnsureConnection(engine::FrameLoop& loop) {
    if (Connection::Instance != nullptr) return;
    loop.ProcessRoot().CreateChild("Connection").AddComponent<ConnectionHolder>();
}

engine::Node& SceneNode(engine::Scene& scene, const char* name, const char* package, const char* item) {
    engine::Node& node = scene.Root().CreateChild(name);
    node.AddComponent<engine::ui::Panel>(package, item);
    node.AddComponent<SafeZoneFitter>();
    return node;
}

}  // namespace

void RegisterFrontEndScenes(engine::FrameLoop& loop) {
    // A request refused for want of a token brings the player back to the login.
    MajHttp::LoadLoginScene = [&loop] { loop.LoadScene(static_cast<int>(SceneType::Login)); };
    loop.RegisterScene(static_cast<int>(SceneType::Login), [](engine::Scene& scene) {
        SceneNode(scene, "LoginScene", "Basic", "Login").AddComponent<LoginScene>();
    });
    loop.RegisterScene(static_cast<int>(SceneType::Hall), [&loop](engine::Scene& scene) {
        EnsureConnection(loop);
        engine::Node& node = SceneNode(scene, "Hall", "Hall", "Main");
        node.AddComponent<MatchService>();
        node.AddComponent<AppHall>();
        node.AddComponent<HallScene>();
        node.AddComponent<ChargeMini>();
    });
    loop.RegisterScene(static_cast<int>(SceneType::Guanqia), [](engine::Scene& scene) {
        engine::Node& node = SceneNode(scene, "Guanqia", "GuanQia", "Main");
        node.AddComponent<MatchService>();
        node.AddComponent<GuanqiaScene>();
    });
    loop.RegisterScene(static_cast<int>(SceneType::SeasonMode), [](engine::Scene& scene) {
        engine::Node& node = SceneNode(scene, "SeasonMode", "Match", "Season");
        node.AddComponent<MatchService>();
        node.AddComponent<SeasonScene>();
    });
    loop.RegisterScene(static_cast<int>(SceneType::Match), [](engine::Scene& scene) {
        engine::Node& node = SceneNode(scene, "Match", "Match", "Matching");
        node.AddComponent<MatchService>();
        node.AddComponent<MatchScene>();
    });
}

}  // namespace scmj
