#include "ClusterLink.h"

#include <cstring>

#include "Secrets.h"
#include "ServerLog.h"
#include "Store.h"
#include "detail/Backoff.h"
#include "detail/Redis.h"

#include <fmt/format.h>

namespace scmj::server {

using detail::RedisConnection;
using detail::RedisError;
using detail::RedisReply;

namespace {

// The functions the seating scripts share. seat: seats one member ("account|node|joined as") of a
// table formed on `node`: the account leaves the queue and its seat names the game's node, so
// resumes and routes find it from any node. take: empties a forming table, seating its members
// when `seated`, else sending them back to the hall; {seat, member}* of those it held.
constexpr const char* SeatFunction = R"(
local function account_of(member)
  return string.sub(member, 1, string.find(member, '|', 1, true) - 1)
end
local function seat(prefix, member, s, node, play, season)
  local account = account_of(member)
  redis.call('DEL', prefix .. 'matching:' .. account)
  redis.call('HSET', prefix .. 'seat:' .. account, 'node', node, 'play', play, 'season', season, 'seat', s)
  redis.call('SADD', prefix .. 'node-seats:' .. node, account)
end
local function take(prefix, forming, seated, node, play, season)
  local taken = {}
  for s = 1, 4 do
    local member = redis.call('HGET', forming, s)
    if member then
      redis.call('HDEL', forming, s)
      if seated then
        seat(prefix, member, s, node, play, season)
      else
        redis.call('DEL', prefix .. 'matching:' .. account_of(member))
      end
      table.insert(taken, s)
      table.insert(taken, member)
    end
  end
  return taken
end
)";

// KEYS[1] the season's forming table; ARGV prefix, account, node, season, play id, joined as.
// Answers {-1} seated, {-2} waiting already, else {seat, generation, waited ms[, seat, member]*4}.
constexpr const char* JoinScript = R"(
local prefix, account, node, season, play = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5]
if redis.call('EXISTS', prefix .. 'seat:' .. account) == 1 then return {-1} end
if redis.call('EXISTS', prefix .. 'matching:' .. account) == 1 then return {-2} end
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local free, count = nil, 0
for s = 1, 4 do
  if redis.call('HEXISTS', KEYS[1], s) == 1 then count = count + 1 elseif not free then free = s end
end
if count == 0 then
  redis.call('HINCRBY', KEYS[1], 'gen', 1)
  redis.call('HSET', KEYS[1], 'since', now)
end
redis.call('HSET', KEYS[1], free, account .. '|' .. node .. '|' .. ARGV[6])
redis.call('SET', prefix .. 'matching:' .. account, season)
local result = {free, tonumber(redis.call('HGET', KEYS[1], 'gen')), now - tonumber(redis.call('HGET', KEYS[1], 'since'))}
if count == 3 then
  for _, value in ipairs(take(prefix, KEYS[1], true, node, play, season)) do table.insert(result, value) end
end
return result
)";

// KEYS[1] the forming table; ARGV prefix, account.
constexpr const char* LeaveScript = R"(
redis.call('DEL', ARGV[1] .. 'matching:' .. ARGV[2])
for s = 1, 4 do
  local member = redis.call('HGET', KEYS[1], s)
  if member and string.sub(member, 1, #ARGV[2] + 1) == ARGV[2] .. '|' then redis.call('HDEL', KEYS[1], s) end
end
return 1
)";

// KEYS[1] the forming table; ARGV prefix, generation, node, season, play id, "1" to seat them.
constexpr const char* TakeScript = R"(
if redis.call('HGET', KEYS[1], 'gen') ~= ARGV[2] then return {} end
return take(ARGV[1], KEYS[1], ARGV[6] == '1', ARGV[3], ARGV[5], ARGV[4])
)";

// KEYS[1] the seat; ARGV prefix. Answers {} unless the seat's node is alive.
constexpr const char* SeatOfScript = R"(
local seat = redis.call('HGETALL', KEYS[1])
if #seat == 0 then return {} end
local fields = {}
for i = 1, #seat, 2 do fields[seat[i]] = seat[i + 1] end
if redis.call('EXISTS', ARGV[1] .. 'alive:' .. fields['node']) == 0 then return {} end
return {fields['node'], fields['play'], fields['season'], fields['game'] or '', fields['started'] or '0'}
)";

// KEYS[1] the account's socket counter, KEYS[2] its socket's node; ARGV node, lifetime ms.
// Answers {registration, node before or ''}.
constexpr const char* SocketScript = R"(
local registration = redis.call('INCR', KEYS[1])
redis.call('PEXPIRE', KEYS[1], ARGV[2])
local before = redis.call('GET', KEYS[2]) or ''
redis.call('SET', KEYS[2], ARGV[1], 'PX', ARGV[2])
return {registration, before}
)";

// KEYS[1] the seat; ARGV play id, game id, start.
constexpr const char* StartedScript = R"(
if redis.call('HGET', KEYS[1], 'play') == ARGV[1] then redis.call('HSET', KEYS[1], 'game', ARGV[2], 'started', ARGV[3]) end
return 1
)";

// KEYS[1] the seat; ARGV prefix, play id, node, account.
constexpr const char* UnseatScript = R"(
if redis.call('HGET', KEYS[1], 'play') == ARGV[2] then redis.call('DEL', KEYS[1]) end
redis.call('SREM', ARGV[1] .. 'node-seats:' .. ARGV[3], ARGV[4])
return 1
)";

// KEYS[1] the node's liveness key; ARGV instance, ttl. 1 kept, 0 lost and taken again, -1 the
// name belongs to another instance.
constexpr const char* HeartbeatScript = R"(
local current = redis.call('GET', KEYS[1])
if current == ARGV[1] then
  redis.call('PEXPIRE', KEYS[1], ARGV[2])
  return 1
end
if not current then
  redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
  return 0
end
return -1
)";

// ARGV prefix, node, then the season ids. Clears the node's seats, waiting players and counts.
constexpr const char* ForgetScript = R"(
local prefix, node = ARGV[1], ARGV[2]
local accounts = redis.call('SMEMBERS', prefix .. 'node-seats:' .. node)
for _, account in ipairs(accounts) do
  local key = prefix .. 'seat:' .. account
  if redis.call('HGET', key, 'node') == node then redis.call('DEL', key) end
end
redis.call('DEL', prefix .. 'node-seats:' .. node, prefix .. 'playing:' .. node)
for i = 3, #ARGV do
  local forming = prefix .. 'forming:' .. ARGV[i]
  for s = 1, 4 do
    local member = redis.call('HGET', forming, s)
    if member and string.find(member, '|' .. node .. '|', 1, true) then
      redis.call('HDEL', forming, s)
      redis.call('DEL', prefix .. 'matching:' .. string.sub(member, 1, string.find(member, '|', 1, true) - 1))
    end
  end
end
return #accounts
)";

// ARGV prefix, season.
constexpr const char* PlayingScript = R"(
local total = 0
for _, node in ipairs(redis.call('SMEMBERS', ARGV[1] .. 'nodes')) do
  if redis.call('EXISTS', ARGV[1] .. 'alive:' .. node) == 1 then
    total = total + tonumber(redis.call('HGET', ARGV[1] .. 'playing:' .. node, ARGV[2]) or '0')
  end
end
return total
)";

// KEYS the counted keys; ARGV window ms, mode ("take" or "remove"), the event's id, then each
// key's limit. Each key is a sorted set of event ids scored by their time. "take" answers the wait
// in ms until every key is below its limit and counts the event only when that wait is 0;
// "remove" uncounts the event.
constexpr const char* WindowScript = R"(
local window, mode = tonumber(ARGV[1]), ARGV[2]
if mode == 'remove' then
  for _, key in ipairs(KEYS) do redis.call('ZREM', key, ARGV[3]) end
  return 0
end
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local wait = 0
for i, key in ipairs(KEYS) do
  redis.call('ZREMRANGEBYSCORE', key, '-inf', now - window)
  local limit = tonumber(ARGV[3 + i])
  local count = redis.call('ZCARD', key)
  if count >= limit then
    local oldest = redis.call('ZRANGE', key, count - limit, count - limit, 'WITHSCORES')
    wait = math.max(wait, tonumber(oldest[2]) + window - now)
  end
end
if wait == 0 then
  for _, key in ipairs(KEYS) do
    redis.call('ZADD', key, now, ARGV[3])
    redis.call('PEXPIRE', key, window)
  end
end
return wait
)";

void PutText(std::string& out, const std::string& text) {
    const auto size = static_cast<uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF));
    out.push_back(static_cast<char>(size >> 8));
    out.push_back(static_cast<char>(size & 0xFF));
    out.append(text, 0, size);
}

bool TakeText(const std::string& in, std::size_t& at, std::string& text) {
    if (at + 2 > in.size()) return false;
    const std::size_t size = (static_cast<uint8_t>(in[at]) << 8) | static_cast<uint8_t>(in[at + 1]);
    at += 2;
    if (at + size > in.size()) return false;
    text = in.substr(at, size);
    at += size;
    return true;
}

std::vector<QueueMember> Members(const RedisReply& reply, std::size_t from) {
    std::vector<QueueMember> members;
    for (std::size_t i = from; i + 1 < reply.elements.size(); i += 2) {
        const std::string& member = reply.elements[i + 1].text;
        const std::size_t bar = member.find('|');
        const std::size_t second = member.find('|', bar + 1);
        if (bar == std::string::npos || second == std::string::npos) continue;
        members.push_back({static_cast<int32_t>(reply.elements[i].Int()), std::stoll(member.substr(0, bar)),
                           member.substr(bar + 1, second - bar - 1), member.substr(second + 1)});
    }
    return members;
}

bool ValidNodeName(const std::string& node) {
    if (node.empty()) return false;
    for (char c : node)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

}  // namespace

std::string ClusterMessage::Encode() const {
    std::string out;
    out.reserve(32 + from.size() + play.size() + seq.size() + bytes.size());
    out.push_back(static_cast<char>(kind));
    PutText(out, from);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((static_cast<uint64_t>(account) >> shift) & 0xFF));
    PutText(out, play);
    PutText(out, seq);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return out;
}

std::optional<ClusterMessage> ClusterMessage::Decode(const std::string& in) {
    ClusterMessage message;
    if (in.empty()) return std::nullopt;
    const auto kind = static_cast<uint8_t>(in[0]);
    if (kind < static_cast<uint8_t>(Kind::Frame) || kind > static_cast<uint8_t>(Kind::Replaced)) return std::nullopt;
    message.kind = static_cast<Kind>(kind);
    std::size_t at = 1;
    if (!TakeText(in, at, message.from) || at + 8 > in.size()) return std::nullopt;
    uint64_t account = 0;
    for (int i = 0; i < 8; ++i) account = (account << 8) | static_cast<uint8_t>(in[at++]);
    message.account = static_cast<int64_t>(account);
    if (!TakeText(in, at, message.play) || !TakeText(in, at, message.seq)) return std::nullopt;
    message.bytes.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    return message;
}

ClusterLink::ClusterLink(const ServerConfig& config, Store& store)
    : _config(config), _store(store), _node(config.node), _prefix("scmj:"), _instance(RandomHex(8)), _ttl(config.nodeTimeout) {
    if (!ValidNodeName(_node)) throw std::invalid_argument("a node's name is letters, digits, '-', '_' and '.'");
    const detail::RedisAddress address = detail::ParseRedisUrl(config.redis);
    _command = std::make_unique<RedisConnection>(address, CommandTimeout());
    _publisher = std::make_unique<RedisConnection>(address, CommandTimeout());
    _subscriber = std::make_unique<RedisConnection>(address, CommandTimeout());
    RedisReply claimed =
        _command->Run({"SET", Key("alive:" + _node), _instance, "NX", "PX", std::to_string(_ttl.count())});
    // A key left by a process that is gone (its lease in the database ran out or was given back
    // at its stop) does not keep the name.
    if (claimed.IsNil() && !_store.LeaseHeld(_node))
        claimed = _command->Run({"SET", Key("alive:" + _node), _instance, "PX", std::to_string(_ttl.count())});
    if (claimed.IsNil())
        throw std::runtime_error("a node named " + _node + " is running already (give each node its own --node)");
    // The lease in the database, under a new epoch: an earlier run under this name is fenced.
    _epoch = _store.RenewLease(0, _ttl.count()).epoch;
    // What an earlier run under this name left behind; its games were settled from the store.
    Forget(_node);
    _command->Run({"SADD", Key("nodes"), _node});
}

ClusterLink::~ClusterLink() { Stop(); }

RedisConnection& ClusterLink::Command() { return *_command; }

std::chrono::milliseconds ClusterLink::CommandTimeout() const {
    // Redis decides no node's liveness (the lease in the database does), so the limit only bounds
    // how long a caller waits on a stalled Redis.
    return std::clamp(_ttl / 2, std::chrono::milliseconds(100), std::chrono::milliseconds(2000));
}

std::vector<std::string> ClusterLink::SeatingScript(const char* body) const { return {"EVAL", std::string(SeatFunction) + body}; }

void ClusterLink::Start(std::function<void(ClusterMessage)> onMessage, std::function<void(const std::string&)> onNodeGone,
                        std::function<std::map<std::string, int32_t>()> playing, std::function<void()> onLost) {
    _onLost = std::move(onLost);
    _onMessage = std::move(onMessage);
    _onNodeGone = std::move(onNodeGone);
    _playing = std::move(playing);
    // Subscribed before Start returns, so no message sent after it is missed.
    _subscriber->Send({"SUBSCRIBE", Key("to:" + _node), Key("gone")});
    for (int confirmed = 0; confirmed < 2; ++confirmed) _subscriber->Receive();
    _subscriber->WaitForever();
    _receiveThread = std::thread([this] { Receive(); });
    _publishThread = std::thread([this] { PublishLoop(); });
    _heartbeatThread = std::thread([this] { Heartbeat(); });
    _leaseThread = std::thread([this] { RenewLease(); });
}

void ClusterLink::Stop() {
    if (_stopping.exchange(true)) return;
    {
        std::lock_guard lock(_heartbeatMutex);
    }
    _heartbeatWake.notify_all();
    if (_heartbeatThread.joinable()) _heartbeatThread.join();
    if (_leaseThread.joinable()) _leaseThread.join();
    {
        std::lock_guard lock(_publishMutex);
    }
    _publishReady.notify_all();
    // The queued messages leave before the node does.
    if (_publishThread.joinable()) _publishThread.join();
    {
        std::lock_guard lock(_subscriberMutex);
        _subscriber->Interrupt();
    }
    if (_receiveThread.joinable()) _receiveThread.join();
    {
        std::lock_guard lock(_askMutex);
    }
    _answered.notify_all();
    // Once more after a call that failed a moment ago: a Redis that just answered late is given
    // its time again before the node leaves without saying so.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            std::lock_guard lock(_commandMutex);
            Forget(_node);
            Command().Run({"SREM", Key("nodes"), _node});
            Command().Run({"DEL", Key("alive:" + _node)});
            Command().Run({"PUBLISH", Key("gone"), _node});
            break;
        } catch (const std::exception& e) {
            if (attempt == 1) Logger().warn("leaving the cluster: {}", e.what());
            else std::this_thread::sleep_for(CommandTimeout());
        }
    }
    try {
        _store.ReleaseLease(_epoch);
    } catch (const std::exception& e) {
        Logger().warn("leaving the cluster: the lease stays until it runs out: {}", e.what());
    }
}

void ClusterLink::Post(const std::string& node, ClusterMessage message) {
    message.from = _node;
    {
        std::lock_guard lock(_publishMutex);
        _outbox.emplace_back(Key("to:" + node), message.Encode());
    }
    _publishReady.notify_one();
}

std::optional<std::vector<uint8_t>> ClusterLink::Ask(const std::string& node, ClusterMessage question,
                                                     std::chrono::milliseconds timeout) {
    question.kind = ClusterMessage::Kind::Ask;
    std::unique_lock lock(_askMutex);
    question.seq = std::to_string(++_nextQuestion);
    const std::string number = question.seq;
    _answers[number];
    lock.unlock();
    Post(node, std::move(question));
    lock.lock();
    _answered.wait_for(lock, timeout, [&] { return _answers[number].has_value() || _stopping; });
    auto answer = std::move(_answers[number]);
    _answers.erase(number);
    return answer;
}

void ClusterLink::PublishLoop() {
    for (;;) {
        std::deque<std::pair<std::string, std::string>> batch;
        {
            std::unique_lock lock(_publishMutex);
            _publishReady.wait(lock, [this] { return !_outbox.empty() || _stopping; });
            if (_outbox.empty()) return;
            batch.swap(_outbox);
        }
        // Everything queued meanwhile goes in one round trip, in order.
        std::vector<std::vector<std::string>> commands;
        commands.reserve(batch.size());
        for (auto& [channel, payload] : batch) commands.push_back({"PUBLISH", std::move(channel), std::move(payload)});
        try {
            _publisher->RunAll(commands);
        } catch (const std::exception& e) {
            Logger().error("{} messages to other nodes lost: {}", commands.size(), e.what());
        }
    }
}

void ClusterLink::Receive() {
    const detail::RedisAddress address = detail::ParseRedisUrl(_config.redis);
    detail::Backoff resubscribe(std::chrono::milliseconds(200), std::chrono::seconds(2));
    while (!_stopping) {
        RedisReply reply;
        try {
            reply = _subscriber->Receive();
        } catch (const std::exception& e) {
            if (_stopping) return;
            _subscriptionOutage.Failed(fmt::format("the subscription to other nodes broke: {}", e.what()));
            {
                std::unique_lock wait(_heartbeatMutex);
                if (_heartbeatWake.wait_for(wait, resubscribe.Next(), [this] { return _stopping.load(); })) return;
            }
            try {
                auto fresh = std::make_unique<RedisConnection>(address, CommandTimeout());
                fresh->Send({"SUBSCRIBE", Key("to:" + _node), Key("gone")});
                for (int confirmed = 0; confirmed < 2; ++confirmed) fresh->Receive();
                fresh->WaitForever();
                std::lock_guard lock(_subscriberMutex);
                if (_stopping) return;
                _subscriber = std::move(fresh);
                resubscribe.Reset();
                _subscriptionOutage.Ended("subscribed to other nodes again");
            } catch (const std::exception& e) {
                _subscriptionOutage.Failed(fmt::format("the subscription to other nodes broke: {}", e.what()));
            }
            continue;
        }
        if (reply.type != RedisReply::Type::Array || reply.elements.size() != 3 || reply.elements[0].text != "message") continue;
        const std::string& channel = reply.elements[1].text;
        const std::string& payload = reply.elements[2].text;
        try {
            if (channel == Key("gone")) {
                if (payload != _node) _onNodeGone(payload);
            } else if (auto message = ClusterMessage::Decode(payload)) {
                if (message->kind == ClusterMessage::Kind::Answer) {
                    std::lock_guard lock(_askMutex);
                    // Only a question still waiting takes an answer.
                    if (auto it = _answers.find(message->seq); it != _answers.end()) it->second = std::move(message->bytes);
                    _answered.notify_all();
                } else {
                    _onMessage(std::move(*message));
                }
            } else {
                Logger().warn("undecodable message from another node");
            }
        } catch (const std::exception& e) {
            Logger().error("a message from another node: {}", e.what());
        }
    }
}

void ClusterLink::RenewLease() {
    // Its own thread: a Redis call that hangs until its timeout must not make the lease late.
    const auto period = std::max(_ttl / 4, std::chrono::milliseconds(10));
    std::unique_lock wait(_heartbeatMutex);
    while (!_heartbeatWake.wait_for(wait, period, [this] { return _stopping.load(); })) {
        // The lease in the database says whether this node still runs its games; Redis only says
        // where the others are, so an unreachable Redis ends no game.
        bool fenced = false;
        try {
            NodeLease lease = _store.RenewLease(_epoch, _ttl.count());
            if (!lease.held) {
                Logger().error("this node was taken for dead by the others (its lease ran out): its games end");
                fenced = true;
                _epoch = _store.RenewLease(0, _ttl.count()).epoch;
            }
            _leaseOutage.Ended("the node's lease is renewed in the database again");
        } catch (const std::exception& e) {
            _leaseOutage.Failed(fmt::format("the node's lease cannot be renewed in the database: {}", e.what()));
        }
        if (fenced) {
            wait.unlock();
            _onLost();
            wait.lock();
        }
    }
}

void ClusterLink::Heartbeat() {
    const auto period = std::max(_ttl / 4, std::chrono::milliseconds(10));
    std::unique_lock wait(_heartbeatMutex);
    while (!_heartbeatWake.wait_for(wait, period, [this] { return _stopping.load(); })) {
        std::vector<std::string> gone;
        try {
            std::lock_guard lock(_commandMutex);
            auto kept = Command().Run({"EVAL", HeartbeatScript, "1", Key("alive:" + _node), _instance, std::to_string(_ttl.count())});
            if (kept.Int() < 0) Logger().error("another process runs under this node's name {}", _node);
            // Listed again after a lapse, when another node may have struck this one off.
            std::vector<std::vector<std::string>> counts{{"SADD", Key("nodes"), _node}, {"DEL", Key("playing:" + _node)}};
            std::vector<std::string> set{"HSET", Key("playing:" + _node)};
            for (const auto& [season, count] : _playing()) {
                set.push_back(season);
                set.push_back(std::to_string(count));
            }
            if (set.size() > 2) counts.push_back(set);
            Command().RunAll(counts);
            RedisReply nodes = Command().Run({"SMEMBERS", Key("nodes")});
            for (const RedisReply& node : nodes.elements) {
                if (node.text == _node) continue;
                if (Command().Run({"EXISTS", Key("alive:" + node.text)}).Int() == 1) continue;
                // One node at a time looks at a silent one.
                auto claim = Command().Run({"SET", Key("settling:" + node.text), _node, "NX", "PX", "60000"});
                if (!claim.IsNil()) gone.push_back(node.text);
            }
            _redisOutage.Ended("Redis answers the heartbeat again");
        } catch (const std::exception& e) {
            _redisOutage.Failed(fmt::format("heartbeat: {}", e.what()));
        }
        for (const std::string& node : gone) Settle(node);
    }
}

void ClusterLink::Settle(const std::string& node) {
    try {
        // Silent in Redis is not yet dead: only a lease run out in the database, where the money
        // is, lets this node settle the other's games, and settling fences it.
        const std::optional<int> games = _store.SettleExpired(node);
        std::lock_guard lock(_commandMutex);
        if (!games) {
            Command().Run({"DEL", Key("settling:" + node)});
            return;
        }
        Logger().warn("node {} is gone: {} of its games were settled as abandoned", node, *games);
        Forget(node);
        Command().Run({"SREM", Key("nodes"), node});
        // Every node, this one too, hears of it on the broadcast.
        Command().Run({"PUBLISH", Key("gone"), node});
        Command().Run({"DEL", Key("settling:" + node)});
    } catch (const std::exception& e) {
        Logger().error("settling node {}: {}", node, e.what());
    }
}

void ClusterLink::Forget(const std::string& node) {
    std::vector<std::string> command{"EVAL", ForgetScript, "0", _prefix, node};
    for (const SeasonConfig& season : _config.seasons) command.push_back(season.id);
    Command().Run(command);
}

ClusterLink::JoinResult ClusterLink::Join(const std::string& season, int64_t account, const std::string& joinedAs,
                                          const std::string& play) {
    std::vector<std::string> command = SeatingScript(JoinScript);
    command.insert(command.end(), {"1", Key("forming:" + season), _prefix, std::to_string(account), _node, season, play, joinedAs});
    RedisReply reply;
    {
        std::lock_guard lock(_commandMutex);
        reply = Command().Run(command);
    }
    JoinResult result;
    result.seat = static_cast<int>(reply.elements.at(0).Int());
    if (result.seat < 0) return result;
    result.generation = static_cast<uint64_t>(reply.elements.at(1).Int());
    result.waited = std::chrono::milliseconds(reply.elements.at(2).Int());
    result.table = Members(reply, 3);
    return result;
}

void ClusterLink::Leave(const std::string& season, int64_t account) {
    std::lock_guard lock(_commandMutex);
    Command().Run({"EVAL", LeaveScript, "1", Key("forming:" + season), _prefix, std::to_string(account)});
}

std::vector<QueueMember> ClusterLink::TakeWaiting(const std::string& season, uint64_t generation, const std::string& play, bool seat) {
    std::vector<std::string> command = SeatingScript(TakeScript);
    command.insert(command.end(), {"1", Key("forming:" + season), _prefix, std::to_string(generation), _node, season, play,
                                   seat ? "1" : "0"});
    std::lock_guard lock(_commandMutex);
    return Members(Command().Run(command), 0);
}

int32_t ClusterLink::Waiting(const std::string& season) {
    std::lock_guard lock(_commandMutex);
    RedisReply reply = Command().Run({"HMGET", Key("forming:" + season), "1", "2", "3", "4"});
    int32_t count = 0;
    for (const RedisReply& member : reply.elements) count += member.IsNil() ? 0 : 1;
    return count;
}

int32_t ClusterLink::Playing(const std::string& season) {
    std::lock_guard lock(_commandMutex);
    return static_cast<int32_t>(Command().Run({"EVAL", PlayingScript, "0", _prefix, season}).Int());
}

std::pair<uint64_t, std::string> ClusterLink::SocketOpened(int64_t account) {
    const std::string id = std::to_string(account);
    // As long as a token lives: an account with no socket for that long has no older one open.
    const auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(_config.tokenLifetime).count();
    RedisReply reply;
    {
        std::lock_guard lock(_commandMutex);
        reply = Command().Run({"EVAL", SocketScript, "2", Key("socket-count:" + id), Key("socket:" + id), _node,
                               std::to_string(lifetime)});
    }
    std::string before = reply.elements.at(1).text;
    if (before == _node) before.clear();
    return {static_cast<uint64_t>(reply.elements.at(0).Int()), before};
}

std::optional<SeatRecord> ClusterLink::SeatOf(int64_t account) {
    RedisReply reply;
    {
        std::lock_guard lock(_commandMutex);
        reply = Command().Run({"EVAL", SeatOfScript, "1", Key("seat:" + std::to_string(account)), _prefix});
    }
    if (reply.elements.size() != 5) return std::nullopt;
    SeatRecord seat{reply.elements[0].text, reply.elements[1].text, reply.elements[2].text, reply.elements[3].text, 0};
    seat.startedAt = reply.elements[4].Int();
    return seat;
}

void ClusterLink::GameStarted(int64_t account, const std::string& play, const std::string& game, int64_t startedAt) {
    std::lock_guard lock(_commandMutex);
    Command().Run({"EVAL", StartedScript, "1", Key("seat:" + std::to_string(account)), play, game, std::to_string(startedAt)});
}

void ClusterLink::Unseat(const std::vector<int64_t>& accounts, const std::string& play) {
    std::vector<std::vector<std::string>> commands;
    for (int64_t account : accounts)
        commands.push_back(
            {"EVAL", UnseatScript, "1", Key("seat:" + std::to_string(account)), _prefix, play, _node, std::to_string(account)});
    std::lock_guard lock(_commandMutex);
    for (const RedisReply& reply : Command().RunAll(commands))
        if (reply.type == RedisReply::Type::Error) throw RedisError(reply.text);
}

std::chrono::milliseconds ClusterLink::Window(const std::vector<std::pair<std::string, int>>& limits,
                                              std::chrono::milliseconds window, const char* mode, const std::string& event) {
    std::vector<std::string> command{"EVAL", WindowScript, std::to_string(limits.size())};
    for (const auto& [key, limit] : limits) command.push_back(Key("window:" + key));
    command.insert(command.end(), {std::to_string(window.count()), mode, event});
    for (const auto& [key, limit] : limits) command.push_back(std::to_string(limit));
    std::lock_guard lock(_commandMutex);
    return std::chrono::milliseconds(Command().Run(command).Int());
}

std::chrono::milliseconds ClusterLink::Take(const std::vector<std::pair<std::string, int>>& limits,
                                            std::chrono::milliseconds window, std::string* event) {
    const std::string name = _instance + ":" + std::to_string(++_events);
    if (event) *event = name;
    return Window(limits, window, "take", name);
}

void ClusterLink::GiveBack(const std::vector<std::string>& keys, const std::string& event) {
    std::vector<std::pair<std::string, int>> limits;
    for (const std::string& key : keys) limits.emplace_back(key, 0);
    Window(limits, std::chrono::milliseconds(0), "remove", event);
}

}  // namespace scmj::server
