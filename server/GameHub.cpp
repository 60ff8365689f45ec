/*
 * Takes the frames of players' sockets, gathers waiting players into tables of four per season,
 * and carries frames between those players and the rooms their games run in. Accounts, routes and
 * rooms are shared under `_mutex`; `_forming` is touched on the match strand alone. A room is
 * listed in `_plays` until its game starts, then in `_games` until it closes. With a cluster,
 * `remoteNode` and `remotePlay` lead from the socket's node to the game, and `_routes` leads from
 * the game's node back to the socket.
 */
#include "GameHub.h"

#include <charconv>

#include <boost/asio/post.hpp>

#include <future>

#include <fmt/format.h>

#include "ApiCodes.h"
#include "Secrets.h"
#include "ServerLog.h"
#include "wire/Codec.h"

namespace scmj::server {

namespace net = boost::asio;

namespace {

// A computer player is seated under a given name that fits its gender, so that the table reads
// as people; the names go round with the computers seated.
std::string ComputerName(uint64_t number, UserGender gender) {
    static constexpr const char* Women[] = {"林晓雪", "苏婉清", "陈雨桐", "周若兰", "沈佳怡", "何静雯"};
    static constexpr const char* Men[] = {"王子轩", "李浩然", "张俊杰", "赵明远", "刘一鸣", "黄志强"};
    // SeatTable alternates the gender with the number, so halving it steps through both lists:
    // computer 1 is Men[0], 2 is Women[1], 3 is Men[1], and 13 is Men[0] again. The index is
    // bounded by the length of Women, so both lists must stay equally long.
    const std::size_t at = static_cast<std::size_t>(number / 2) % std::size(Women);
    return gender == UserGender::Woman ? Women[at] : Men[at];
}

// The index is the seat's value less one. SeatTable turns a seat back into an index that way, and
// the shared queue's seats 1 to 4 are read as `SeatOrder[seat - 1]`, so the order here must match
// the enum.
const MajTablePosition SeatOrder[4] = {MajTablePosition::East, MajTablePosition::South, MajTablePosition::West,
                                       MajTablePosition::North};

uint64_t RandomSeed() {
    uint64_t seed = 0;
    std::string hex = RandomHex(8);
    // Reads the text as lower-case base 16 digits: "1f" gives 1 * 16 + 15 = 31. Upper-case digits
    // would give wrong values.
    for (char c : hex) seed = seed * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    return seed;
}

// SplitMix64: spreads a configured seed and a game counter over the seed space, so even
// reproducible test games never get neighbouring seeds.
uint64_t Mix(uint64_t value) {
    // Each step can be undone (adding a constant, multiplying by an odd number, xor with a right
    // shift of itself), so two different inputs never end in the same seed. The arithmetic is
    // meant to wrap at 64 bits.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Zero or less stands for "no upper limit", the same reading of `balanceMax` that Join uses.
std::string Amount(int64_t amount) { return amount > 0 ? std::to_string(amount) : "不限"; }

}  // namespace

// The journal is handed the member `_storeExecutor`, because the parameter has been moved from by
// then; the member must therefore be declared ahead of `_journal`. `cluster` may be null, and the
// server then runs as a single node.
GameHub::GameHub(net::io_context& io, net::any_io_executor storeExecutor, Store& store, const ServerConfig& config,
                 ClusterLink* cluster)
    : _io(io),
      _storeExecutor(std::move(storeExecutor)),
      _store(store),
      _config(config),
      _cluster(cluster),
      _journal(store, config.JournalFile(), _storeExecutor),
      _matchStrand(net::make_strand(io)) {}

uint64_t GameHub::NextSeed() {
    // Every game's deal comes from the system's generator; only tests configure a seed.
    if (!_config.seed) return RandomSeed();
    // With seed 100 and the counter at 3 this game gets Mix(103) and the next one Mix(104), so a
    // test that starts its games in the same order sees the same deals.
    return Mix(*_config.seed + _seedCounter++);
}

// Makes the socket the account's current one and tells a room on this node at once. The cluster
// part needs Redis, so it follows on the match strand, where the state may have moved on and is
// checked again.
void GameHub::OnSocketOpen(const std::shared_ptr<SocketConnection>& connection) {
    std::shared_ptr<SocketConnection> previous;
    std::shared_ptr<GameRoom> room;
    {
        std::lock_guard lock(_mutex);
        // Shutdown sets the flag under this same lock while it lists the open sockets. A socket is
        // therefore either in that list or turned away here.
        if (_stopping) {
            connection->Close();
            return;
        }
        AccountState& state = _accounts[connection->Account()];
        // The swap comes before the old socket is closed: OnSocketClose then finds that it is no
        // longer the current one and leaves the player's seat and wait alone.
        previous = std::exchange(state.socket, connection);
        // The number belongs to one socket, so the former socket's must not carry over. The
        // cluster gives the new one further down.
        state.socketRegistration = 0;
        // Taken under the lock but used after it, so that SeatConnected does not run while the
        // hub's mutex is held, which SendTo and RoomClosed need.
        room = state.room;
        // The player is back on this node: its frames no longer travel elsewhere.
        if (_cluster) _routes.erase(connection->Account());
    }
    Logger().info("socket {} open for account {}", connection->Id(), connection->Account());
    // One socket per account: a new one replaces the old.
    if (previous) previous->Close();
    if (room) room->SeatConnected(connection->Account());
    if (_cluster)
        // A game on another node takes the player's frames through this node from now on.
        net::post(_matchStrand, [this, connection, local = room != nullptr] {
            const int64_t account = connection->Account();
            // One socket per account over all nodes: the one before, on another node, closes.
            try {
                // `before` is empty unless the account's former socket was on another node; one on
                // this node was closed above.
                auto [registration, before] = _cluster->SocketOpened(account);
                {
                    std::lock_guard lock(_mutex);
                    auto it = _accounts.find(account);
                    // The socket may have been replaced while Redis was asked. Its number must not
                    // be written onto the newer socket.
                    if (it != _accounts.end() && it->second.socket == connection) it->second.socketRegistration = registration;
                }
                // The number lets the other node judge by age: when 7 arrives there, a socket
                // registered as 5 closes and one registered as 8 stays.
                if (!before.empty()) Remote(before, ClusterMessage::Kind::Replaced, account, {}, std::to_string(registration));
            } catch (const std::exception& e) {
                // A failure here leaves the socket open, and the search for a running game still
                // goes on.
                Logger().error("the socket of account {}: {}", account, e.what());
            }
            // The room on this node already heard of the socket above, so there is nothing to look
            // for elsewhere.
            if (local) return;
            std::optional<SeatRecord> seat;
            try {
                seat = _cluster->SeatOf(account);
            } catch (const std::exception& e) {
                Logger().error("the seat of account {}: {}", account, e.what());
            }
            // No game, or one that runs on this node: neither needs a way to another node.
            if (!seat || seat->node == _cluster->Node()) return;
            {
                std::lock_guard lock(_mutex);
                auto it = _accounts.find(account);
                // If the socket closed or was replaced during the Redis call, this result is stale
                // and the newer open or close does its own work.
                if (it == _accounts.end() || it->second.socket != connection) return;
                // From here on the player's ready and submit frames are passed to that node
                // instead of being refused.
                it->second.remoteNode = seat->node;
                it->second.remotePlay = seat->play;
            }
            // On receipt the game's node enters this node in its `_routes` and marks the seat as
            // connected; frames for the player flow here after that.
            Remote(seat->node, ClusterMessage::Kind::Connected, account, seat->play);
        });
}

// Undoes what the socket stood for: the seat in a room here, the tie to a game elsewhere and the
// wait for a match. A socket that was replaced changes nothing, since its successor holds all of
// these.
void GameHub::OnSocketClose(const std::shared_ptr<SocketConnection>& connection) {
    std::shared_ptr<GameRoom> room;
    std::string remoteNode, remotePlay;
    bool current = false;
    {
        std::lock_guard lock(_mutex);
        auto it = _accounts.find(connection->Account());
        if (it != _accounts.end() && it->second.socket == connection) {
            current = true;
            it->second.socket.reset();
            room = it->second.room;
            // Cleared together with the socket and sent on after the lock, so the game's node
            // hears of this close once.
            remoteNode = std::exchange(it->second.remoteNode, std::string());
            remotePlay = std::exchange(it->second.remotePlay, std::string());
        }
    }
    if (std::string reason = connection->CloseReason(); reason.empty())
        Logger().info("socket {} of account {} closed", connection->Id(), connection->Account());
    else
        Logger().info("socket {} of account {} closed: {}", connection->Id(), connection->Account(), reason);
    // A replaced socket ends here. Going on would hand the new socket's seat to the computer and
    // cancel its wait.
    if (!current) return;
    int64_t account = connection->Account();
    if (room) room->SeatDisconnected(account);
    if (!remoteNode.empty()) Remote(remoteNode, ClusterMessage::Kind::Disconnected, account, remotePlay);
    // Behind any join of this socket still being checked, so that join is taken back too; a table
    // formed meanwhile hands the seat to the computer.
    Ordered(account, [this, account] {
        // Runs on the match strand, as Leave must, because it changes the forming tables.
        Leave(account);
        std::shared_ptr<GameRoom> seated;
        {
            std::lock_guard lock(_mutex);
            auto it = _accounts.find(account);
            // The room is looked up afresh, since a table may have formed after the first look. A
            // player who has already come back with a new socket keeps the seat.
            if (it != _accounts.end() && !it->second.socket) seated = it->second.room;
        }
        if (seated) seated->SeatDisconnected(account);
    });
}

// The work itself runs on the match strand. Join takes the same two hops, reading the balance on
// the store executor and then queuing on the strand, so a leave sent right after a join cannot
// overtake it.
void GameHub::Ordered(int64_t, std::function<void()> work) {
    // Joins, leaves and closes pass the store's one worker and then the match strand, so each
    // reaches matchmaking in the order the sockets sent them.
    net::post(_storeExecutor, [this, work = std::move(work)]() mutable { net::post(_matchStrand, std::move(work)); });
}

void GameHub::Reply(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, Message::Type type,
                    std::vector<uint8_t> payload) {
    Message message;
    // The request's own number goes back with the answer, so the client can tell which request it
    // belongs to.
    message.seq = seq;
    message.msgType = type;
    message.Payload = std::move(payload);
    _counters.framesOut++;
    connection->Send(std::make_shared<const std::vector<uint8_t>>(wire::Encode(message)));
}

void GameHub::ReplyError(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, int32_t code,
                         const std::string& msg) {
    Error error;
    error.code = code;
    error.msg = msg;
    Reply(connection, seq, Message::Type::ERROR, wire::Encode(error));
}

// Decodes the envelope first and then the payload of the type it names. The raw bytes are kept
// whole through the decoding, because a submit hands them on unchanged to the room or to the
// game's node.
void GameHub::OnSocketFrame(const std::shared_ptr<SocketConnection>& connection, std::vector<uint8_t> frame) {
    _counters.framesIn++;
    Message message;
    try {
        message = wire::UnwrapFrame(frame).message;
    } catch (const std::exception& e) {
        // Without a readable envelope there is no request number to return, so the error goes out
        // with an empty one.
        _counters.badFrames++;
        Logger().warn("undecodable frame from account {}: {}", connection->Account(), e.what());
        return ReplyError(connection, "", codes::BadFrame, "undecodable frame");
    }
    const std::string seq = message.seq.value_or("");
    try {
        switch (message.msgType) {
            case Message::Type::PING_REQ: {
                PingResp response;
                // Echoes the time the client sent; a ping without a payload gets that of a default
                // PingReq.
                response.time = wire::DecodePayload<PingReq>(message).value_or(PingReq{}).time;
                return Reply(connection, seq, Message::Type::PING_RESP, wire::Encode(response));
            }
            case Message::Type::JOIN_MATCH_REQ: {
                auto request = wire::DecodePayload<JoinMatchReq>(message);
                if (!request || !request->season) return ReplyError(connection, seq, codes::BadRequest, "season missing");
                // The answer is not sent from here: Join refuses at once or replies later from the
                // match strand.
                return Join(connection, seq, *request);
            }
            case Message::Type::LEAVE_MATCH_REQ: {
                int64_t account = connection->Account();
                // Answered once the wait is over, so a join sent after the answer starts afresh.
                return Ordered(account, [this, connection, seq, account] {
                    Leave(account);
                    Reply(connection, seq, Message::Type::LEAVE_MATCH_REQ, wire::Encode(LeaveMatchResp{}));
                });
            }
            case Message::Type::KEEP_MATCH_REQ: {
                // The ready request for a formed table arrives under this message type, hence the
                // PlayReadyReq payload.
                auto request = wire::DecodePayload<PlayReadyReq>(message);
                std::shared_ptr<GameRoom> room;
                if (request && request->playId) {
                    std::lock_guard lock(_mutex);
                    auto it = _plays.find(*request->playId);
                    // `_plays` holds the tables whose game has not started, so a ready for a
                    // running game finds nothing here. The account must also have a seat there;
                    // knowing a play id is not enough.
                    if (it != _plays.end() && it->second->Seats(connection->Account())) room = it->second;
                }
                if (!room && _cluster && request && request->playId) {
                    std::string node;
                    {
                        std::lock_guard lock(_mutex);
                        const AccountState& state = _accounts[connection->Account()];
                        // The id must be the one this node was told of for this player, otherwise
                        // the request is answered as an unknown play.
                        if (state.remotePlay == *request->playId) node = state.remoteNode;
                    }
                    if (!node.empty()) {
                        // A Ready message brings no reply back from the game's node, so the client
                        // is answered here. A submit is different: the game's node answers that
                        // with the client's own number.
                        Reply(connection, seq, Message::Type::PLAY_READY_RESP, wire::Encode(PlayReadyResp{}));
                        return Remote(node, ClusterMessage::Kind::Ready, connection->Account(), *request->playId);
                    }
                }
                if (!room) return ReplyError(connection, seq, codes::UnknownPlay, "unknown play id");
                // The answer is sent ahead of whatever frames Ready sets off.
                Reply(connection, seq, Message::Type::PLAY_READY_RESP, wire::Encode(PlayReadyResp{}));
                room->Ready(connection->Account());
                return;
            }
            case Message::Type::SUBMIT_OPTION_REQ: {
                auto request = wire::DecodePayload<SubmitOptionReq>(message);
                // Checked before the room is looked up, so an empty submit is refused in the same
                // way wherever the game runs.
                if (!request || !request->option) return ReplyError(connection, seq, codes::BadRequest, "option missing");
                auto room = RoomOf(connection->Account());
                if (!room && _cluster) {
                    std::string node, play;
                    {
                        std::lock_guard lock(_mutex);
                        const AccountState& state = _accounts[connection->Account()];
                        // Both are copied under the lock, because a message from the cluster may
                        // clear them at any moment.
                        node = state.remoteNode;
                        play = state.remotePlay;
                    }
                    // The game's node checks and answers it.
                    if (!node.empty())
                        return Remote(node, ClusterMessage::Kind::Submit, connection->Account(), play, seq, std::move(frame));
                }
                if (!room) return ReplyError(connection, seq, codes::NotInGame, "not in a game");
                // The move of `frame` into Remote above is on a path that returns, so the bytes
                // are still whole here.
                room->Submit(connection->Account(), seq, std::move(frame), std::move(*request));
                return;
            }
            default:
                return ReplyError(connection, seq, codes::UnknownRequest, "unknown request type");
        }
    } catch (const std::exception& e) {
        // The request number is known by now, so unlike the error for a broken envelope this one
        // can be matched to its request.
        _counters.badFrames++;
        Logger().warn("bad {} from account {}: {}", ToString(message.msgType), connection->Account(), e.what());
        ReplyError(connection, seq, codes::BadRequest, "undecodable payload");
    }
}

// Returns a shared owner, so the caller's room stays alive even if RoomClosed drops it from the
// hub in the meantime. Null when the account is at no table on this node.
std::shared_ptr<GameRoom> GameHub::RoomOf(int64_t account) {
    std::lock_guard lock(_mutex);
    auto it = _accounts.find(account);
    return it == _accounts.end() ? nullptr : it->second.room;
}

SeatPlayer GameHub::PlayerOf(int64_t account, int32_t prop) {
    SeatPlayer player;
    player.account = account;
    // Without an account row the user fields keep their defaults; the balance is read either way.
    if (auto row = _store.Account(account)) {
        player.user.id = row->userId;
        player.user.nickname = row->nickname;
        player.user.avatar = row->avatar;
        player.user.gender = static_cast<UserGender>(row->gender);
    }
    player.balance = _store.Balance(account, prop);
    return player;
}

// Checks in three stages: the name and a game already running are judged right away, the balance
// on the store executor, and the player's state once more on the match strand, since it can change
// between the stages.
void GameHub::Join(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, const JoinMatchReq& request) {
    const std::string asked = *request.season;
    // Null when the client named a level family instead of a season; the season is then chosen
    // from the player's games below. The pointer is used in the posted work, so the configured
    // seasons must stay in place.
    const SeasonConfig* named = _config.FindSeason(asked);
    // The zero games only test that the family exists. The level that counts is found later from
    // the real number of games.
    if (!named && !_config.LevelFor(asked, 0)) return ReplyError(connection, seq, codes::UnknownSeason, "unknown season");
    const int64_t account = connection->Account();
    // An early refusal that saves the trip to the store. Enqueue and EnqueueShared test again,
    // because a table may form in the meantime.
    if (RoomOf(account)) return ReplyError(connection, seq, codes::AlreadyPlaying, "already in a game");
    if (_cluster) {
        std::lock_guard lock(_mutex);
        // A game on another node bars a join just like a room here.
        if (!_accounts[account].remoteNode.empty()) return ReplyError(connection, seq, codes::AlreadyPlaying, "already in a game");
    }
    // The balance (and for a level family the games played) is read behind any game end still
    // being saved.
    net::post(_storeExecutor, [this, connection, seq, named, asked, account] {
        const SeasonConfig* season = named;
        int64_t balance = 0;
        try {
            // For a level family the player's total of games picks the season, and that season's
            // limits and kind of balance then apply.
            if (!season) season = _config.LevelFor(asked, _store.Stats(account).total);
            balance = _store.Balance(account, season->propType);
        } catch (const std::exception& e) {
            Logger().error("balance of account {}: {}", account, e.what());
            return ReplyError(connection, seq, codes::ServerError, "server error");
        }
        // Both bounds are included and a maximum of 0 means none. With 1000 to 5000, balances of
        // 1000 and 5000 pass while 999 and 5001 are refused; with 1000 to 0, 5001 passes.
        if (balance < season->balanceMin || (season->balanceMax > 0 && balance > season->balanceMax))
            return ReplyError(connection, seq, codes::BalanceOutOfRange, RangeRefusal(*season, balance));
        // The resolved season id decides the queue, while `asked` is kept along with it so that
        // later messages use the name the client knows.
        if (_cluster) return EnqueueShared(connection, seq, season->id, asked, account);
        Enqueue(connection, seq, season->id, asked, account);
    });
}

std::string GameHub::RangeRefusal(const SeasonConfig& season, int64_t balance) const {
    // Tells the hall why and where to go instead: the seasons of the same rule that take this balance.
    std::string others;
    for (const SeasonConfig& other : _config.seasons) {
        // Seasons with another kind of balance are left out, since `balance` says nothing about
        // them.
        if (other.rule != season.rule || other.propType != season.propType || other.id == season.id) continue;
        // The same range test as in Join; the two must stay alike, or a player would be sent to a
        // season that refuses them.
        if (balance < other.balanceMin || (other.balanceMax > 0 && balance > other.balanceMax)) continue;
        others += (others.empty() ? "" : "、") + other.name;
    }
    // A balance of 500 in a season from 1000 without a maximum reads "余额500不在…的范围1000至不限内".
    std::string text = fmt::format("余额{}不在{}的范围{}至{}内", balance, season.name, season.balanceMin, Amount(season.balanceMax));
    if (!others.empty()) return text + "，可以去" + others;
    // The advice to top up is for a balance that is too low. One above the maximum, with no season
    // to go to, gets the range alone.
    return text + (balance < season.balanceMin ? "，请充值或兑换后再来" : "");
}

// The wait on a single node: the first player of a table starts its timer, and the fourth
// completes it. All of it runs on the match strand, so two joins can never work on the same
// forming table at once.
void GameHub::Enqueue(const std::shared_ptr<SocketConnection>& connection, const std::string& seq, const std::string& seasonId,
                      const std::string& joinedAs, int64_t account) {
    net::post(_matchStrand, [this, connection, seq, seasonId, joinedAs, account] {
        // A socket closed meanwhile has already been taken out of matchmaking.
        if (!connection->IsOpen()) return;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            AccountState& state = _accounts[account];
            // Tested under the same lock that records the wait, after the hops through the store.
            // Two quick joins of one player both pass the early check, and the second is stopped
            // here.
            if (state.room) return ReplyError(connection, seq, codes::AlreadyPlaying, "already in a game");
            if (!state.matchingSeason.empty())
                return ReplyError(connection, seq, codes::AlreadyMatching, "already waiting for a match");
            state.matchingSeason = seasonId;
            // Counts the waiting players on this node. Whatever clears `matchingSeason` also
            // lowers this count, so the two must be changed together.
            _online[seasonId]++;
        }
        FormingTable& table = _forming[seasonId];
        MajTablePosition seat = SeatOrder[table.members.size()];
        table.members.push_back({account, seat, joinedAs, {}});
        JoinMatchResp response;
        response.season = joinedAs;
        response.seat = seat;
        // Sent before the table can form, so the client has its join answered before it hears of
        // the match.
        Reply(connection, seq, Message::Type::JOIN_MATCH_REQ, wire::Encode(response));
        if (table.members.size() == 4) return FormTable(seasonId, false);
        // Leave erases a table that runs empty, so a join makes the count one just for a fresh
        // table. The timer is thus started once per table and later joins do not prolong the wait.
        if (table.members.size() == 1) {
            // A timer's handler may already be queued when its table fills. If table 7 completes
            // and table 8 starts in that moment, the late handler still carries 7, and
            // OnMatchTimer ignores it.
            table.generation = ++_generation;
            table.timer = std::make_unique<net::steady_timer>(_matchStrand);
            // With computers allowed this is the time until they take the free seats, otherwise
            // the time until the players are told that no table came about.
            table.timer->expires_after(_config.botsFillSeats ? _config.botWait : _config.matchTimeout);
            uint64_t generation = table.generation;
            table.timer->async_wait([this, seasonId, generation](boost::system::error_code ec) {
                // Set when the timer was cancelled, which also happens when its table is erased.
                if (ec) return;
                OnMatchTimer(seasonId, generation);
            });
        }
    });
}

// The same wait as Enqueue, but kept in the cluster's queue, so `_forming` plays no part. The
// local state still records the wait for the checks, for Leave and for the online count.
void GameHub::EnqueueShared(const std::shared_ptr<SocketConnection>& connection, const std::string& seq,
                            const std::string& seasonId, const std::string& joinedAs, int64_t account) {
    net::post(_matchStrand, [this, connection, seq, seasonId, joinedAs, account] {
        if (!connection->IsOpen()) return;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            const AccountState& state = _accounts[account];
            // A table formed by another node shows up here as `remoteNode` and not as a room.
            if (state.room || !state.remoteNode.empty())
                return ReplyError(connection, seq, codes::AlreadyPlaying, "already in a game");
            if (!state.matchingSeason.empty())
                return ReplyError(connection, seq, codes::AlreadyMatching, "already waiting for a match");
        }
        // The queue is the cluster's: this join may complete a table of players of any nodes,
        // which then runs here.
        const std::string playId = RandomHex(12);
        ClusterLink::JoinResult joined;
        try {
            // The play id is made in advance and goes along with the join, because the one that
            // completes a table seats all four under it in the same step. For other joins it is
            // simply dropped.
            joined = _cluster->Join(seasonId, account, joinedAs, playId);
        } catch (const std::exception& e) {
            Logger().error("account {} joining the queue of {}: {}", account, seasonId, e.what());
            return ReplyError(connection, seq, codes::ServerError, "server error");
        }
        // The refusal codes are negative and must be dealt with before `joined.seat` serves as an
        // index: -1 would give -2 there.
        if (joined.seat == ClusterLink::AlreadySeated) return ReplyError(connection, seq, codes::AlreadyPlaying, "already in a game");
        if (joined.seat == ClusterLink::AlreadyWaiting)
            return ReplyError(connection, seq, codes::AlreadyMatching, "already waiting for a match");
        {
            std::lock_guard lock(_mutex);
            // Recorded after the queue has taken the player, so a failed or refused join leaves
            // nothing to undo.
            _accounts[account].matchingSeason = seasonId;
            _online[seasonId]++;
        }
        JoinMatchResp response;
        response.season = joinedAs;
        // A queue seat of 1 to 4 becomes an index of 0 to 3.
        response.seat = SeatOrder[joined.seat - 1];
        Reply(connection, seq, Message::Type::JOIN_MATCH_REQ, wire::Encode(response));
        // Filled for the join that completed the table. The game then runs on this node, and no
        // timer is needed for this join.
        if (!joined.table.empty()) {
            std::vector<Waiting> members;
            for (const QueueMember& member : joined.table) members.push_back({member.account, SeatOrder[member.seat - 1], member.joinedAs, member.node});
            return SeatTable(*_config.FindSeason(seasonId), playId, members);
        }
        // Every node with a player in the wait keeps its own timer, so the wait ends even when
        // the node of its first player is gone; the first to fire takes the table.
        const auto wait = _config.botsFillSeats ? _config.botWait : _config.matchTimeout;
        // What is left of the table's wait: with a limit of 10 seconds and a table that has been
        // forming for 4, this timer runs 6. A table past its limit gives zero instead of a
        // negative time.
        auto timer = std::make_shared<net::steady_timer>(_matchStrand, std::max(wait - joined.waited, std::chrono::milliseconds(0)));
        const uint64_t generation = joined.generation;
        // The handler holds the timer itself, since nothing else owns it. It is not cancelled when
        // the table fills; the generation then makes TakeWaiting come back empty.
        timer->async_wait([this, timer, seasonId, generation](boost::system::error_code ec) {
            if (ec) return;
            OnSharedMatchTimer(seasonId, generation);
        });
    });
}

// Ends a wait in the shared queue. The node whose timer gets there first takes the waiting players
// and either seats them with computers or tells each that the wait is over.
void GameHub::OnSharedMatchTimer(const std::string& seasonId, uint64_t generation) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
    }
    const std::string playId = RandomHex(12);
    std::vector<QueueMember> taken;
    try {
        // With computers allowed the players are seated under this play id as they are taken;
        // otherwise they are just released.
        taken = _cluster->TakeWaiting(seasonId, generation, playId, _config.botsFillSeats);
    } catch (const std::exception& e) {
        Logger().error("ending the wait in {}: {}", seasonId, e.what());
        return;
    }
    // The usual end for the slower timers: the table was completed or another node took the
    // players.
    if (taken.empty()) return;
    if (_config.botsFillSeats) {
        std::vector<Waiting> members;
        for (const QueueMember& member : taken) members.push_back({member.account, SeatOrder[member.seat - 1], member.joinedAs, member.node});
        return SeatTable(*_config.FindSeason(seasonId), playId, members);
    }
    for (const QueueMember& member : taken) {
        NMatchTimeout timeout;
        timeout.season = member.joinedAs;
        auto bytes = wire::EncodeFrame("match-timeout", Message::Type::N_MATCH_TIMEOUT, timeout);
        auto frame = std::make_shared<const std::vector<uint8_t>>(bytes);
        if (member.node != _cluster->Node()) {
            // The season id travels in the `play` field. The player's node compares it with the
            // season the player waits in.
            Remote(member.node, ClusterMessage::Kind::MatchTimeout, member.account, seasonId, {}, bytes);
            continue;
        }
        {
            std::lock_guard lock(_mutex);
            AccountState& state = _accounts[member.account];
            // The player left or moved on after being taken from the queue, so there is no wait to
            // end and no count to lower.
            if (state.matchingSeason != seasonId) continue;
            state.matchingSeason.clear();
            _online[seasonId]--;
        }
        SendTo(member.account, frame);
    }
}

// Needs a cluster: it is reached either behind a check of `_cluster` or with a node name that only
// a cluster supplies.
void GameHub::Remote(const std::string& node, ClusterMessage::Kind kind, int64_t account, const std::string& play, std::string seq,
                     std::vector<uint8_t> bytes) {
    ClusterMessage message;
    message.kind = kind;
    message.account = account;
    message.play = play;
    message.seq = std::move(seq);
    message.bytes = std::move(bytes);
    _cluster->Post(node, std::move(message));
}

// The caller must hold `_mutex`, as both maps are read here without locking.
std::shared_ptr<GameRoom> GameHub::RoutedRoom(const std::string& node, int64_t account, const std::string& play) {
    // Only the node that holds the player's socket speaks for the player, and only about the
    // game this node runs for it.
    auto it = _accounts.find(account);
    // The play id has to match too, so a late message about an earlier game cannot act on the
    // player's present one.
    if (it == _accounts.end() || !it->second.room || it->second.room->PlayId() != play) return nullptr;
    auto route = _routes.find(account);
    if (route == _routes.end() || route->second != node) return nullptr;
    return it->second.room;
}

// Works in two halves. The first switch runs under the lock, updates the state and picks the
// socket or room concerned; the second acts on it after the lock is released, because rooms and
// sockets are not to be called with the mutex held.
void GameHub::OnClusterMessage(ClusterMessage message) {
    using Kind = ClusterMessage::Kind;
    const int64_t account = message.account;
    std::shared_ptr<SocketConnection> socket;
    std::shared_ptr<GameRoom> room;
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        switch (message.kind) {
            case Kind::Frame:
            case Kind::Seated:
            case Kind::Unseated:
            case Kind::Dropped:
            case Kind::MatchTimeout: {
                // For a player whose socket is here.
                auto it = _accounts.find(account);
                if (it == _accounts.end()) {
                    // Nothing is known of the account here, so it has no socket. Saying so at once
                    // lets the game's node treat the seat as disconnected instead of waiting for a
                    // player.
                    if (message.kind == Kind::Seated) Remote(message.from, Kind::Disconnected, account, message.play);
                    break;
                }
                AccountState& state = it->second;
                if (message.kind == Kind::Seated) {
                    // A new game begins, so late frames from the node of the previous one are no
                    // longer let through.
                    state.endedNode.clear();
                    state.remoteNode = message.from;
                    state.remotePlay = message.play;
                    // The wait was counted on this node when the player joined, so it is this node
                    // that lowers the count.
                    if (!state.matchingSeason.empty()) _online[state.matchingSeason]--;
                    state.matchingSeason.clear();
                    // The player left meanwhile: the game's node plays the seat for it.
                    if (!state.socket) {
                        // Taken back at once, so no later frame or socket of the player is tied to
                        // a seat that is already reported as disconnected.
                        state.remoteNode.clear();
                        state.remotePlay.clear();
                        Remote(message.from, Kind::Disconnected, account, message.play);
                    }
                    break;
                }
                if (message.kind == Kind::MatchTimeout) {
                    // Here `play` holds a season id. If it differs, the player has left that wait
                    // already and the message comes too late.
                    if (state.matchingSeason != message.play) break;
                    state.matchingSeason.clear();
                    _online[message.play]--;
                    socket = state.socket;
                    break;
                }
                if (message.kind == Kind::Dropped) {
                    // Node and play must both match; otherwise a late message about a finished
                    // game would close the socket in the middle of the next one.
                    if (state.remoteNode != message.from || state.remotePlay != message.play) break;
                    state.remoteNode.clear();
                    state.remotePlay.clear();
                    socket = state.socket;
                    break;
                }
                if (message.kind == Kind::Unseated) {
                    if (state.remoteNode == message.from && state.remotePlay == message.play) {
                        // Its last frames follow.
                        state.endedNode = std::exchange(state.remoteNode, std::string());
                        state.remotePlay.clear();
                    }
                    break;
                }
                // Frames are taken from the node of the present game or of the one just ended.
                // Those of any other node are dropped.
                if (state.remoteNode != message.from && state.endedNode != message.from) break;
                socket = state.socket;
                break;
            }
            case Kind::Replaced: {
                auto it = _accounts.find(account);
                uint64_t registration = 0;
                // A number that cannot be read leaves 0, and since no registration is below 0, no
                // socket closes then.
                std::from_chars(message.seq.data(), message.seq.data() + message.seq.size(), registration);
                // Only a socket registered before the sender's; a later one here stays.
                if (it != _accounts.end() && it->second.socket && it->second.socketRegistration < registration)
                    socket = it->second.socket;
                break;
            }
            case Kind::Connected: {
                auto it = _accounts.find(account);
                // The game may have ended while the message was on its way; without a matching
                // room no route is entered.
                if (it == _accounts.end() || !it->second.room || it->second.room->PlayId() != message.play) break;
                // A socket here is the player's own; one elsewhere takes the frames.
                if (!it->second.socket) _routes[account] = message.from;
                // The seat counts as connected in either case, by the socket here or by the one on
                // the sender.
                room = it->second.room;
                break;
            }
            case Kind::Disconnected:
            case Kind::Ready:
            case Kind::Submit:
            case Kind::Resume:
                // All four need the sender to be the node in the player's route. Connected sets
                // that route, so it must come before them.
                room = RoutedRoom(message.from, account, message.play);
                // From now on frames for this player are dropped here rather than sent to a node
                // without a socket.
                if (room && message.kind == Kind::Disconnected) _routes.erase(account);
                break;
            // Neither concerns a socket or room picked here. An Ask is looked up in AnswerAsk.
            case Kind::Ask:
            case Kind::Answer: break;
        }
    }
    switch (message.kind) {
        case Kind::Frame:
        case Kind::MatchTimeout:
            if (socket) {
                _counters.framesOut++;
                socket->Send(std::make_shared<const std::vector<uint8_t>>(std::move(message.bytes)));
            }
            return;
        case Kind::Dropped:
            if (socket) socket->Close();
            return;
        case Kind::Replaced:
            if (socket) {
                Logger().info("socket {} of account {} gives way to its socket on node {}", socket->Id(), account, message.from);
                // Unlike a dropped game, the client gets a close code and reason here, which tell
                // it that a newer socket took over.
                socket->Close({boost::beast::websocket::close_code::policy_error, "replaced"});
            }
            return;
        case Kind::Connected:
            if (room) room->SeatConnected(account);
            return;
        case Kind::Disconnected:
            if (room) room->SeatDisconnected(account);
            return;
        case Kind::Ready:
            if (room) room->Ready(account);
            return;
        case Kind::Resume:
            if (room) room->Resume(account);
            return;
        case Kind::Ask: return AnswerAsk(std::move(message));
        case Kind::Submit: {
            _counters.framesIn++;
            // The sender is not the node in the player's route, or the game is over. The submit is
            // logged and gets no reply.
            if (!room) {
                Logger().warn("a submit of account {} from node {} for no game of this node", account, message.from);
                return;
            }
            std::optional<SubmitOptionReq> request;
            try {
                // The message carries the client's original frame, so envelope and payload are
                // decoded again on this side.
                request = wire::DecodePayload<SubmitOptionReq>(wire::UnwrapFrame(message.bytes).message);
            } catch (const std::exception& e) {
                _counters.badFrames++;
            }
            // A frame that failed to decode ends here as well, since `request` stayed empty. The
            // error travels back through SendTo and the route, with the client's number in it.
            if (!request || !request->option) {
                Error error;
                error.code = codes::BadRequest;
                error.msg = "option missing";
                Message reply;
                reply.seq = message.seq;
                reply.msgType = Message::Type::ERROR;
                reply.Payload = wire::Encode(error);
                return SendTo(account, std::make_shared<const std::vector<uint8_t>>(wire::Encode(reply)));
            }
            room->Submit(account, std::move(message.seq), std::move(message.bytes), std::move(*request));
            return;
        }
        default: return;
    }
}

// Handles both ties to the lost node: players here whose game ran there, and players of games here
// whose socket was there. The first lose their socket, the second are marked as disconnected while
// their game goes on.
void GameHub::OnNodeGone(const std::string& node) {
    std::vector<std::shared_ptr<SocketConnection>> orphans;
    std::vector<std::pair<int64_t, std::shared_ptr<GameRoom>>> away;
    {
        std::lock_guard lock(_mutex);
        for (auto& [account, state] : _accounts)
            if (state.remoteNode == node) {
                // Cleared before the sockets close, so OnSocketClose finds no remote game and
                // posts nothing to the dead node.
                state.remoteNode.clear();
                state.remotePlay.clear();
                if (state.socket) orphans.push_back(state.socket);
            }
        for (auto it = _routes.begin(); it != _routes.end();) {
            if (it->second != node) {
                ++it;
                continue;
            }
            // A route can outlive its room for a short while after the game's end; then there is
            // no seat to report.
            if (auto state = _accounts.find(it->first); state != _accounts.end() && state->second.room)
                away.emplace_back(it->first, state->second.room);
            it = _routes.erase(it);
        }
    }
    Logger().warn("node {} is gone: {} players here lost their game, {} players of games here lost their socket", node,
                  orphans.size(), away.size());
    // As when a single server goes down: the socket closes, and the client comes back to a hall
    // without that game.
    for (auto& socket : orphans) socket->Close();
    for (auto& [account, room] : away) room->SeatDisconnected(account);
}

// Gives up all the games of this node while the node itself goes on serving. Sockets and rooms are
// gathered under the lock and dealt with after it, because each abandoned room comes back through
// RoomClosed, which takes the lock itself.
void GameHub::EndAllGames() {
    std::vector<std::shared_ptr<GameRoom>> rooms;
    std::vector<std::shared_ptr<SocketConnection>> sockets;
    {
        std::lock_guard lock(_mutex);
        // Both lists are needed: a table still waiting for its players to be ready is in `_plays`.
        // RoomStarted moves a room in one step, so none is listed twice.
        for (const auto* table : {&_games, &_plays})
            for (const auto& [id, room] : *table) rooms.push_back(room);
        for (const auto& room : rooms)
            for (int64_t account : room->Accounts())
                if (auto it = _accounts.find(account); it != _accounts.end() && it->second.socket) sockets.push_back(it->second.socket);
        // Players whose sockets are on other nodes lose the game as they would if this node had
        // died: told before the game's end, which their nodes then no longer pass on.
        if (_cluster)
            for (const auto& room : rooms)
                for (int64_t account : room->Accounts())
                    if (auto route = _routes.find(account); route != _routes.end())
                        Remote(route->second, ClusterMessage::Kind::Dropped, account, room->PlayId());
        // The players here of other nodes' games: while this node was taken for dead those nodes
        // stopped sending it their frames, so the client comes back through a fresh socket and
        // resumes.
        for (auto& [account, state] : _accounts)
            if (!state.remoteNode.empty()) {
                // As in OnNodeGone, cleared first so that closing the socket does not report a
                // disconnect to the other node.
                state.remoteNode.clear();
                state.remotePlay.clear();
                if (state.socket) sockets.push_back(state.socket);
            }
    }
    // The lambda holds the room, which keeps it alive until its end has been recorded.
    for (const auto& room : rooms) room->Abandon([this, room] { RoomClosed(room); });
    for (const auto& socket : sockets) socket->Close({boost::beast::websocket::close_code::service_restart, "reconnect"});
}

// Counts the seated players by season id. A season without a table is missing from the map rather
// than listed with zero.
std::map<std::string, int32_t> GameHub::PlayingCounts() {
    std::lock_guard lock(_mutex);
    std::map<std::string, int32_t> counts;
    for (const auto* rooms : {&_plays, &_games})
        for (const auto& [id, room] : *rooms) counts[room->Season().id] += static_cast<int32_t>(room->Accounts().size());
    return counts;
}

void GameHub::OnMatchTimer(const std::string& seasonId, uint64_t generation) {
    auto it = _forming.find(seasonId);
    // The table may have filled, emptied or been followed by a newer one since the timer was set;
    // the generation tells these cases apart.
    if (it == _forming.end() || it->second.generation != generation || it->second.members.empty()) return;
    if (_config.botsFillSeats) return FormTable(seasonId, true);
    // The members are moved out before the erase, which destroys the table together with its
    // timer.
    std::vector<Waiting> members = std::move(it->second.members);
    _forming.erase(it);
    for (const Waiting& member : members) {
        {
            std::lock_guard lock(_mutex);
            // The wait is cleared before the player is told, so a join sent in answer to the
            // timeout is not refused as a second one.
            _accounts[member.account].matchingSeason.clear();
            _online[seasonId]--;
        }
        NMatchTimeout timeout;
        timeout.season = member.joinedAs;
        SendTo(member.account, std::make_shared<const std::vector<uint8_t>>(
                                   wire::EncodeFrame("match-timeout", Message::Type::N_MATCH_TIMEOUT, timeout)));
    }
}

// Ends the account's wait, if there is one; for an account that is not waiting it does nothing, so
// a socket's close can call it without asking first. Must run on the match strand.
void GameHub::Leave(int64_t account) {
    std::string seasonId;
    {
        std::lock_guard lock(_mutex);
        auto it = _accounts.find(account);
        if (it == _accounts.end() || it->second.matchingSeason.empty()) return;
        // The local record goes first and stays cleared even if the cluster's queue then cannot be
        // reached.
        seasonId = std::exchange(it->second.matchingSeason, std::string());
        _online[seasonId]--;
    }
    if (_cluster) {
        try {
            _cluster->Leave(seasonId, account);
        } catch (const std::exception& e) {
            Logger().error("account {} leaving the queue of {}: {}", account, seasonId, e.what());
        }
        return;
    }
    auto table = _forming.find(seasonId);
    if (table == _forming.end()) return;
    auto& members = table->second.members;
    std::erase_if(members, [account](const Waiting& w) { return w.account == account; });
    // Erasing the empty table also cancels its timer, so the next player to join starts with a
    // full wait.
    if (members.empty()) _forming.erase(table);
}

void GameHub::FormTable(const std::string& seasonId, bool fillWithBots) {
    auto it = _forming.find(seasonId);
    if (it == _forming.end()) return;
    // Moved out and erased before the seating, so the next join of this season opens a new table.
    std::vector<Waiting> members = std::move(it->second.members);
    _forming.erase(it);
    if (!fillWithBots && members.size() < 4) return;
    SeatTable(*_config.FindSeason(seasonId), RandomHex(12), members);
}

// Turns the waiting members into a running room: fills the free seats with computers, builds the
// room, enters it in the hub's maps, opens it and then tells each player. Members may have their
// sockets on any node; the room runs on this one.
void GameHub::SeatTable(const SeasonConfig& season, const std::string& playId, const std::vector<Waiting>& members) {
    const std::string& seasonId = season.id;
    std::array<SeatPlayer, 4> seats;
    std::array<bool, 4> taken{};
    for (const Waiting& member : members) {
        // The inverse of SeatOrder: the first seat becomes index 0, the fourth index 3.
        int index = static_cast<int>(member.seat) - 1;
        seats[index] = PlayerOf(member.account, season.propType);
        seats[index].joinedAs = member.joinedAs;
        taken[index] = true;
    }
    for (int i = 0; i < 4; ++i) {
        if (taken[i]) continue;
        uint64_t number = ++_botCounter;
        // A computer has no row in the store, so its balance is worked out from the season: with a
        // minimum of 1000 and a cardinal of 10 it is the larger of 4000 and 20000, so 20000.
        SeatPlayer bot;
        bot.user.id = "bot-" + std::to_string(number);
        // Odd numbers are men and even ones women; ComputerName counts on this alternation.
        bot.user.gender = number % 2 ? UserGender::Man : UserGender::Woman;
        bot.user.nickname = ComputerName(number, bot.user.gender);
        bot.user.avatar = "";
        // Enough for a long game at this season's stakes.
        bot.balance = std::max<int64_t>(season.balanceMin * 4, static_cast<int64_t>(season.cardinal) * 2000);
        seats[i] = bot;
    }
    // The game runs on the loop of its first player's socket: with one human, the whole game stays
    // on one thread.
    net::io_context* loop = &_io;
    {
        std::lock_guard lock(_mutex);
        for (const Waiting& member : members)
            if (auto it = _accounts.find(member.account); it != _accounts.end() && it->second.socket) {
                // The first member with a socket on this node decides. If none has one here, the
                // hub's own loop stays.
                loop = &it->second.socket->Loop();
                break;
            }
    }
    auto room = std::make_shared<GameRoom>(*loop, _storeExecutor, *this, _store, _config, season, playId, seats, NextSeed());
    NMatchSuccess success;
    success.playId = playId;
    success.players.emplace();
    // All four seats are listed, computers included, so each client can draw the whole table.
    for (int i = 0; i < 4; ++i) {
        Player player;
        player.user = seats[i].user;
        player.seat = SeatOrder[i];
        player.balance = DisplayBalance(seats[i].balance);
        success.players->push_back(player);
    }
    scmj::Season info;
    info.id = season.id;
    info.rule = season.rule;
    info.name = season.name;
    info.level = season.level;
    success.seasonInfo = info;
    // Each player hears of the match under the name its join used.
    std::map<std::string, Frame> frames;
    for (const Waiting& member : members) {
        // One frame is encoded per name and then shared: members who joined as "a", "a", "b" and
        // "a" need two frames, not four.
        Frame& frame = frames[member.joinedAs];
        if (frame) continue;
        success.season = member.joinedAs;
        frame = std::make_shared<const std::vector<uint8_t>>(wire::EncodeFrame("match-success", Message::Type::N_MATCH_SUCCESS, success));
    }
    {
        // Room, seats and routes are entered in one step and before the room opens, so whatever
        // the room or a player does next already finds them.
        std::lock_guard lock(_mutex);
        _plays[playId] = room;
        for (const Waiting& member : members) {
            AccountState& state = _accounts[member.account];
            // A member who waited on another node has no season recorded here, so nothing is taken
            // off. That node lowers its own count when Seated arrives.
            if (!state.matchingSeason.empty()) _online[seasonId]--;
            state.matchingSeason.clear();
            state.room = room;
            if (_cluster && !member.node.empty() && member.node != _cluster->Node()) _routes[member.account] = member.node;
        }
    }
    Logger().info("table {} formed in season {} with {} players", playId, seasonId, members.size());
    room->Open();
    for (const Waiting& member : members) {
        // Players on other nodes learn where their game runs before its first frame.
        if (_cluster && !member.node.empty() && member.node != _cluster->Node())
            Remote(member.node, ClusterMessage::Kind::Seated, member.account, playId);
        SendTo(member.account, frames[member.joinedAs]);
    }
}

// Sends to the socket on this node if there is one, otherwise along the route to the node that has
// it.
void GameHub::SendTo(int64_t account, Frame frame) {
    std::shared_ptr<SocketConnection> socket;
    std::string node;
    {
        std::lock_guard lock(_mutex);
        auto it = _accounts.find(account);
        if (it != _accounts.end()) socket = it->second.socket;
        if (!socket && _cluster)
            if (auto route = _routes.find(account); route != _routes.end()) node = route->second;
    }
    if (!node.empty()) {
        _counters.framesOut++;
        // The bytes are copied, because a frame is shared and read-only and the same one may go to
        // several players.
        return Remote(node, ClusterMessage::Kind::Frame, account, {}, {}, std::vector<uint8_t>(frame->begin(), frame->end()));
    }
    // The player has no socket on any node known here, and the frame is dropped.
    if (!socket) return;
    _counters.framesOut++;
    socket->Send(std::move(frame));
}

// Closes a socket held by this node and tells whether there was one. A player whose socket is on
// another node gives false.
bool GameHub::DropSocket(int64_t account) {
    std::shared_ptr<SocketConnection> socket;
    {
        std::lock_guard lock(_mutex);
        auto it = _accounts.find(account);
        if (it != _accounts.end()) socket = it->second.socket;
    }
    if (!socket) return false;
    Logger().info("socket {} of account {} dropped by the operator", socket->Id(), account);
    socket->Close();
    return true;
}

bool GameHub::Connected(int64_t account) {
    std::lock_guard lock(_mutex);
    auto it = _accounts.find(account);
    // A route counts as a connection: it is entered when another node holds the player's socket
    // and removed when that socket or its node is gone.
    return (it != _accounts.end() && it->second.socket != nullptr) || (_cluster && _routes.contains(account));
}

void GameHub::RoomStarted(const std::shared_ptr<GameRoom>& room, const std::string& gameId) {
    {
        std::lock_guard lock(_mutex);
        // The room changes lists under one lock, so a count taken at any moment sees it exactly
        // once, and a shutdown does not miss it.
        _games[gameId] = room;
        _plays.erase(room->PlayId());
        _counters.gamesStarted++;
    }
    if (!_cluster) return;
    // The hall's resume on any node finds the game from now on.
    auto info = room->Info();
    // Redis is asked from the match strand, not from the room's call. The start time is taken now,
    // and is 0 if the room has no info to give.
    net::post(_matchStrand, [this, room, gameId, startedAt = info ? info->startAt : 0] {
        for (int64_t account : room->Accounts()) {
            try {
                // Recorded for each player separately, so a failure for one does not keep the
                // others from being found.
                _cluster->GameStarted(account, room->PlayId(), gameId, startedAt);
            } catch (const std::exception& e) {
                Logger().error("game {}: recording the seat of account {}: {}", gameId, account, e.what());
            }
        }
    });
}

// Takes a finished or abandoned room out of the hub and frees its players, first here and then in
// the cluster. The routes go last, since the room's closing frames still need them.
void GameHub::RoomClosed(const std::shared_ptr<GameRoom>& room) {
    // A lock that can be released early: the cluster call below must not hold up the whole hub.
    std::unique_lock lock(_mutex);
    _plays.erase(room->PlayId());
    for (auto it = _games.begin(); it != _games.end();) {
        if (it->second == room) {
            it = _games.erase(it);
            // Counts games that had started. A table abandoned before its game was in `_plays`
            // alone and does not count as finished.
            _counters.gamesFinished++;
        } else {
            ++it;
        }
    }
    for (int64_t account : room->Accounts()) {
        auto it = _accounts.find(account);
        if (it != _accounts.end() && it->second.room == room) {
            it->second.room.reset();
            // An account with no socket, wait or room holds nothing worth keeping, and dropping it
            // stops the map from growing with each player ever seen.
            if (!it->second.socket && it->second.matchingSeason.empty()) _accounts.erase(it);
        }
    }
    if (!_cluster) return;
    // The players are free everywhere before they hear of the game's end, so a join right after
    // it is taken on any node.
    for (int64_t account : room->Accounts())
        if (auto route = _routes.find(account); route != _routes.end())
            Remote(route->second, ClusterMessage::Kind::Unseated, account, room->PlayId());
    lock.unlock();
    try {
        _cluster->Unseat(room->Accounts(), room->PlayId());
    } catch (const std::exception& e) {
        Logger().error("freeing the seats of table {}: {}", room->PlayId(), e.what());
    }
    // The room's last frames (the game over) still go to the players elsewhere.
    net::post(room->Executor(), [this, room] {
        std::lock_guard lock(_mutex);
        for (int64_t account : room->Accounts()) {
            auto route = _routes.find(account);
            if (route == _routes.end()) continue;
            // A player who already sits at a new table here keeps the route, which now serves that
            // table.
            if (auto it = _accounts.find(account); it != _accounts.end() && it->second.room && it->second.room != room) continue;
            _routes.erase(route);
        }
    });
}

// Adds up those waiting and those at tables. With a cluster the numbers span all live nodes; if it
// cannot be asked, the count falls back to this node's own players.
int32_t GameHub::Online(const std::string& seasonId) {
    if (_cluster) {
        try {
            return _cluster->Waiting(seasonId) + _cluster->Playing(seasonId);
        } catch (const std::exception& e) {
            Logger().error("the online count of {}: {}", seasonId, e.what());
        }
    }
    std::lock_guard lock(_mutex);
    int32_t count = 0;
    if (auto it = _online.find(seasonId); it != _online.end()) count += it->second;
    // Waiting, then at a table from the match to the game over.
    for (const auto* rooms : {&_plays, &_games})
        for (const auto& [id, room] : *rooms)
            if (room->Season().id == seasonId) count += static_cast<int32_t>(room->Accounts().size());
    return count;
}

std::vector<GamePlayingInfo> GameHub::Playing(int64_t account) {
    std::vector<GamePlayingInfo> list;
    // A room on this node settles the matter: if it has no info yet, the list stays empty and the
    // cluster is not asked.
    if (auto room = RoomOf(account)) {
        if (auto info = room->Info()) list.push_back(*info);
    } else if (auto seat = RemoteSeat(account)) {
        list.push_back(seat->first);
    }
    return list;
}

// Describes a game on another node from the cluster's seat record and this node's own season
// settings, without asking that node. Absent also when the lookup fails.
std::optional<std::pair<GamePlayingInfo, SeatRecord>> GameHub::RemoteSeat(int64_t account) {
    if (!_cluster) return std::nullopt;
    std::optional<SeatRecord> seat;
    try {
        seat = _cluster->SeatOf(account);
    } catch (const std::exception& e) {
        Logger().error("the seat of account {}: {}", account, e.what());
    }
    // The game id is empty until RoomStarted has recorded it, so a table that is still waiting for
    // its players is not reported as a game.
    if (!seat || seat->game.empty() || seat->node == _cluster->Node()) return std::nullopt;
    // The other node's season may be missing from this node's settings; without it the rule and
    // level cannot be told.
    const SeasonConfig* season = _config.FindSeason(seat->season);
    if (!season) return std::nullopt;
    GamePlayingInfo info;
    info.gameId = seat->game;
    info.seasonId = season->id;
    info.seasonRule = season->rule;
    info.seasonLevel = season->level;
    info.startAt = seat->startedAt;
    return std::make_pair(info, *seat);
}

std::optional<GamePlayingInfo> GameHub::Resume(int64_t account) {
    auto room = RoomOf(account);
    if (!room) {
        // A game on another node: it pushes the resume to wherever the player's socket is.
        auto remote = RemoteSeat(account);
        if (!remote) return std::nullopt;
        const SeatRecord& seat = remote->second;
        bool here = false;
        {
            std::lock_guard lock(_mutex);
            auto it = _accounts.find(account);
            if (it != _accounts.end() && it->second.socket) {
                // The record in the cluster is newer than what this node may remember, so the tie
                // to the game is set anew before any message is sent.
                here = true;
                it->second.remoteNode = seat.node;
                it->second.remotePlay = seat.play;
            }
        }
        // Connected has to go first: the game's node accepts a Resume from the node in its route
        // alone, and this message sets the route. Messages to a node keep their order.
        if (here) Remote(seat.node, ClusterMessage::Kind::Connected, account, seat.play);
        Remote(seat.node, ClusterMessage::Kind::Resume, account, seat.play);
        return remote->first;
    }
    auto info = room->Info();
    // Without info there is nothing to resume, and the room is left undisturbed.
    if (!info) return std::nullopt;
    room->Resume(account);
    return info;
}

std::optional<std::vector<uint8_t>> GameHub::AskGameNode(int64_t account, const std::string& gameId,
                                                         const GameQuestion& question) {
    auto remote = RemoteSeat(account);
    // The player may be in a different game by now, and a question about the earlier one must not
    // reach it.
    if (!remote || remote->first.gameId != gameId) return std::nullopt;
    ClusterMessage ask;
    ask.account = account;
    // For a question this field holds the game id, not the play id. AnswerAsk compares it with the
    // game of the player's room.
    ask.play = gameId;
    ask.bytes = Encode(question);
    // Blocks the calling thread until the answer comes, for three seconds at most.
    auto answer = _cluster->Ask(remote->second.node, std::move(ask), std::chrono::milliseconds(3000));
    if (!answer) Logger().warn("node {} did not answer about game {}", remote->second.node, gameId);
    return answer;
}

void GameHub::AnswerAsk(ClusterMessage question) {
    // Store work follows (a revive moves money): off the link's receiving thread.
    net::post(_io, [this, question = std::move(question)] {
        auto asked = DecodeQuestion(question.bytes);
        // No reply is sent, so the asking node runs into its timeout and treats the question as
        // unanswered.
        if (!asked) {
            Logger().warn("an undecodable question from node {}", question.from);
            return;
        }
        auto room = RoomOf(question.account);
        auto info = room ? room->Info() : std::nullopt;
        // Only about a game this node runs for that player.
        const bool here = info && info->gameId == question.play;
        std::vector<uint8_t> answer;
        if (const auto* bankruptcy = std::get_if<BankruptcyQuestion>(&*asked)) {
            // An answer without a need says that the player is not bankrupt in that game, or that
            // no such game runs here for that player.
            BankruptcyAnswer reply;
            if (here)
                if (auto need = room->Bankruptcy(question.account, bankruptcy->turn))
                    reply.need = BankruptcyAnswer::Need{need->prop, need->owed, need->turn};
            answer = Encode(reply);
        } else if (const auto* revive = std::get_if<ReviveQuestion>(&*asked)) {
            // When the game is not here the refusal is sent as a proper answer, so the asking node
            // need not wait for its timeout.
            answer = Encode(ReviveAnswer{here ? room->ReviveDone(question.account, revive->turn) : codes::NotBankrupt});
        }
        ClusterMessage reply;
        reply.kind = ClusterMessage::Kind::Answer;
        reply.account = question.account;
        reply.play = question.play;
        // The question's own number goes back, by which the asking node finds who is waiting for
        // it.
        reply.seq = question.seq;
        reply.bytes = std::move(answer);
        _cluster->Post(question.from, std::move(reply));
    });
}

std::optional<ReviveNeed> GameHub::Bankruptcy(int64_t account, const std::string& gameId, int32_t turn) {
    auto room = RoomOf(account);
    if (!room && _cluster) {
        auto answer = AskGameNode(account, gameId, BankruptcyQuestion{turn});
        auto bankruptcy = answer ? DecodeBankruptcyAnswer(*answer) : std::nullopt;
        // No answer, an unreadable one and one without a need all look the same to the caller:
        // there is nothing to pay.
        if (!bankruptcy || !bankruptcy->need) return std::nullopt;
        return ReviveNeed{bankruptcy->need->prop, bankruptcy->need->owed, bankruptcy->need->turn};
    }
    if (!room) return std::nullopt;
    auto info = room->Info();
    // Guards against a question about an earlier game of the same player.
    if (!info || info->gameId != gameId) return std::nullopt;
    return room->Bankruptcy(account, turn);
}

int32_t GameHub::ReviveDone(int64_t account, const std::string& gameId, int32_t turn) {
    auto room = RoomOf(account);
    if (!room && _cluster) {
        auto answer = AskGameNode(account, gameId, ReviveQuestion{turn});
        auto revive = answer ? DecodeReviveAnswer(*answer) : std::nullopt;
        // No answer leaves the outcome open, since the other node may have done the revive all the
        // same. It is therefore reported as a server error and not as a refusal.
        return revive ? revive->code : codes::ServerError;
    }
    // Here it is certain that the player is in no game, which makes a plain refusal the right
    // answer.
    if (!room) return codes::NotBankrupt;
    auto info = room->Info();
    if (!info || info->gameId != gameId) return codes::NotBankrupt;
    return room->ReviveDone(account, turn);
}

// Stops taking new work, lets each game settle, then stops the journal and closes the sockets
// last.
void GameHub::Shutdown() {
    std::vector<std::shared_ptr<GameRoom>> rooms;
    std::vector<std::shared_ptr<SocketConnection>> sockets;
    {
        std::lock_guard lock(_mutex);
        // Set under the lock in which rooms and sockets are listed, so a socket or join that comes
        // later sees the flag and turns back.
        _stopping = true;
        for (auto& [id, room] : _games) rooms.push_back(room);
        for (auto& [id, room] : _plays) rooms.push_back(room);
        for (auto& [account, state] : _accounts)
            if (state.socket) sockets.push_back(state.socket);
    }
    std::vector<std::future<void>> saved;
    for (auto& room : rooms) {
        // Shared with the callback, because a room may finish after the wait below has given up,
        // and the promise must still exist then.
        auto promise = std::make_shared<std::promise<void>>();
        saved.push_back(promise->get_future());
        room->Abandon([promise] { promise->set_value(); });
    }
    // All rooms were told to stop beforehand, so they settle side by side. The five seconds apply
    // to each room in turn, and a room that takes longer is left behind.
    for (auto& future : saved) future.wait_for(std::chrono::seconds(5));
    // What still waits for the database stays in the journal's file for the next start.
    _journal.Stop();
    for (auto& socket : sockets) socket->Close();
}

}  // namespace scmj::server
