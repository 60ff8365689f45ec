/*
 * Runs the client's side of a match: it joins or takes over a game, keeps the latest snapshots and
 * turns the player's touches into requests. Notifications arrive through handlers registered on
 * the connection, update the state here and then go out through the service's own events. Entry
 * leads from Ready to either a join request or a ready request, after which game start, updates
 * and game over follow. A reconnection asks the server to resume, and playback feeds recorded
 * messages into the same handlers. Coroutines and callbacks are bound to the component's lifetime.
 */
#include "session/MajService.h"
#include "model/OrEmpty.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "engine/Async.h"
#include "engine/Log.h"
#include "engine/Signal.h"
#include "engine/Node.h"
#include "model/MajExtensions.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "net/MajApi.h"
#include "session/MJSceneManager.h"
#include "session/SceneType.h"
#include "scenes/Tip.h"
#include "session/PlaybackReader.h"
#include "session/TransKey.h"
#include "session/Transfer.h"

namespace scmj {
namespace {

// One limit shared by the join, ready, submit and ping requests.
constexpr float RequestLimit = 1.0f;

// The result points into the option, so it must not outlive it. An absent and an empty block list
// both give null.
const MajBlock* FirstBlock(const MajOption& option) {
    if (!option.blocks || option.blocks->empty()) return nullptr;
    return &option.blocks->front();
}

// Compares the tile instance, which tells two tiles with the same face apart.
bool IsDiscardOfIndex(const MajOption& option, int32_t index) {
    const MajBlock* first = FirstBlock(option);
    return option.op == MajOperation::Discard && first != nullptr && first->index == index;
}

// Compares the face, so any copy of the offered tile counts.
bool IsDiscardOfId(const MajOption& option, int32_t id) {
    const MajBlock* first = FirstBlock(option);
    return option.op == MajOperation::Discard && first != nullptr && first->id == id;
}

bool OffersOptions(const std::optional<MajGame>& game) { return game && game->options && !game->options->empty(); }

}  // namespace

MajService* MajService::Instance = nullptr;

// Milliseconds within the current minute: 125000 ms since the epoch gives 5000. The remainder
// stays below 60000 and so fits the 32-bit field, which the full time would not.
int32_t MajService::PingStamp(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return static_cast<int32_t>(sinceEpoch % 60000);
}

int32_t MajService::PingDelay(int32_t sentStamp, int32_t nowStamp) {
    // The stamp repeats every minute; an answer in the next minute wraps around.
    int32_t delay = nowStamp - sentStamp;
    // Sent at 59900 and answered at 150 gives -59750, which becomes 250 ms. Delays of a minute or
    // more cannot be told from shorter ones.
    if (delay < 0) delay += 60000;
    return delay;
}

// The first service becomes the process-wide instance. A later one only marks itself here and
// destroys its node in Start.
MajService::MajService() {
    if (Instance == nullptr)
        Instance = this;
    else
        _duplicate = true;
}

MajService::~MajService() {
    RemoveConnection();
    // A duplicate must not clear the pointer, as it belongs to the first service.
    if (Instance == this) Instance = nullptr;
}

void MajService::Start() {
    if (_duplicate) {
        GetNode().Destroy();
        return;
    }
    // Start takes up a connection that already exists; without one, nothing is registered here.
    if (Connection::Instance != nullptr) OnConnection(*Connection::Instance);
}

void MajService::OnDisable() { RemoveConnection(); }

// Looked up by serial at each use instead of being kept as a pointer, so callers must expect null
// once the connection is gone.
Connection* MajService::connection() const { return Connection::Find(_connectionSerial); }

bool MajService::isOpen() const {
    const Connection* current = connection();
    return current != nullptr && current->IsOpen();
}

// The node handle decides whether the raw pointer may still be used: once the tile's node is
// destroyed, the selection reads as null.
IMajSelectableBlock* MajService::selectedItem() const { return _selectedNode.IsAlive() ? _selectedItem : nullptr; }

// Leaves the present players alone when the hand-off carries none.
void MajService::PlayersFromTransfer() {
    if (const auto* handed = Transfer::instance().Get<std::vector<Player>>(TransKey::PLAYERS)) players = *handed;
}

// Registers one handler for each message type the service follows. The same types are listed in
// RemoveConnection, so a type added here has to be added there too, or its handler would stay
// behind with a captured this.
void MajService::OnConnection(Connection& opened) {
    _connectionSerial = opened.Serial();
    Connection* connection = &opened;
    PlayersFromTransfer();
    connection->RegistNotify<NMatchTimeout>(Message::Type::N_MATCH_TIMEOUT,
                                            Handler<NMatchTimeout>([](int code, const NMatchTimeout*) {
                                                engine::Log::Trace("N_MATCH_TIMEOUT: {0}", code);
                                            }));
    connection->RegistNotify<NMatchSuccess>(Message::Type::N_MATCH_SUCCESS,
                                            Handler<NMatchSuccess>([this](int code, const NMatchSuccess* success) {
                                                engine::Log::Trace("N_MATCH_SUCCESS: {0}", code);
                                                if (success) OnMatchSuccess(*success);
                                            }));
    connection->RegistNotify<GameStateUpdate>(Message::Type::START_GAME_RESP,
                                              Handler<GameStateUpdate>([this](int code, const GameStateUpdate* update) {
                                                  engine::Log::Trace("START_GAME_RESP: {0}", code);
                                                  // A game start needs a zero code as well as a body;
                                                  // the state updates below go by the body alone.
                                                  if (code == 0 && update) OnGameStart(*update);
                                              }));
    connection->RegistNotify<GameStateUpdate>(Message::Type::N_STATE_UPDATE,
                                              Handler<GameStateUpdate>([this](int, const GameStateUpdate* update) {
                                                  if (update) OnGameUpdate(*update);
                                              }));
    connection->RegistNotify<GameOver>(Message::Type::N_GAME_OVER, Handler<GameOver>([this](int, const GameOver* over) {
                                           if (over) OnGameOver(*over);
                                       }));
    connection->RegistNotify<NBankrupt>(Message::Type::N_BANKRUPT,
                                        Handler<NBankrupt>([this](int, const NBankrupt* bankrupt) {
                                            if (bankrupt) HandleBankrupt(*bankrupt);
                                        }));
    connection->RegistNotify<NFundUpdate>(Message::Type::N_FUND_UPDATE,
                                          Handler<NFundUpdate>([this](int, const NFundUpdate* fund) {
                                              if (fund) onFundUpdate(*fund);
                                          }));
    connection->RegistNotify<NMatchResume>(Message::Type::N_MATCH_RESUME,
                                           Handler<NMatchResume>([this](int, const NMatchResume* resume) {
                                               if (resume) OnMatchResume(*resume);
                                           }));
    // The returned handle is kept so that RemoveConnection can take exactly this listener off
    // again.
    _reopenHandler = connection->onOpen.Add(Lifetime(), [this] { OnReconnected(); });
}

// Reached from both OnDisable and the destructor. The registered handlers capture this, so they
// have to go before the service does.
void MajService::RemoveConnection() {
    // A connection that is no longer the process's has taken its handlers with it.
    if (Connection* current = connection()) {
        for (const auto type : {Message::Type::N_MATCH_TIMEOUT, Message::Type::N_MATCH_SUCCESS,
                                Message::Type::START_GAME_RESP, Message::Type::N_STATE_UPDATE,
                                Message::Type::N_GAME_OVER, Message::Type::N_BANKRUPT, Message::Type::N_FUND_UPDATE,
                                Message::Type::N_MATCH_RESUME})
            current->RemoveNotify(type);
        current->onOpen.Remove(_reopenHandler);
    }
    _connectionSerial.reset();
}

// Runs a coroutine under the component's lifetime and ends quietly when that lifetime closes. The
// work is started inside the inner lambda, so the scope is in use only while the task is created
// and not across the wait.
engine::Task<void> MajService::WhileAlive(std::function<engine::Task<void>()> work) {
    engine::Task<void> running = [&] {
        engine::Scope::Use use(Lifetime());
        return work();
    }();
    try {
        co_await running;
    } catch (const engine::TaskCancelled&) {
        // The lifetime closed under it: the service is gone, and so is `this`.
    }
}

// Returns at once on an open connection, otherwise waits for its next onOpen.
engine::Task<void> MajService::WaitUntilOpen() {
    Connection* current = connection();
    if (current != nullptr && current->IsOpen()) co_return;
    // Without a connection the wait lasts until the service goes, as nothing can open.
    auto opened = std::make_shared<engine::Signal>();
    if (current == nullptr) {
        co_await opened->Wait();
        co_return;
    }
    // The listener holds the signal by shared pointer, so the signal exists for as long as either
    // side may use it.
    const auto handler = current->onOpen.Add(Lifetime(), [opened] { opened->Set(); });
    co_await opened->Wait();
    // The connection is looked up again, because the earlier pointer may have gone stale during
    // the wait.
    if (Connection* still = connection()) still->onOpen.Remove(handler);
}

engine::Task<void> MajService::Ready() { co_await WhileAlive([this] { return EnterWhenOpen(); }); }

// Data handed over by the previous scene means that a match is already arranged and only needs the
// ready request. Without it, the service joins a match first and OnMatchSuccess sends the ready
// request later.
engine::Task<void> MajService::EnterWhenOpen() {
    co_await WaitUntilOpen();
    if (Transfer::instance().HasData())
        ReadyReq();
    else
        JoinMetch();
}

void MajService::JoinMetch() {
    JoinMatchReq request;
    request.season = _season;
    engine::Log::Trace("JOIN_MATCH_REQ season={}", _season);
    Connection* current = connection();
    if (current == nullptr) return;
    engine::Spawn(current->Send<JoinMatchReq, JoinMatchResp>(Message::Type::JOIN_MATCH_REQ, request,
                                                  Handler<JoinMatchResp>([this](int code, const JoinMatchResp* answer) {
                                                      engine::Log::Trace("JoinMetch Resp: {0}", code);
                                                      if (code != 0) {
                                                          Tip::ShowText("匹配失败,请退出到大厅重新开始");
                                                          return;
                                                      }
                                                      engine::Log::Trace("开始匹配");
                                                      if (!answer) return;
                                                      // The server's season replaces the requested one
                                                      // when the answer names it. The seat is kept for the
                                                      // hand-off in OnMatchSuccess.
                                                      if (answer->season) _season = *answer->season;
                                                      _seat = answer->seat;
                                                  }),
                                                  RequestLimit));
}

// Packs the result into the transfer data and goes straight on to ReadyReq, which reads the season
// and play id from there. The data must therefore be set before that call.
void MajService::OnMatchSuccess(const NMatchSuccess& success) {
    TransData handed;
    if (success.season) handed[TransKey::SEASON] = *success.season;
    handed[TransKey::SEAT] = _seat;
    if (success.playId) handed[TransKey::PLAYID] = *success.playId;
    if (success.seasonInfo) handed[TransKey::SEASONINFO] = *success.seasonInfo;
    if (success.players) handed[TransKey::PLAYERS] = *success.players;
    Transfer::instance().SetData(std::move(handed));
    // Kept apart from the hand-off, which ReadyReq empties.
    Transfer::instance().matchData = success;
    players = OrEmpty(success.players);
    ReadyReq();
}

// Takes one of two ways: a game id in the hand-off means a running game is taken over without a
// request, otherwise the server is told that the player is ready. Both consume the transfer data.
void MajService::ReadyReq() {
    Transfer& transfer = Transfer::instance();
    if (const auto* gameId = transfer.Get<std::string>(TransKey::GAMEID)) {
        // Taking over a game in progress: the server goes on with state updates by itself.
        _gameId = *gameId;
        if (const auto* season = transfer.Get<std::string>(TransKey::SEASON)) _season = *season;
        if (const auto* position = transfer.Get<MajTablePosition>(TransKey::POSITION)) _playerPosition = *position;
        const auto* ghosts = transfer.Get<std::vector<int32_t>>(TransKey::GHOSTS);
        // Assigned even when absent, so ghosts of an earlier game do not linger.
        _ghosts = ghosts ? std::optional(*ghosts) : std::nullopt;
        _gameStarted = true;
        PlayersFromTransfer();
        // Emptied after the last read, since the pointers returned by Get refer to the stored
        // data. PlayersFromTransfer above needs it too.
        transfer.SetData(std::nullopt);
        onPlayerUpdate(players);
        return;
    }
    if (const auto* season = transfer.Get<std::string>(TransKey::SEASON)) _season = *season;
    PlayReadyReq request;
    if (const auto* playId = transfer.Get<std::string>(TransKey::PLAYID)) request.playId = *playId;
    if (engine::Log::Tracing()) engine::Log::Trace("Ready Request start: {}", request.playId.value_or(""));
    transfer.SetData(std::nullopt);
    Connection* current = connection();
    if (current == nullptr) return;
    // Marks the time between the ready request and the game start, so that a connection lost in
    // between is also resumed by OnReconnected.
    _readySent = true;
    engine::Spawn(current->Send<PlayReadyReq, PlayReadyResp>(Message::Type::KEEP_MATCH_REQ, request,
                                                  Handler<PlayReadyResp>([](int code, const PlayReadyResp*) {
                                                      engine::Log::Trace("Play Ready Resp: {0}", code);
                                                  }),
                                                  RequestLimit));
}

// Adopts the game's id, ghosts and first snapshot. OnGameUpdate and OnGameOver accept messages for
// this id only, so it has to be set before they can have any effect.
void MajService::OnGameStart(const GameStateUpdate& update) {
    if (engine::Log::Tracing()) engine::Log::Trace("OnGameStart: {}", update.gameId.value_or(""));
    _gameId = update.gameId;
    _ghosts = update.state && update.state->tableData ? update.state->tableData->ghosts : std::nullopt;
    _lastMajGame = _majGame;
    _majGame = update.state;
    _gameStarted = true;
    _readySent = false;
    if (_majGame) _playerPosition = _majGame->playerPosition;
    if (_majGame) {
        // Runs before the event, so listeners find the exchange offer and the selection already
        // matched to the new snapshot.
        CheckOptionChange();
        onGameStart(*_majGame);
    }
}

void MajService::OnGameUpdate(const GameStateUpdate& update) {
    // Updates that come before the start, or belong to another game, are dropped without touching
    // the snapshots.
    if (!_gameStarted || !_gameId || update.gameId != _gameId) {
        engine::Log::Warning("OnGameUpdate error: gameId{} != {}", update.gameId.value_or(""), _gameId.value_or(""));
        return;
    }
    // The snapshot before becomes the last one, and the new one is copied into the storage of the
    // one before that: the lists of a snapshot are about as long as the last one's.
    std::swap(_lastMajGame, _majGame);
    _majGame = update.state;
    _gameStarted = true;
    // An update without a state leaves the current snapshot empty and raises no event. The
    // previous snapshot passed to listeners may likewise be empty.
    if (_majGame) {
        CheckOptionChange();
        onGameUpdate(_lastMajGame, *_majGame);
    }
}

// Closes the game that is running; a message for another game, or a second one for this game, is
// ignored because the id no longer matches.
void MajService::OnGameOver(const GameOver& over) {
    if (engine::Log::Tracing()) engine::Log::Trace("OnGameOver: {0}", over.ToString());
    if (!_gameStarted || !_gameId || over.gameId != _gameId) {
        engine::Log::Warning("OnGameOver error: gameId{} != {}", over.gameId.value_or(""), _gameId.value_or(""));
        return;
    }
    // Raised before the state is cleared, so listeners can still read the game that has just
    // ended.
    onGameEnd(over);
    // The last snapshot outlives the reset below under this name.
    _endedGame = _majGame;
    _gameId.reset();
    _ghosts.reset();
    _lastMajGame.reset();
    _majGame.reset();
    _gameStarted = false;
    // Offering nothing lowers the chosen tiles and withdraws the match.
    exchange.Offer(std::nullopt);
}

void MajService::OnReconnected() {
    // With neither a game running nor a ready request pending there is nothing to resume.
    if (!_gameStarted && !_readySent) return;
    if (engine::Log::Tracing()) engine::Log::Trace("MajService reconnected during game {}: resuming", _gameId.value_or("(not started)"));
    engine::Scope::Use use(Lifetime());
    MajApi::GameResume([this](int32_t code, std::string msg, std::optional<GamePlayingInfo> info) {
        // Before the start no game id is known, so any game the server names is accepted; later it
        // has to be the same one. The state itself is restored by OnMatchResume, not here.
        if (code == 0 && info && (!_gameId || info->gameId == _gameId)) {
            if (engine::Log::Tracing()) engine::Log::Trace("GameResumeResp success: {}; N_MATCH_RESUME follows", info->ToString());
            return;
        }
        // Also when the table had not started its game yet: the server no longer knows it (a
        // restart) or starts it without this player, and the hall's own resume check finds a
        // game that started meanwhile.
        engine::Log::Warning("game {} is over or gone after the reconnection ({} {})", _gameId.value_or(""), code, msg);
        Tip::ShowText("连接中断期间对局已结束");
        MJSceneManager::Scene::Open(SceneType::Hall);
    });
}

void MajService::OnMatchResume(const NMatchResume& resume) {
    if (engine::Log::Tracing()) engine::Log::Trace("MajService resumes {}", resume.ToString());
    // Needs a game id, and one that agrees with the current game if there is one. A service that
    // knows no game yet takes the id it is given.
    if (!resume.gameId || (_gameId && resume.gameId != _gameId)) {
        engine::Log::Warning("N_MATCH_RESUME for game {} during game {}", resume.gameId.value_or(""),
                             _gameId.value_or(""));
        return;
    }
    _gameId = resume.gameId;
    if (resume.season) _season = *resume.season;
    _seat = resume.seat;
    _playerPosition = resume.realSeat;
    _ghosts = resume.ghosts;
    // A message without players keeps the list already known, and that list is still announced
    // below.
    if (resume.players) players = *resume.players;
    // Lets OnGameUpdate accept the snapshots that follow, although no OnGameStart came for them on
    // this connection.
    _gameStarted = true;
    _readySent = false;
    onPlayerUpdate(players);
}

void MajService::HandleBankrupt(const NBankrupt& bankrupt) {
    if (engine::Log::Tracing()) engine::Log::Trace("onBankrupt: {0}", bankrupt.ToString());
    // Passed on only for the local player's seat in the current game; another player's bankruptcy
    // raises no event here.
    if (_gameId && bankrupt.gameId == _gameId && bankrupt.seat == _playerPosition) onBankrupt(bankrupt);
}

void MajService::onFundUpdate(const NFundUpdate& fund) {
    if (engine::Log::Tracing()) engine::Log::Trace("onFundUpdate: {0}", fund.ToString());
    onGameFoundUpdate(fund);
}

// Called after each new snapshot to renew the exchange offer and to drop a selection that has
// become pointless.
void MajService::CheckOptionChange() {
    static const std::optional<std::vector<MajOption>> none;
    exchange.Offer(_majGame ? _majGame->options : none);
    IMajSelectableBlock* selected = selectedItem();
    if (!OffersOptions(_majGame) || selected == nullptr) return;
    // The selected tile stays raised if it can still be discarded. If options are offered and none
    // discards it, it is lowered; without options the selection is left alone.
    const int32_t index = selected->index();
    for (const auto& option : *_majGame->options)
        if (IsDiscardOfIndex(option, index)) return;
    RemoveAllSelect();
}

// The first touch raises a tile and a second touch on the same tile discards it. During an
// exchange, touches go to the exchange choice instead.
void MajService::trySelect(IMajSelectableBlock& block) {
    try {
        if (engine::Log::Tracing()) engine::Log::Trace("MajService trySelect: {0}", block.ToString());
        if (!_gameStarted) return;
        if (exchange.IsOffered()) {
            exchange.Toggle(block);
            return;
        }
        IMajSelectableBlock* selected = selectedItem();
        if (selected != nullptr && selected->index() == block.index()) {
            // The second touch submits only if the server offers a discard of this very tile;
            // otherwise it has no effect and the tile stays raised.
            if (!_majGame || !_majGame->options) return;
            for (const auto& option : *_majGame->options) {
                if (!IsDiscardOfIndex(option, block.index())) continue;
                if (engine::Log::Tracing()) engine::Log::Trace("Click try discard: {0}", option.ToString());
                SubmitOption(option);
                return;
            }
            return;
        }
        // The previous tile is lowered even if the new one is then refused.
        RemoveAllSelect();
        // With options on offer, a tile whose face is in no discard option is refused. With none,
        // a tile may be raised freely, for example while others play.
        if (OffersOptions(_majGame) &&
            std::none_of(_majGame->options->begin(), _majGame->options->end(),
                         [&](const MajOption& option) { return IsDiscardOfId(option, block.MajId()); }))
            return;
        _selectedItem = &block;
        // Stored together with the pointer, as selectedItem relies on this handle to tell whether
        // the tile still exists.
        _selectedNode = block.TileNode();
        block.OnSelectChange(true);
    } catch (const std::exception& error) {
        engine::Log::Error("trySelect error: {0}", error.what());
    }
}

void MajService::RemoveAllSelect() {
    // Read before the fields are cleared, and lowered after, so OnSelectChange finds no selection
    // any more.
    IMajSelectableBlock* selected = selectedItem();
    _selectedItem = nullptr;
    _selectedNode = {};
    if (selected != nullptr) selected->OnSelectChange(false);
}

// Sends the option back as the server offered it, along with the current game id. The callback
// runs only for a zero code with a body; errors are logged, and without a connection nothing is
// sent.
void MajService::SubmitOption(const MajOption& option, SubmitCallback callback) {
    if (engine::Log::Tracing()) engine::Log::Trace("SubmitOption: {0}", option.ToString());
    SubmitOptionReq request;
    request.gameId = _gameId;
    request.option = option;
    request.showBlock = ShowBlock;
    Connection* current = connection();
    if (current == nullptr) return;
    engine::Spawn(current->Send<SubmitOptionReq, SubmitOptionResp>(
        Message::Type::SUBMIT_OPTION_REQ, request,
        Handler<SubmitOptionResp>([callback = std::move(callback)](int code, const SubmitOptionResp* answer) {
            if (code != 0) {
                engine::Log::Warning("SubmitOption error: {0}", code);
                return;
            }
            if (callback && answer) callback(*answer);
        }),
        RequestLimit));
}

// Submits the first option with this operation. If the snapshot offers none, nothing is sent and
// the callback is not called.
void MajService::SubmitOptionOf(MajOperation operation, SubmitCallback callback) {
    if (engine::Log::Tracing()) engine::Log::Trace("SubmitOptionOf: {0}", ToString(operation));
    if (!_majGame || !_majGame->options) return;
    const auto& options = *_majGame->options;
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const MajOption& o) { return o.op == operation; });
    if (found != options.end()) SubmitOption(*found, std::move(callback));
}

void MajService::SelectLacking(MajSet set, SubmitCallback callback) {
    if (!_majGame || !_majGame->options) return;
    const auto& options = *_majGame->options;
    // The wanted option is recognised by the set of its first tile, whatever its operation, so
    // this is meant for snapshots whose options differ by set. Options without tiles are passed
    // over.
    const auto found = std::find_if(options.begin(), options.end(), [&](const MajOption& option) {
        const MajBlock* first = FirstBlock(option);
        return first != nullptr && MajExtensions::ToMajSet(first->id) == set;
    });
    if (found != options.end()) SubmitOption(*found, std::move(callback));
}

// Goes by face id, so all copies of a ghost face count. Without a ghost list no tile does.
bool MajService::isGhost(const MajBlock& block) const {
    return _ghosts && std::find(_ghosts->begin(), _ghosts->end(), block.id) != _ghosts->end();
}

// Returns a copy, which stays valid when the list is replaced later; an unoccupied seat gives
// nothing.
std::optional<Player> MajService::GetPlayer(MajTablePosition seat) const {
    for (const auto& player : players)
        if (player.seat == seat) return player;
    return std::nullopt;
}

// Forgets the snapshots and the selection but keeps the game id and the started flag, so further
// updates are accepted. The next one arrives with an empty previous snapshot. The tile is not
// lowered here.
void MajService::GameRenderRestart() {
    _majGame.reset();
    _lastMajGame.reset();
    _selectedItem = nullptr;
    _selectedNode = {};
}

void MajService::Ping() {
    PingReq request;
    request.time = PingStamp(std::chrono::system_clock::now());
    Connection* current = connection();
    if (current == nullptr) {
        // -1 stands for no measured delay, both here and after a failed ping below.
        onPing(-1);
        return;
    }
    engine::Spawn(current->Send<PingReq, PingResp>(
        Message::Type::PING_REQ, request, Handler<PingResp>([this](int code, const PingResp* answer) {
            // The answer's own time field is compared with a fresh stamp, so the service need not
            // remember when it sent the ping.
            const int32_t delay =
                code == 0 && answer ? PingDelay(answer->time, PingStamp(std::chrono::system_clock::now())) : -1;
            onPing(delay);
        }),
        RequestLimit));
}

// Feeds the records of one table position into the connection as if they had just arrived, so the
// registered handlers treat them like live messages. The shared pointer keeps the reader alive
// across the waits.
engine::Task<void> MajService::PlayRecords(std::shared_ptr<PlaybackReader> reader) {
    // One accepted record, then 3 s of frame time; the read after the last record ends it.
    for (;;) {
        const bool read = reader->NextOfPos(
            PlaybackPosition, [this](std::span<const uint8_t> payload, uint32_t length, uint64_t time) {
                engine::Log::Trace("PlaybackReader: {0} {1} {2}", payload.size(), length, time);
                // Looked up for each record, since the connection can change during the delays.
                // While there is none, records are read and skipped at the same pace.
                if (Connection* current = connection())
                    current->OnMessage(std::vector<uint8_t>(payload.begin(), payload.end()));
            });
        if (!read) co_return;
        co_await Utils::Async::Delay(PlaybackInterval);
    }
}

engine::Task<void> MajService::Playback() { co_await WhileAlive([this] { return PlayFile(); }); }

// Plays a local file. It waits for the connection first, because the records are delivered through
// it; a file that cannot be opened ends the playback quietly.
engine::Task<void> MajService::PlayFile() {
    engine::Log::Trace("MajService Playback");
    co_await WaitUntilOpen();
    auto reader = std::make_shared<PlaybackReader>();
    if (!reader->Open(PlaybackFile)) co_return;
    co_await PlayRecords(reader);
}

engine::Task<void> MajService::PlaybackMode() { co_await WhileAlive([this] { return PlayDownload(); }); }

// The same playback from a download: the whole body is fetched before the first record is played.
engine::Task<void> MajService::PlayDownload() {
    co_await WaitUntilOpen();
    // Copied, so a change of the setting during the download does not affect this run.
    const std::string url = PlaybackUrl;
    engine::Log::Trace("MajService PlaybackMode: url={}", url);
    if (url.empty()) co_return;
    const std::vector<uint8_t> body = co_await HttpManager::OpenFile(url);
    auto reader = std::make_shared<PlaybackReader>();
    // The reader gets a stream with its own copy of the bytes and does not depend on the
    // downloaded buffer.
    if (!reader->Open(std::make_unique<std::istringstream>(std::string(body.begin(), body.end())))) co_return;
    co_await PlayRecords(reader);
}

}  // namespace scmj
