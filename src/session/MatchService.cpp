#include "session/MatchService.h"

#include "engine/Log.h"
#include "net/Connection.h"
#include "scenes/Tip.h"
#include "session/MJSceneManager.h"
#include "session/TransKey.h"
#include "session/Transfer.h"

namespace scmj {
namespace {
constexpr float RequestLimit = 1.0f;
// What a request that could not be answered ends with.
constexpr int NoAnswer = 50000;
}  // namespace

MatchService::~MatchService() { RemoveNotify(); }

void MatchService::Start() {
    engine::Log::Trace("MatchService Start");
    AddNotify();
}

void MatchService::OnEnable() {
    // The scene's own Start comes a frame after its load, and the socket's frames of that frame
    // are handed over before it: a match found at once (the last of four to join) must find the
    // handlers, and the season and seat the join handed over, already in place.
    const Transfer& transfer = Transfer::instance();
    if (const auto* season = transfer.Get<std::string>(TransKey::SEASON)) _season = *season;
    if (const auto* seat = transfer.Get<MajTablePosition>(TransKey::SEAT)) _seat = *seat;
    AddNotify();
}

void MatchService::OnDisable() { RemoveNotify(); }

void MatchService::AddNotify() {
    Connection* connection = Connection::Instance;
    if (connection == nullptr || _notifying == connection->Serial()) return;
    connection->RegistNotify<NMatchSuccess>(Message::Type::N_MATCH_SUCCESS,
                                            Handler<NMatchSuccess>([this](int, const NMatchSuccess* success) {
                                                if (success) OnMatchSuccess(*success);
                                            }));
    connection->RegistNotify<NMatchTimeout>(
        Message::Type::N_MATCH_TIMEOUT,
        Handler<NMatchTimeout>([this](int, const NMatchTimeout*) { OnMatchTimeout(); }));
    _notifying = connection->Serial();
}

void MatchService::RemoveNotify() {
    // A connection that has gone took its handlers with it.
    if (Connection* connection = Connection::Find(_notifying)) {
        connection->RemoveNotify(Message::Type::N_MATCH_SUCCESS);
        connection->RemoveNotify(Message::Type::N_MATCH_TIMEOUT);
    }
    _notifying.reset();
}

void MatchService::StartMatch(const std::string& season, MatchType type, JoinCallback callback) {
    JoinMatchReq request;
    request.season = season;
    request.type = type;
    if (engine::Log::Tracing()) engine::Log::Trace("StartMatch {}", request.ToString());
    Tip::ShowLoading("匹配中", true);
    Connection* connection = Connection::Instance;
    if (connection == nullptr) {
        Tip::HideLoading();
        if (callback) callback(NoAnswer, nullptr);
        return;
    }
    engine::Spawn(connection->Send<JoinMatchReq, JoinMatchResp>(
        Message::Type::JOIN_MATCH_REQ, request,
        Connection::Callback<JoinMatchResp>(
            [keep = Lifetime().Bind([this](const JoinMatchResp& answer) {
                 _season = answer.season.value_or("");
                 _seat = answer.seat;
             }),
             callback = std::move(callback)](int code, std::optional<JoinMatchResp> answered) mutable {
                const JoinMatchResp* answer = answered ? &*answered : nullptr;
                if (code != 0) {
                    Tip::HideLoading();
                    engine::Log::Trace("匹配失败 {0}", code);
                    if (callback) callback(code, nullptr);
                    return;
                }
                engine::Log::Trace("开始匹配");
                // The service is gone: nobody waits for the match any more.
                if (!keep.IsAlive()) return;
                if (answer) keep(*answer);
                if (callback) callback(0, answer);
            }),
        RequestLimit));
}

void MatchService::CancelMatch(const std::string& season) {
    LeaveMatchReq request;
    request.season = season;
    Connection* connection = Connection::Instance;
    if (connection == nullptr) return;
    // The scene that cancels has usually moved on already. A player who left matchmaking is
    // waiting for nothing, so no overlay stays up; a refusal is told in a toast.
    engine::Spawn(connection->Send<LeaveMatchReq, LeaveMatchResp>(
        Message::Type::LEAVE_MATCH_REQ, request,
        Connection::Callback<LeaveMatchResp>([](int code, std::optional<LeaveMatchResp>) {
            engine::Log::Trace("LeaveMatch Resp: {0}", code);
            Tip::HideLoading();
            if (code != 0) Tip::ShowText("匹配失败，请稍后重试~");
        }),
        RequestLimit));
}

void MatchService::OnMatchSuccess(const NMatchSuccess& success) {
    if (engine::Log::Tracing()) engine::Log::Trace("N_MATCH_SUCCESS _season={} season={} _seat={} playId={}", _season, success.season.value_or(""),
                       ToString(_seat), success.playId.value_or(""));
    if (success.season.value_or("") != _season) return;
    TransData handed;
    handed[TransKey::SEASON] = success.season.value_or("");
    handed[TransKey::SEAT] = _seat;
    if (success.playId) handed[TransKey::PLAYID] = *success.playId;
    if (success.seasonInfo) handed[TransKey::SEASONINFO] = *success.seasonInfo;
    if (success.players) handed[TransKey::PLAYERS] = *success.players;
    Transfer::instance().matchData = success;
    Tip::HideLoading();
    MJSceneManager::Scene::Open(SceneType::Game, std::move(handed));
}

void MatchService::OnMatchTimeout() {
    Tip::HideLoading();
    Tip::ShowText("匹配超时，请重试~");
    MJSceneManager::Scene::Open(SceneType::Hall);
}

}  // namespace scmj
