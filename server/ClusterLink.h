#pragma once
// This node's place among several nodes that share one Redis: which nodes are alive, the shared
// matchmaking of every season, where each seated player's game runs, and the messages between
// nodes (a frame for a player whose socket is here, a submit for a game that runs there). A node
// that stops or dies is settled by the others: its games are ended from their ledgers and its
// players are free to play on elsewhere. Whether a node is dead is told by its lease in the
// database, never by Redis alone: a node that cannot reach Redis keeps its games. Owned by the
// Server; used from any thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerConfig.h"
#include "detail/OutageLog.h"

namespace scmj::server {

namespace detail {
class RedisConnection;
}

class Store;

// A message between two nodes. `from` is the sending node; a receiver acts on it only for a game
// it runs itself or for a player whose game the sender runs.
struct ClusterMessage {
    enum class Kind : uint8_t {
        // To a player's socket node: a frame of the game the sender runs.
        Frame = 1,
        // To a player's socket node: the sender's game seats the player (`play`).
        Seated,
        // To a player's socket node: the game `play` of the sender is over.
        Unseated,
        // To a player's socket node: the season's wait ended without a table; `bytes` the frame.
        MatchTimeout,
        // To a game's node: the player's ready request for `play`.
        Ready,
        // To a game's node: the player's submit frame (`seq`, `bytes`).
        Submit,
        // To a game's node: the player's socket is now on the sender.
        Connected,
        // To a game's node: the player's socket on the sender closed.
        Disconnected,
        // To a game's node: the hall asked to resume the player's game.
        Resume,
        // To a game's node: a question of the HTTP API about the player's game `play` (`seq` the
        // question's number, `bytes` what is asked).
        Ask,
        // To the asking node: the answer to question `seq`.
        Answer,
        // To a player's socket node: the sender ended its game `play` the way a crash would (the
        // others had taken it for dead), so the player's socket closes as if that node had died.
        Dropped,
        // To the node of an account's earlier socket: a socket of registration `seq` opened on the
        // sender, and the older one closes.
        Replaced,
    };
    Kind kind = Kind::Frame;
    std::string from;
    int64_t account = 0;
    std::string play;
    std::string seq;
    std::vector<uint8_t> bytes;

    std::string Encode() const;
    // Absent for bytes that are no message.
    static std::optional<ClusterMessage> Decode(const std::string& bytes);
};

// A waiting player in the shared queue of a season.
struct QueueMember {
    int32_t seat = 0;
    int64_t account = 0;
    std::string node;
    // The season id or level family the player's join named.
    std::string joinedAs;
};

// Where a player's seat is, for the hall's resume and for routing.
struct SeatRecord {
    std::string node;
    std::string play;
    std::string season;
    // Empty until the game has started.
    std::string game;
    int64_t startedAt = 0;
};

class ClusterLink {
public:
    // Refusal codes of Join.
    static constexpr int AlreadySeated = -1;
    static constexpr int AlreadyWaiting = -2;

    struct JoinResult {
        // A seat 1..4, or a refusal code.
        int seat = 0;
        uint64_t generation = 0;
        // How long the table of this generation has been forming.
        std::chrono::milliseconds waited{0};
        // All four members when this join completed the table (seated under the given play id).
        std::vector<QueueMember> table;
    };

    // Connects to the Redis of config.redis and claims the node name config.node: throws when
    // Redis cannot be reached or a live node already has the name.
    ClusterLink(const ServerConfig& config, Store& store);
    ~ClusterLink();

    // Starts the heartbeat, the watch over the other nodes and the delivery of messages to
    // `onMessage` (on the link's receiving thread); `onNodeGone` hears of every node that stopped or
    // died once its games are settled. `playing` counts this node's seated players per season.
    // `onLost` runs when this node finds itself taken for dead (its lease in the database ran out
    // and another node settled its games): the node serves on under a new lease.
    void Start(std::function<void(ClusterMessage)> onMessage, std::function<void(const std::string&)> onNodeGone,
               std::function<std::map<std::string, int32_t>()> playing, std::function<void()> onLost);
    // Leaves the cluster: this node's seats and waiting players are cleared and the other nodes
    // told. Call after the node's own games are saved.
    void Stop();

    const std::string& Node() const { return _node; }

    // Sends a message to another node; messages keep the order they were posted in.
    void Post(const std::string& node, ClusterMessage message);
    // Sends an Ask and waits for its answer; absent when none came within `timeout`.
    std::optional<std::vector<uint8_t>> Ask(const std::string& node, ClusterMessage question, std::chrono::milliseconds timeout);

    // The shared queue. Join puts the account in the season's forming table; when it fills the
    // table, the four are seated at `play` on this node.
    JoinResult Join(const std::string& season, int64_t account, const std::string& joinedAs, const std::string& play);
    void Leave(const std::string& season, int64_t account);
    // The wait of `generation` is over: takes whoever still waits (seated at `play` on this node
    // when `seat`, else just released). Empty when another node took them first.
    std::vector<QueueMember> TakeWaiting(const std::string& season, uint64_t generation, const std::string& play, bool seat);
    // Players waiting in the season's queue, on every node.
    int32_t Waiting(const std::string& season);

    // Records that the account's socket is now on this node; the registration's number (later
    // ones are larger), and the node of the socket before when it was another node.
    std::pair<uint64_t, std::string> SocketOpened(int64_t account);
    // The seat of a player, while the node of its game is alive.
    std::optional<SeatRecord> SeatOf(int64_t account);
    void GameStarted(int64_t account, const std::string& play, const std::string& game, int64_t startedAt);
    void Unseat(const std::vector<int64_t>& accounts, const std::string& play);
    // Seated players of the season at the games of every live node, as of their last heartbeat.
    int32_t Playing(const std::string& season);

    // Events counted per key within a sliding window, shared by every node (login codes and
    // guesses per phone number and per peer). Checks that every key has fewer events than its
    // limit and, when all do, counts an event for every key, in one step: how long until each
    // key is below its limit, zero when the event was counted. `event` names the event, for
    // GiveBack. Throws when Redis cannot be reached.
    std::chrono::milliseconds Take(const std::vector<std::pair<std::string, int>>& limits, std::chrono::milliseconds window,
                                   std::string* event = nullptr);
    // Uncounts an event Take counted (a guess that was right).
    void GiveBack(const std::vector<std::string>& keys, const std::string& event);

private:
    detail::RedisConnection& Command();
    std::chrono::milliseconds CommandTimeout() const;
    // EVAL of a script that seats players (it takes the seating function).
    std::vector<std::string> SeatingScript(const char* body) const;
    void Heartbeat();
    void RenewLease();
    void Receive();
    void PublishLoop();
    // Settles a node that is gone: its games in the store, its seats and waiting players in Redis.
    void Settle(const std::string& node);
    // Clears a node's seats, waiting players and counts from Redis.
    void Forget(const std::string& node);
    std::string Key(const std::string& part) const { return _prefix + part; }
    std::chrono::milliseconds Window(const std::vector<std::pair<std::string, int>>& limits, std::chrono::milliseconds window,
                                     const char* mode, const std::string& event);

    const ServerConfig& _config;
    Store& _store;
    std::string _node;
    std::string _prefix;
    std::string _instance;
    std::chrono::milliseconds _ttl;
    std::atomic<uint64_t> _events{0};

    std::mutex _commandMutex;
    std::unique_ptr<detail::RedisConnection> _command;

    std::mutex _subscriberMutex;
    std::unique_ptr<detail::RedisConnection> _subscriber;

    std::mutex _publishMutex;
    std::condition_variable _publishReady;
    std::deque<std::pair<std::string, std::string>> _outbox;
    std::unique_ptr<detail::RedisConnection> _publisher;

    std::mutex _askMutex;
    std::condition_variable _answered;
    uint64_t _nextQuestion = 0;
    std::map<std::string, std::optional<std::vector<uint8_t>>> _answers;

    std::mutex _heartbeatMutex;
    std::condition_variable _heartbeatWake;

    std::function<void(ClusterMessage)> _onMessage;
    std::function<void(const std::string&)> _onNodeGone;
    std::function<std::map<std::string, int32_t>()> _playing;
    std::function<void()> _onLost;
    std::atomic<bool> _stopping{false};
    std::thread _heartbeatThread;
    std::thread _leaseThread;
    // The epoch of this node's lease in the database; on the lease thread after the start.
    std::atomic<int64_t> _epoch{0};
    detail::OutageLog _leaseOutage;
    detail::OutageLog _redisOutage;
    detail::OutageLog _subscriptionOutage;
    std::thread _receiveThread;
    std::thread _publishThread;
};

}  // namespace scmj::server
