#pragma once
// Turns the game socket's traffic into the client's game state and game events, and carries the
// player's choices back. A component of the game scene, one at a time (reached through `Instance`);
// the table renderer subscribes to its events and then calls `Ready`; the bot and tests listen
// beside it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/NodeHandle.h"
#include "engine/Task.h"
#include "model/MajBlock.h"
#include "model/MajGame.h"
#include "model/MajOperation.h"
#include "model/MajSet.h"
#include "model/MajTablePosition.h"
#include "session/ExchangeChoice.h"
#include "session/IMajSelectableBlock.h"
#include "engine/Event.h"
#include "wire/Records.h"
#include "session/detail/BoundHandler.h"

namespace scmj {

class Connection;
class PlaybackReader;

class MajService : public engine::Component {
public:
    using SubmitCallback = std::function<void(const SubmitOptionResp&)>;

    // Where `Playback` reads its replay and `PlaybackMode` downloads one (empty: no download).
    static inline std::string PlaybackFile = "Assets/1d6f0f8daf374a0a983f93df81a583c1.rep";
    static inline std::string PlaybackUrl;
    // Frame time between two replayed records.
    static constexpr float PlaybackInterval = 3.0f;
    // Position tag of the frames the server sent to the recorded player.
    static constexpr uint32_t PlaybackPosition = 1;

    static MajService* Instance;
    static MajService* GetInstance() { return Instance; }

    // The stamp a ping carries: milliseconds within the current UTC minute.
    static int32_t PingStamp(std::chrono::system_clock::time_point now);
    // Round trip from the stamp sent and one taken at the answer, also across a minute boundary.
    static int32_t PingDelay(int32_t sentStamp, int32_t nowStamp);
    // First turn minus second turn: orders tiles by the turn in which they moved.
    static int32_t MajBlockCompareByTurn(const MajBlock& first, const MajBlock& second) {
        return first.turn - second.turn;
    }

    MajService();
    ~MajService() override;

    const std::optional<std::string>& GameId() const { return _gameId; }
    const std::optional<MajGame>& curGame() const { return _majGame; }
    // The last snapshot of the game that ended last (kept past the game over, for reports).
    const std::optional<MajGame>& endedGame() const { return _endedGame; }
    MajTablePosition playerPosition() const { return _playerPosition; }
    MajTablePosition VPlayerPosition() const { return _seat; }
    bool gameStarted() const { return _gameStarted; }
    const std::string& season() const { return _season; }
    void SetSeason(std::string season) { _season = std::move(season); }
    // The raised tile, or null.
    IMajSelectableBlock* selectedItem() const;

    bool isOpen() const;
    // The connection the service listens to: the process's connection while it is the one the
    // service registered with at its start, else null (none, disabled, or gone since).
    Connection* connection() const;
    void OnConnection(Connection& opened);
    void RemoveConnection();

    // Waits for the socket, then enters the game: from the hand-off if it holds one, else by joining.
    // Ends without doing anything when the service is destroyed first.
    engine::Task<void> Ready();
    void JoinMetch();
    void ReadyReq();
    void NextGame() { JoinMetch(); }

    void SubmitOption(const MajOption& option, SubmitCallback callback = {});
    void SubmitOptionOf(MajOperation operation, SubmitCallback callback = {});
    void SelectLacking(MajSet set, SubmitCallback callback = {});
    // A touch on a hand tile: selects it, or discards it when it is touched again; while the
    // exchange of three tiles is offered, toggles it in the exchange choice.
    void trySelect(IMajSelectableBlock& block);
    void RemoveAllSelect();

    bool isGhost(const MajBlock& block) const;
    std::optional<Player> GetPlayer(MajTablePosition seat) const;
    void GameStartDone() { _gameStarted = true; }
    void GameRenderRestart();
    void Ping();

    // Replays the file at `PlaybackFile` through the socket dispatch, one record every 3 seconds.
    // Ends when the service is destroyed.
    engine::Task<void> Playback();
    // The same with the replay downloaded from `PlaybackUrl`.
    engine::Task<void> PlaybackMode();

    // The game events. Listeners add a handler bound to their own lifetime (Event::Add with a
    // scope), so one that goes is dropped without anyone clearing it.
    engine::Event<const MajGame&> onGameStart;
    // The snapshot before (none after a restart of the rendering or for a game taken over) and the new one.
    engine::Event<const std::optional<MajGame>&, const MajGame&> onGameUpdate;
    engine::Event<const GameOver&> onGameEnd;
    engine::Event<const NFundUpdate&> onGameFoundUpdate;
    engine::Event<const NBankrupt&> onBankrupt;
    engine::Event<const std::vector<Player>&> onPlayerUpdate;
    engine::Event<int32_t> onPing;

    // The player plays with the hand laid open; sent with every submitted option.
    bool ShowBlock = false;
    // The three tiles the player picks for the exchange, offered with each snapshot's options.
    ExchangeChoice exchange;
    std::vector<Player> players;

protected:
    void Start() override;
    void OnDisable() override;

private:
    void OnMatchSuccess(const NMatchSuccess& success);
    void OnGameStart(const GameStateUpdate& update);
    void OnGameUpdate(const GameStateUpdate& update);
    void OnGameOver(const GameOver& over);
    // The socket opened again while the player was at a table: asks the server to resume the
    // game, which answers with N_MATCH_RESUME and the current snapshot (drawn as a full redraw,
    // as the turns missed meanwhile are skipped). A game that ended in the meantime, or that a
    // restarted server no longer knows, sends the player back to the hall, whose resume check
    // and seasons take over.
    void OnReconnected();
    void OnMatchResume(const NMatchResume& resume);
    void HandleBankrupt(const NBankrupt& bankrupt);
    void onFundUpdate(const NFundUpdate& fund);
    // Drops a selection that the current options no longer allow to discard.
    void CheckOptionChange();
    void PlayersFromTransfer();
    // Runs `work` in the service's lifetime and awaits it: whoever awaits the result is not
    // held up for ever, nor resumed into a destroyed service, when the service goes first.
    engine::Task<void> WhileAlive(std::function<engine::Task<void>()> work);
    engine::Task<void> WaitUntilOpen();
    engine::Task<void> EnterWhenOpen();
    engine::Task<void> PlayFile();
    engine::Task<void> PlayDownload();
    engine::Task<void> PlayRecords(std::shared_ptr<PlaybackReader> reader);

    // A handler for the connection that does nothing once this service is gone; `callback` takes
    // the code and the record, null when there is none.
    template <typename Record, typename Callback>
    std::function<void(int32_t, std::optional<Record>)> Handler(Callback callback) {
        return detail::BoundHandler<Record>(Lifetime(), std::move(callback));
    }

    std::string _season;
    MajTablePosition _seat = MajTablePosition::Center;
    std::optional<std::string> _gameId;
    std::optional<std::vector<int32_t>> _ghosts;
    MajTablePosition _playerPosition = MajTablePosition::Center;
    std::optional<MajGame> _lastMajGame;
    std::optional<MajGame> _majGame;
    std::optional<MajGame> _endedGame;
    // The hand owns its tiles and may destroy the selected one; the node handle tells.
    IMajSelectableBlock* _selectedItem = nullptr;
    engine::NodeHandle _selectedNode;
    bool _gameStarted = false;
    // A ready request went out for a table whose game has not started here yet.
    bool _readySent = false;
    // The connection the handlers are registered with (Connection::Serial), if any.
    std::optional<uint64_t> _connectionSerial;
    engine::Event<>::HandlerId _reopenHandler = 0;
    // A second service made while one lives removes itself when it starts.
    bool _duplicate = false;
};

}  // namespace scmj
