/*
 * Talks to Redis through hiredis over one blocking connection, and parses and masks the URLs that
 * name the server. ParseRedisUrl yields the address that Connect uses to open the socket, log in
 * and pick the database. Run and RunAll queue commands, read one reply for each and reconnect when
 * the connection is gone, while Send and Receive split writing from reading. A null context means
 * "not connected", and the time of the last failure makes RunAll refuse work for one timeout.
 * Replies are copied into RedisReply values, so no hiredis memory leaves these functions.
 */
#include "detail/Redis.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <charconv>

#include "detail/Url.h"

namespace scmj::server::detail {

namespace {

// The whole text must be a number within the inclusive range: for a port of 1 to 65535, "6379"
// passes, while "", "6379x" and "70000" throw.
int ParseNumber(std::string_view text, const char* what, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(std::string("the Redis URL has a bad ") + what);
    return value;
}

RedisReply Convert(const redisReply* reply) {
    RedisReply out;
    switch (reply->type) {
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = reply->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
        case REDIS_REPLY_ERROR:
            out.type = reply->type == REDIS_REPLY_STRING   ? RedisReply::Type::String
                       : reply->type == REDIS_REPLY_STATUS ? RedisReply::Type::Status
                                                           : RedisReply::Type::Error;
            // Copied by length, so zero bytes inside a value survive.
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            // Arrays may nest, so each element is converted the same way.
            for (std::size_t i = 0; i < reply->elements; ++i) out.elements.push_back(Convert(reply->element[i]));
            break;
        // Any other reply, nil among them, keeps the type and empty fields a RedisReply starts
        // with.
        default: break;
    }
    return out;
}

// Lets a unique_ptr own the untyped pointer redisGetReply hands out, so the reply is freed even
// when converting it or checking it throws.
struct ReplyDeleter {
    void operator()(void* reply) const { freeReplyObject(reply); }
};

}  // namespace

bool IsRedisUrl(std::string_view url) { return url.starts_with("redis://") || url.starts_with("unix://"); }

RedisAddress ParseRedisUrl(std::string_view url) {
    RedisAddress address;
    if (url.starts_with("unix://")) {
        std::string_view rest = url.substr(7);
        std::size_t question = rest.find('?');
        // Without a '?', the position is npos and substr takes the whole rest as the path.
        address.socketPath = std::string(rest.substr(0, question));
        if (address.socketPath.empty() || address.socketPath.front() != '/')
            throw std::invalid_argument("a unix:// Redis URL needs an absolute socket path");
        if (question != std::string_view::npos) {
            auto fields = ParseFields(rest.substr(question + 1));
            if (!fields) throw std::invalid_argument("the Redis URL has a malformed query");
            for (const auto& [name, value] : *fields) {
                if (name == "password") address.password = value;
                else if (name == "user") address.user = value;
                else if (name == "database") address.database = ParseNumber(value, "database", 0, 1 << 20);
                else throw std::invalid_argument("the Redis URL has an unknown parameter " + name);
            }
        }
        return address;
    }
    if (!url.starts_with("redis://")) throw std::invalid_argument("a Redis URL starts with redis:// or unix://");
    std::string_view rest = url.substr(8);
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos && slash + 1 < rest.size())
        address.database = ParseNumber(rest.substr(slash + 1), "database", 0, 1 << 20);
    // The last '@' ends the user part, so one inside a password does no harm: "u:a@b@h" splits
    // into "u:a@b" and host "h".
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        // The first colon splits user from password, so ":pw" gives an empty user and password
        // "pw". Decoding comes after the split, which lets an encoded colon belong to the user
        // name.
        std::size_t colon = userInfo.find(':');
        auto user = PercentDecode(userInfo.substr(0, colon));
        auto password = PercentDecode(colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1));
        if (!user || !password) throw std::invalid_argument("the Redis URL has a malformed user or password");
        address.user = *user;
        address.password = *password;
    }
    std::string_view host = authority;
    // A port follows the last colon, unless that colon is inside a bracketed IPv6 address.
    const std::size_t bracket = authority.rfind(']');
    // In "[::1]:6380" the last colon follows the bracket, giving port 6380; in "[::1]" it lies
    // inside, so the port keeps its default.
    if (std::size_t colon = authority.rfind(':');
        colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        address.port = ParseNumber(authority.substr(colon + 1), "port", 1, 65535);
    }
    // The connect call takes a bare address, so "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) throw std::invalid_argument("the Redis URL names no host");
    address.host = std::string(host);
    return address;
}

std::string MaskRedisUrl(std::string_view url) {
    std::string text(url);
    if (url.starts_with("redis://")) {
        std::size_t end = text.find('/', 8);
        std::size_t at = text.rfind('@', end);
        if (at != std::string::npos && at >= 8) {
            std::size_t colon = text.find(':', 8);
            if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
        }
    }
    if (std::size_t key = text.find("password="); key != std::string::npos) {
        std::size_t start = key + 9;
        std::size_t stop = text.find('&', start);
        text.replace(start, (stop == std::string::npos ? text.size() : stop) - start, "***");
    }
    return text;
}

// Redis returns stored numbers as strings, so "42" from a GET counts as well as an integer reply;
// nil, a status or "42x" throws.
int64_t RedisReply::Int() const {
    if (type == Type::Integer) return integer;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (type != Type::String || error != std::errc() || end != text.data() + text.size())
        throw RedisError("Redis answered no number");
    return value;
}

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : _address(std::move(address)), _timeout(timeout) {
    Connect();
}

RedisConnection::~RedisConnection() {
    if (_context) redisFree(_context);
}

void RedisConnection::Connect() {
    if (_context) redisFree(_context);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(_timeout).count();
    // timeval wants whole seconds and the remainder apart: 1500 ms becomes 1 s and 500000 µs.
    const timeval timeout{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    _context = _address.socketPath.empty() ? redisConnectWithTimeout(_address.host.c_str(), _address.port, timeout)
                                           : redisConnectUnixWithTimeout(_address.socketPath.c_str(), timeout);
    if (!_context) throw RedisError("cannot reach Redis: out of memory");
    if (_context->err || redisSetTimeout(_context, timeout) != REDIS_OK) {
        // The reason lives inside the context, so it is copied before the context is freed.
        std::string reason = _context->errstr;
        redisFree(_context);
        _context = nullptr;
        // Starts the pause during which RunAll fails at once instead of waiting for another
        // connection attempt.
        _silentAt = std::chrono::steady_clock::now();
        throw RedisError("cannot reach Redis: " + reason);
    }
    // Reads its reply directly rather than through Run, which would come back to Connect whenever
    // the context is null.
    auto check = [this](const std::vector<std::string>& command) {
        Append(command);
        void* raw = nullptr;
        if (redisGetReply(_context, &raw) != REDIS_OK) {
            std::string reason = _context->errstr;
            redisFree(_context);
            _context = nullptr;
            _silentAt = std::chrono::steady_clock::now();
            throw RedisError("Redis: " + reason);
        }
        std::unique_ptr<void, ReplyDeleter> reply(raw);
        RedisReply answer = Convert(static_cast<redisReply*>(raw));
        if (answer.type == RedisReply::Type::Error) throw RedisError("Redis refused " + command.front() + ": " + answer.text);
    };
    // Login comes before SELECT, because a server that demands a password refuses other commands
    // until then.
    if (!_address.password.empty()) {
        if (_address.user.empty()) check({"AUTH", _address.password});
        else check({"AUTH", _address.user, _address.password});
    }
    if (_address.database != 0) check({"SELECT", std::to_string(_address.database)});
}

// Only queues the command in the context's output buffer; redisGetReply or redisBufferWrite sends
// it. Explicit lengths let arguments hold any bytes, including zeros.
void RedisConnection::Append(const std::vector<std::string>& arguments) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : arguments) {
        pointers.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    if (redisAppendCommandArgv(_context, static_cast<int>(arguments.size()), pointers.data(), lengths.data()) != REDIS_OK)
        throw RedisError("Redis: out of memory");
}

// Returns the replies in the order of the commands. An error reply to one command is returned in
// its place, not thrown, so callers must check each; Run does so for its single command.
std::vector<RedisReply> RedisConnection::RunAll(const std::vector<std::vector<std::string>>& commands) {
    // While Redis is away, callers fail immediately for one timeout after the last failure instead
    // of each waiting it out. The check stands outside the loop, so the single retry below can
    // still reconnect at once.
    if (!_context && std::chrono::steady_clock::now() - _silentAt < _timeout)
        throw RedisError("Redis did not answer a moment ago");
    for (int attempt = 0;; ++attempt) {
        if (!_context) Connect();
        // Everything is queued before the first reply is read, so the batch shares one round trip.
        for (const auto& command : commands) Append(command);
        std::vector<RedisReply> replies;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(_context, &raw) != REDIS_OK) {
                // Closed by Redis (it restarted, or dropped an idle client): nothing was read, so
                // once more on a new connection. Silent (a timeout): the commands may have run.
                const bool closed = _context->err == REDIS_ERR_EOF && replies.empty();
                std::string reason = _context->errstr;
                Broke();
                if (!closed || attempt > 0) throw RedisError("Redis: " + (reason.empty() ? std::string("no answer") : reason));
                // Leaves only the reply loop: no reply was read, so the sizes below differ and the
                // outer loop makes its second and last attempt.
                break;
            }
            std::unique_ptr<void, ReplyDeleter> reply(raw);
            replies.push_back(Convert(static_cast<redisReply*>(raw)));
        }
        if (replies.size() == commands.size()) return replies;
    }
}

// Unread replies would be taken for answers to later commands, so a failed connection is discarded
// whole.
void RedisConnection::Broke() {
    if (_context) redisFree(_context);
    _context = nullptr;
    _silentAt = std::chrono::steady_clock::now();
}

RedisReply RedisConnection::Run(const std::vector<std::string>& arguments) {
    RedisReply reply = std::move(RunAll({arguments}).front());
    if (reply.type == RedisReply::Type::Error) throw RedisError("Redis refused " + arguments.front() + ": " + reply.text);
    return reply;
}

// Writes the command without waiting for an answer, which is left for Receive to pick up.
void RedisConnection::Send(const std::vector<std::string>& arguments) {
    if (!_context) Connect();
    Append(arguments);
    int done = 0;
    // One write may take only part of the buffer; done turns nonzero once it is empty.
    while (!done)
        if (redisBufferWrite(_context, &done) != REDIS_OK) throw RedisError(std::string("Redis: ") + _context->errstr);
}

RedisReply RedisConnection::Receive() {
    // Does not reconnect, since a new connection would have no answer coming for what was sent on
    // the old one.
    if (!_context) throw RedisError("Redis: not connected");
    void* raw = nullptr;
    if (redisGetReply(_context, &raw) != REDIS_OK) throw RedisError(std::string("Redis: ") + _context->errstr);
    std::unique_ptr<void, ReplyDeleter> reply(raw);
    return Convert(static_cast<redisReply*>(raw));
}

// A zero timeout makes socket reads block without limit. It holds for the current connection only,
// as Connect sets the normal timeout again.
void RedisConnection::WaitForever() {
    if (_context) redisSetTimeout(_context, timeval{0, 0});
}

void RedisConnection::Interrupt() {
    // Shutting the socket down wakes a read blocked in Receive, which then throws. The context and
    // its descriptor are not freed here, because that read is still using them.
    if (_context) ::shutdown(_context->fd, SHUT_RDWR);
}

}  // namespace scmj::server::detail
