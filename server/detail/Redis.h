#pragma once
// A small Redis client over hiredis: blocking commands on one connection, and the read side of a
// subscription. Each connection is used by one thread at a time; `Interrupt` is the one call that
// another thread may make, to end a blocking read.
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace scmj::server::detail {

class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a Redis server is: redis://[[user]:password@]host[:port][/database] or
// unix:///path/to/socket[?password=...&database=N].
struct RedisAddress {
    std::string host;
    int port = 6379;
    std::string socketPath;
    std::string user;
    std::string password;
    int database = 0;
};

// Throws std::invalid_argument naming what is wrong with the URL.
RedisAddress ParseRedisUrl(std::string_view url);
// The URL with its password replaced by "***", for logs.
std::string MaskRedisUrl(std::string_view url);
bool IsRedisUrl(std::string_view url);

struct RedisReply {
    enum class Type { Nil, Integer, String, Status, Array, Error };
    Type type = Type::Nil;
    int64_t integer = 0;
    // The bytes of a string, status or error.
    std::string text;
    std::vector<RedisReply> elements;

    bool IsNil() const { return type == Type::Nil; }
    // An integer reply, or a string of digits (Lua scripts answer numbers as integers).
    int64_t Int() const;
};

class RedisConnection {
public:
    // Connects and authenticates; throws RedisError when it cannot. Every command (and the
    // connect) fails after `timeout` without an answer, and for `timeout` after such a failure
    // commands fail at once without waiting: callers behind a stalled Redis are not held up
    // one timeout each.
    explicit RedisConnection(RedisAddress address, std::chrono::milliseconds timeout = std::chrono::seconds(1));
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // One command; a connection that Redis closed is made again once before the command fails
    // (a command that timed out is not sent again: it may have run). An error reply throws
    // RedisError with Redis's text.
    RedisReply Run(const std::vector<std::string>& arguments);
    // Several commands in one round trip, answered in order; error replies are returned, not thrown.
    std::vector<RedisReply> RunAll(const std::vector<std::vector<std::string>>& commands);

    // For a subscription: writes a command without waiting for its answer, then reads pushed
    // replies one by one (blocking). Receive throws RedisError when the connection ends.
    void Send(const std::vector<std::string>& arguments);
    RedisReply Receive();
    // Lets Receive wait without a time limit.
    void WaitForever();
    // Ends a Receive blocked in another thread (the connection is unusable afterwards).
    void Interrupt();

private:
    void Connect();
    void Append(const std::vector<std::string>& arguments);

    void Broke();

    RedisAddress _address;
    std::chrono::milliseconds _timeout;
    redisContext* _context = nullptr;
    // When a command last found Redis silent; commands wait again once `_timeout` has passed.
    std::chrono::steady_clock::time_point _silentAt{};
};

}  // namespace scmj::server::detail
