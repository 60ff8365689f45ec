/*
 * Opens the mode scenes from the hall's buttons and brings a player back into a running game. The
 * constructor registers for the resume notification and spawns LoadGamePlaying, which waits for
 * the socket to open and then asks the server to resume. The reply to that request is just logged;
 * the move to the game scene comes from the notification, through OnMatchResume.
 */
#include "scenes/HallScene.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"
#include "engine/Signal.h"
#include "engine/Node.h"
#include "engine/ui/Package.h"
#include "engine/ui/Panel.h"
#include "net/Connection.h"
#include "net/MajApi.h"
#include "scenes/SceneView.h"
#include "session/MJSceneManager.h"
#include "session/TransKey.h"

namespace scmj {

HallScene::HallScene() {
    engine::ui::Package::AddPackage("Basic");
    engine::ui::Package::AddPackage("Recharge");
    RegisterResume();
    engine::Scope::Use use(Lifetime());
    engine::Spawn(LoadGamePlaying());
}

void HallScene::OnDestroy() {
    engine::Log::Trace("HallScene destroyed");
    // The connection can be gone before the hall, so Instance is checked again before
    // unregistering.
    if (_registered && Connection::Instance) Connection::Instance->RemoveNotify(Message::Type::N_MATCH_RESUME);
    _registered = false;
}

// May be called repeatedly: _registered makes later calls do nothing, and without a connection it
// stays false so that another call can still register.
void HallScene::RegisterResume() {
    Connection* connection = Connection::Instance;
    if (_registered || !connection) return;
    engine::Scope::Use use(Lifetime());
    connection->RegistNotify<NMatchResume>(Message::Type::N_MATCH_RESUME,
                                           [this](int32_t, std::optional<NMatchResume> resume) {
                                               if (resume) OnMatchResume(*resume);
                                           });
    _registered = true;
}

engine::Task<void> HallScene::LoadGamePlaying() {
    engine::Log::Trace("LoadGamePlaying");
    Connection* connection = Connection::Instance;
    if (!connection) {
        engine::Log::Warning("LoadGamePlaying: no connection to ask for a running game");
        co_return;
    }
    if (!connection->IsOpen()) {
        // Shared with the handler, so the signal stays valid for whichever of the handler and this
        // coroutine lasts longer.
        auto opened = std::make_shared<engine::Signal>();
        const auto handler = connection->onOpen.Add(Lifetime(), [opened] { opened->Set(); });
        co_await opened->Wait();
        // The saved pointer may be stale after the wait, so it is used only if it is still the
        // current connection.
        if (Connection::Instance == connection) connection->onOpen.Remove(handler);
    }
    // A hall made before the connection registers once it exists.
    RegisterResume();
    engine::Log::Trace("LoadGamePlaying Connection open");
    MajApi::GameResume([](int32_t code, std::string msg, std::optional<GamePlayingInfo> info) {
        if (code != 0) {
            engine::Log::Trace("GameResumeResp failed {} {}", code, msg);
            return;
        }
        // The check avoids building the text when tracing is off.
        if (engine::Log::Tracing()) engine::Log::Trace("GameResumeResp success:{}", info ? info->ToString() : std::string("(none)"));
    });
}

void HallScene::Start() {
    mainUI = &SceneView(*this);
    normalBtn = &mainUI->Require<engine::ui::Button>("main/btnNormal");
    crazyBtn = &mainUI->Require<engine::ui::Button>("main/btnCrazy");
    // The normal mode is the level list, as "btnStart" opens it.
    if (normalBtn) {
        normalBtn->onClick.Set([](engine::ui::Element&) {
            engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Guanqia));
        });
    }
    if (crazyBtn) {
        crazyBtn->onClick.Set([](engine::ui::Element&) { MJSceneManager::Scene::Open(SceneType::SeasonMode); });
    }
}

// Optional fields are handed over only when present, so a missing key tells the game scene that
// the server sent no value. The two seat values are set in each case.
void HallScene::OnMatchResume(const NMatchResume& resume) {
    if (engine::Log::Tracing()) engine::Log::Trace("收到恢复通知 {}", resume.ToString());
    TransData handed;
    if (resume.gameId) handed[TransKey::GAMEID] = *resume.gameId;
    if (resume.season) handed[TransKey::SEASON] = *resume.season;
    handed[TransKey::SEAT] = resume.seat;
    handed[TransKey::POSITION] = resume.realSeat;
    if (resume.ghosts) handed[TransKey::GHOSTS] = *resume.ghosts;
    if (resume.players) handed[TransKey::PLAYERS] = *resume.players;
    if (resume.seasonInfo) handed[TransKey::SEASONINFO] = *resume.seasonInfo;
    MJSceneManager::Scene::Open(SceneType::Game, std::move(handed));
}

}  // namespace scmj
