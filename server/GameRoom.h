#pragma once
// One table from the match to the game over: waits for the humans' ready requests, runs the
// rules engine, pushes each seat its own snapshot, lets computer players and hosted seats act,
// enforces decision time limits, handles bankruptcy and revive, and records each seat's replay.
// Everything but the few locked lookups runs on the room's executor (its strand, or its loop when
// one thread runs that loop); the hub owns rooms.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ReplayWriter.h"
#include "ServerConfig.h"
#include "SocketConnection.h"
#include "Store.h"
#include "rules/Game.h"
#include "wire/Records.h"

namespace scmj::server {

class GameHub;

// Balances travel with this offset added: the client shows them minus it.
inline constexpr int64_t BalanceDisplayOffset = 100000000;
std::string DisplayBalance(int64_t balance);

struct SeatPlayer {
    // 0 for a computer player.
    int64_t account = 0;
    User user;
    // The balance shown at the match (the account's, or the computer player's funds).
    int64_t balance = 0;
    // What the player's join named: the season's id, or the rule of a level family; the player's
    // notifications carry it, so the next join asks the same again. Empty: the season's id.
    std::string joinedAs;
};

// What a bankrupt seat owes, for the revive calls.
struct ReviveNeed {
    int32_t prop = 0;
    int64_t owed = 0;
    int32_t turn = 0;
};

class GameRoom : public std::enable_shared_from_this<GameRoom> {
public:
    // Game starts and ends are saved on `storeExecutor`, in order with the hub's balance checks.
    GameRoom(boost::asio::io_context& io, boost::asio::any_io_executor storeExecutor, GameHub& hub, Store& store,
             const ServerConfig& config, const SeasonConfig& season, std::string playId, std::array<SeatPlayer, 4> seats,
             uint64_t seed);

    // Starts the wait for the ready requests.
    void Open();
    void Ready(int64_t account);
    // The answer goes to the account's current socket.
    void Submit(int64_t account, std::string seq, std::vector<uint8_t> frame, SubmitOptionReq request);
    void SeatConnected(int64_t account);
    void SeatDisconnected(int64_t account);
    // Pushes N_MATCH_RESUME and the current snapshot to the account's socket.
    void Resume(int64_t account);
    // Saves a running game as abandoned (the server stops); `done` runs when it is saved.
    void Abandon(std::function<void()> done);

    // Locked lookups, callable from any thread.
    std::optional<ReviveNeed> Bankruptcy(int64_t account, int32_t turn) const;
    // Moves the account's new funds into the game and revives the seat; a result code.
    int32_t ReviveDone(int64_t account, int32_t turn);
    std::optional<GamePlayingInfo> Info() const;
    bool Seats(int64_t account) const;

    // The room's executor: work posted to it runs after the room's current step.
    boost::asio::any_io_executor Executor() { return _executor; }
    const std::string& PlayId() const { return _playId; }
    const SeasonConfig& Season() const { return _season; }
    std::vector<int64_t> Accounts() const;

private:
    struct SeatState {
        SeatPlayer player;
        bool ready = false;
        bool hosted = false;
        std::unique_ptr<ReplayWriter> replay;
        std::unique_ptr<boost::asio::steady_timer> timer;
        // The decision the timer runs for; absent when the seat is not pending.
        std::optional<rules::DecisionKind> timedKind;
        int32_t timedTurn = -1;
    };

    // Runs a socket's request (ready, connect, submit) on the room's executor.
    template <typename Work>
    void FromSocket(Work work);
    void Start();
    void Begin(const std::string& gameId, int64_t startedAt, const std::vector<int64_t>& stakes);
    void Advance();
    // Each seat's snapshot, the seats the game now waits for first: their answers are the next turn.
    void PushSnapshots(Message::Type type, const std::vector<rules::PendingSeat>& pending);
    void PushFunds();
    // The balance changes since the last write, as the game's next write.
    GameWrite NextWrite();
    // Writes the balance changes since the last write to the game's ledger (on the store's worker).
    void RecordBalances();
    void Schedule();
    void Schedule(const std::vector<rules::PendingSeat>& pending);
    void OnTimer(int index, rules::DecisionKind kind, int32_t turn);
    void Finish();
    void Close();
    void SendToSeat(int index, std::vector<uint8_t> frame);
    std::string NextPushSeq();
    std::vector<Player> PlayersNow() const;
    rules::SeasonRules RulesFor() const;
    int IndexOf(int64_t account) const;
    MajGame Snapshot(int index) const;

    // The room's strand, or with one thread per loop the loop itself.
    boost::asio::any_io_executor _executor;
    boost::asio::any_io_executor _storeExecutor;
    GameHub& _hub;
    Store& _store;
    const ServerConfig& _config;
    SeasonConfig _season;
    std::string _playId;
    uint64_t _seed;
    std::array<SeatState, 4> _seats;
    // The turn the game was dealt at: the decision of that turn waits ServerConfig::dealTime longer.
    int32_t _dealtTurn = -1;
    boost::asio::steady_timer _readyTimer;
    std::optional<rules::Game> _game;
    // Each seat's balance as the ledger has it so far.
    std::array<int64_t, 4> _recorded{};
    // The game's writes so far: each write's step.
    int32_t _writes = 0;
    uint64_t _pushCounter = 0;
    bool _starting = false;
    bool _finished = false;

    mutable std::mutex _mutex;
    // Guarded by _mutex: read by the HTTP calls.
    std::string _gameId;
    int64_t _startedAt = 0;
    std::array<std::optional<ReviveNeed>, 4> _bankrupt;
};

}  // namespace scmj::server
