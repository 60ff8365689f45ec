#pragma once
// The game socket's protocol: knows every account's socket and game, answers requests, runs
// matchmaking per season (computer players fill a table after the bot wait) and hands tables to
// GameRooms. Shared state sits behind one mutex held only for lookups; matchmaking runs on its
// own strand. Owned by the Server.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClusterLink.h"
#include "GameJournal.h"
#include "GameQuestions.h"
#include "GameRoom.h"
#include "ServerConfig.h"
#include "SocketConnection.h"
#include "Store.h"
#include "wire/Records.h"

namespace scmj::server {

// Counters for tests and the load benchmark.
struct HubCounters {
    std::atomic<uint64_t> gamesStarted{0};
    std::atomic<uint64_t> gamesFinished{0};
    std::atomic<uint64_t> framesIn{0};
    std::atomic<uint64_t> framesOut{0};
    std::atomic<uint64_t> badFrames{0};
};

class GameHub : public SocketHandler {
public:
    // Database work that must keep its order (balance checks, game starts and ends) runs on
    // `storeExecutor`, one task at a time, so no network thread waits on the disk.
    // With `cluster`, matchmaking is shared with the other nodes and players whose sockets are on
    // other nodes play at this node's tables (and this node's players at theirs).
    GameHub(boost::asio::io_context& io, boost::asio::any_io_executor storeExecutor, Store& store, const ServerConfig& config,
            ClusterLink* cluster = nullptr);

    void OnSocketOpen(const std::shared_ptr<SocketConnection>& connection) override;
    void OnSocketFrame(const std::shared_ptr<SocketConnection>& connection, std::vector<uint8_t> frame) override;
    void OnSocketClose(const std::shared_ptr<SocketConnection>& connection) override;

    // For the HTTP API.
    int32_t Online(const std::string& seasonId);
    std::vector<GamePlayingInfo> Playing(int64_t account);
    std::optional<GamePlayingInfo> Resume(int64_t account);
    std::optional<ReviveNeed> Bankruptcy(int64_t account, const std::string& gameId, int32_t turn);
    int32_t ReviveDone(int64_t account, const std::string& gameId, int32_t turn);

    // For the operator: closes the account's game socket as a network fault would (the player's
    // seat is played for it until the client reconnects and resumes). False when it has none.
    bool DropSocket(int64_t account);

    // For rooms.
    void SendTo(int64_t account, Frame frame);
    // The account has an open game socket.
    bool Connected(int64_t account);
    // The account has a seat at a table, from the match to the game's end.
    bool Seated(int64_t account) { return RoomOf(account) != nullptr; }
    void RoomStarted(const std::shared_ptr<GameRoom>& room, const std::string& gameId);
    void RoomClosed(const std::shared_ptr<GameRoom>& room);
    uint64_t NextSeed();
    // The games' writes on their way to the database; used on the store's executor.
    GameJournal& Journal() { return _journal; }

    // Saves every running game as abandoned and closes every socket; blocks until done. Called
    // from outside the I/O threads.
    void Shutdown();

    HubCounters& Counters() { return _counters; }

    // From the cluster link's thread: a message of another node, a node gone (its games settled).
    void OnClusterMessage(ClusterMessage message);
    void OnNodeGone(const std::string& node);
    // Ends every game of this node as a crash would (settled from its ledger unless another node
    // did it already) and closes its players' sockets, here and on the nodes that hold them; the
    // node serves on.
    void EndAllGames();
    // This node's seated players per season, for the other nodes' online counts.
    std::map<std::string, int32_t> PlayingCounts();

private:
    struct AccountState {
        std::shared_ptr<SocketConnection> socket;
        // The socket's registration over all nodes (0 until known).
        uint64_t socketRegistration = 0;
        std::shared_ptr<GameRoom> room;
        std::string matchingSeason;
        // The seat at a game of another node: that node and the play id.
        std::string remoteNode;
        std::string remotePlay;
        // The node of the game that just ended there, whose last frames may still come.
        std::string endedNode;
    };
    struct Waiting {
        int64_t account = 0;
        MajTablePosition seat = MajTablePosition::Center;
        // The season id or the level family the join named; the player's answers carry it.
        std::string joinedAs;
        // The node of the player's socket, with several nodes.
        std::string node;
    };
    struct FormingTable {
        std::vector<Waiting> members;
        std::unique_ptr<boost::asio::steady_timer> timer;
        uint64_t generation = 0;
    };

    void Reply(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, Message::Type type,
               std::vector<uint8_t> payload);
    void ReplyError(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, int32_t code,
                    const std::string& msg);
    void Join(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, const JoinMatchReq& request);
    void Enqueue(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, const std::string& seasonId,
                 const std::string& joinedAs, int64_t account);
    void Leave(int64_t account);
    // Runs `work` on the match strand after every join, leave and close the account sent before.
    void Ordered(int64_t account, std::function<void()> work);
    std::string RangeRefusal(const SeasonConfig& season, int64_t balance) const;
    void FormTable(const std::string& seasonId, bool fillWithBots);
    // Seats `members` (computer players in the empty seats) at a new table `playId` on this node.
    void SeatTable(const SeasonConfig& season, const std::string& playId, const std::vector<Waiting>& members);
    void EnqueueShared(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, const std::string& seasonId,
                       const std::string& joinedAs, int64_t account);
    void OnSharedMatchTimer(const std::string& seasonId, uint64_t generation);
    void Remote(const std::string& node, ClusterMessage::Kind kind, int64_t account, const std::string& play,
                std::string seq = {}, std::vector<uint8_t> bytes = {});
    // Whether `node` carries the socket of the account seated at this node's room `play`.
    // The seat of a game that runs on another node, once that game has started.
    std::optional<std::pair<GamePlayingInfo, SeatRecord>> RemoteSeat(int64_t account);
    // A question of the HTTP API about a game of another node; the answer's bytes, absent when
    // the game is not there or its node did not answer.
    std::optional<std::vector<uint8_t>> AskGameNode(int64_t account, const std::string& gameId, const GameQuestion& question);
    void AnswerAsk(ClusterMessage question);
    std::shared_ptr<GameRoom> RoutedRoom(const std::string& node, int64_t account, const std::string& play);
    void OnMatchTimer(const std::string& seasonId, uint64_t generation);
    std::shared_ptr<GameRoom> RoomOf(int64_t account);
    SeatPlayer PlayerOf(int64_t account, int32_t prop);

    boost::asio::io_context& _io;
    boost::asio::any_io_executor _storeExecutor;
    Store& _store;
    const ServerConfig& _config;
    ClusterLink* _cluster;
    GameJournal _journal;
    boost::asio::strand<boost::asio::io_context::executor_type> _matchStrand;
    // On the match strand.
    std::map<std::string, FormingTable> _forming;
    uint64_t _generation = 0;
    uint64_t _botCounter = 0;

    std::mutex _mutex;
    std::unordered_map<int64_t, AccountState> _accounts;
    std::unordered_map<std::string, std::shared_ptr<GameRoom>> _plays;
    std::unordered_map<std::string, std::shared_ptr<GameRoom>> _games;
    std::map<std::string, int32_t> _online;
    // The node holding the socket of each player of this node's games whose socket is elsewhere.
    std::unordered_map<int64_t, std::string> _routes;
    bool _stopping = false;

    std::atomic<uint64_t> _seedCounter{0};
    HubCounters _counters;
};

}  // namespace scmj::server
