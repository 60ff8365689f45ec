// A PostgreSQL database reached through libpq: a small pool of connections, each with its own
// prepared statements. Transactions run serializable and are run again when PostgreSQL reports
// that a concurrent transaction got in their way, or on a fresh connection when theirs broke
// (PostgreSQL restarted while it sat idle in the pool).
#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "detail/Database.h"

namespace scmj::server::detail {

namespace {

// SQLSTATE classes after which the whole transaction may simply run again.
bool IsRetryable(const char* state) {
    return state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01");
}

class RetryableConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

constexpr unsigned BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, NumericOid = 1700;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<uint8_t> DecodeBytea(std::string_view text) {
    // The text form of bytea is "\x" followed by two hex digits a byte.
    if (text.substr(0, 2) != "\\x" || text.size() % 2 != 0) throw DatabaseError("unexpected bytea text");
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2 - 1);
    for (std::size_t i = 2; i < text.size(); i += 2) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) throw DatabaseError("unexpected bytea text");
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

class Connection final : public SqlSession {
public:
    explicit Connection(const std::string& url) : _connection(PQconnectdb(url.c_str())) {
        if (!_connection || PQstatus(_connection) != CONNECTION_OK) {
            std::string message = _connection ? PQerrorMessage(_connection) : "out of memory";
            PQfinish(_connection);
            _connection = nullptr;
            while (!message.empty() && message.back() == '\n') message.pop_back();
            throw DatabaseError("cannot connect to PostgreSQL: " + message);
        }
        // Notices (such as "relation already exists, skipping") are not worth a log line.
        PQsetNoticeProcessor(_connection, [](void*, const char*) {}, nullptr);
    }
    ~Connection() override { PQfinish(_connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Broken() const { return PQstatus(_connection) != CONNECTION_OK; }

    // Whether the connection still works, without a round trip: a server that restarted or ended
    // the session has closed the socket, which then reads as ready (its last words, or the end).
    bool Alive() {
        if (Broken()) return false;
        pollfd ready{PQsocket(_connection), POLLIN, 0};
        if (ready.fd < 0) return false;
        if (::poll(&ready, 1, 0) == 0) return true;
        if (!PQconsumeInput(_connection)) return false;
        while (PGnotify* notice = PQnotifies(_connection)) PQfreemem(notice);
        return !Broken();
    }

    // Statements that completed since the connection was last lent.
    int completed = 0;

    SqlRows Run(std::string_view sql, const std::vector<SqlValue>& values = {}) override {
        const std::string& name = Prepared(sql, static_cast<int>(values.size()));
        std::vector<std::string> texts(values.size());
        std::vector<const char*> pointers(values.size(), nullptr);
        std::vector<int> lengths(values.size(), 0), formats(values.size(), 0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const SqlValue& value = values[i];
            if (const auto* number = std::get_if<int64_t>(&value)) {
                texts[i] = std::to_string(*number);
                pointers[i] = texts[i].c_str();
            } else if (const auto* text = std::get_if<std::string>(&value)) {
                pointers[i] = text->c_str();
            } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value)) {
                // Sent as binary: no escaping at all.
                static const char empty = 0;
                pointers[i] = bytes->empty() ? &empty : reinterpret_cast<const char*>(bytes->data());
                lengths[i] = static_cast<int>(bytes->size());
                formats[i] = 1;
            }
        }
        PGresult* result = PQexecPrepared(_connection, name.c_str(), static_cast<int>(values.size()), pointers.data(),
                                          lengths.data(), formats.data(), 0);
        SqlRows rows = Read(result);
        ++completed;
        return rows;
    }

private:
    const std::string& Prepared(std::string_view sql, int parameters) {
        auto it = _prepared.find(sql);
        if (it != _prepared.end()) return it->second;
        std::string name = "s" + std::to_string(_prepared.size() + 1);
        Read(PQprepare(_connection, name.c_str(), std::string(sql).c_str(), parameters, nullptr));
        return _prepared.emplace(std::string(sql), std::move(name)).first->second;
    }

    SqlRows Read(PGresult* result) {
        struct Clear {
            PGresult* result;
            ~Clear() { PQclear(result); }
        } clear{result};
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(_connection);
            while (!message.empty() && message.back() == '\n') message.pop_back();
            if (result && IsRetryable(PQresultErrorField(result, PG_DIAG_SQLSTATE))) throw RetryableConflict(message);
            throw DatabaseError("statement failed: " + message);
        }
        SqlRows rows;
        const char* changed = PQcmdTuples(result);
        if (changed && *changed) std::from_chars(changed, changed + std::char_traits<char>::length(changed), rows.changed);
        const int count = PQntuples(result), columns = PQnfields(result);
        rows.rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            std::vector<SqlValue> row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back(nullptr);
                    continue;
                }
                std::string_view text(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c)));
                switch (PQftype(result, c)) {
                case Int2Oid:
                case Int4Oid:
                case Int8Oid:
                case NumericOid: {
                    int64_t number = 0;
                    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
                    if (error != std::errc() || end != text.data() + text.size())
                        throw DatabaseError("not a whole number: " + std::string(text));
                    row.emplace_back(number);
                    break;
                }
                case BoolOid:
                    row.emplace_back(static_cast<int64_t>(text == "t"));
                    break;
                case ByteaOid:
                    row.emplace_back(DecodeBytea(text));
                    break;
                default:
                    row.emplace_back(std::string(text));
                }
            }
            rows.rows.push_back(std::move(row));
        }
        return rows;
    }

    PGconn* _connection;
    std::map<std::string, std::string, std::less<>> _prepared;
};

class PostgresDatabase final : public Database {
public:
    PostgresDatabase(std::string url, int pool) : _url(std::move(url)), _pool(std::max(1, pool)) {
        // Connect once now, so a wrong URL fails at start-up with libpq's reason.
        _idle.push_back(std::make_unique<Connection>(_url));
        _open = 1;
    }

    Dialect Kind() const override { return Dialect::Postgres; }

    std::string Describe() const override {
        // The password, if the URL carries one, stays out of logs.
        const auto scheme = _url.find("://");
        const auto at = _url.find('@');
        if (scheme == std::string::npos || at == std::string::npos) return _url;
        const auto colon = _url.find(':', scheme + 3);
        if (colon == std::string::npos || colon > at) return _url;
        return _url.substr(0, colon) + ":***" + _url.substr(at);
    }

    void Use(const std::function<void(SqlSession&)>& work) override {
        for (int attempt = 1;; ++attempt) {
            Lease lease(*this);
            try {
                work(*lease.connection);
                return;
            } catch (const RetryableConflict& conflict) {
                throw DatabaseError(conflict.what());
            } catch (const DatabaseError&) {
                // Run again only when nothing ran: the first statement met a connection that was
                // already gone, so it cannot have taken effect. Later statements may have.
                if (!lease.connection->Broken() || lease.connection->completed > 0 || attempt == BrokenAttempts) throw;
                DropIdle();
            }
        }
    }

    void Transact(const std::function<void(SqlSession&)>& work) override {
        static thread_local std::minstd_rand random{std::random_device{}()};
        int broken = 0;
        for (int attempt = 1;; ++attempt) {
            Lease lease(*this);
            Connection& connection = *lease.connection;
            bool committing = false;
            try {
                connection.Run("BEGIN ISOLATION LEVEL SERIALIZABLE");
                work(connection);
                committing = true;
                connection.Run("COMMIT");
                return;
            } catch (const RetryableConflict& conflict) {
                Rollback(connection);
                if (attempt >= MaxAttempts) throw DatabaseError(std::string("transaction kept conflicting: ") + conflict.what());
                // A short, growing, random pause, so the transactions that collided do not collide again.
                std::this_thread::sleep_for(std::chrono::microseconds(
                    std::uniform_int_distribution<int>(0, 200 << std::min(attempt, 8))(random)));
            } catch (const DatabaseError&) {
                // A transaction cut off with its connection was rolled back by the server; it runs
                // again on a fresh connection. Not so a commit whose answer was lost: it may have
                // taken effect, and the caller decides.
                if (!connection.Broken() || committing || ++broken == BrokenAttempts) {
                    Rollback(connection);
                    throw;
                }
                DropIdle();
            } catch (...) {
                Rollback(connection);
                throw;
            }
        }
    }

private:
    static constexpr int MaxAttempts = 50;
    // Every pooled connection may have broken at once (a restart); a fresh one that breaks too
    // means the server is going away, and the caller hears of it.
    static constexpr int BrokenAttempts = 3;

    // One broken connection means the server went away (a restart ends every session), and the
    // idle ones may not show it yet: all are made again.
    void DropIdle() {
        std::lock_guard lock(_mutex);
        _open -= static_cast<int>(_idle.size());
        _idle.clear();
        _available.notify_all();
    }

    static void Rollback(Connection& connection) {
        try {
            if (!connection.Broken()) connection.Run("ROLLBACK");
        } catch (const std::exception&) {
        }
    }

    // One connection lent for the length of a call; a broken one is dropped, not pooled, and one
    // that broke while idle is replaced before it is lent.
    struct Lease {
        explicit Lease(PostgresDatabase& database) : database(database) {
            std::unique_lock lock(database._mutex);
            database._available.wait(lock, [&] { return !database._idle.empty() || database._open < database._pool; });
            while (!database._idle.empty()) {
                connection = std::move(database._idle.back());
                database._idle.pop_back();
                if (connection->Alive()) {
                    connection->completed = 0;
                    return;
                }
                connection.reset();
                --database._open;
            }
            ++database._open;
            lock.unlock();
            try {
                connection = std::make_unique<Connection>(database._url);
            } catch (...) {
                std::lock_guard relock(database._mutex);
                --database._open;
                database._available.notify_one();
                throw;
            }
        }
        ~Lease() {
            std::lock_guard lock(database._mutex);
            if (connection && !connection->Broken())
                database._idle.push_back(std::move(connection));
            else
                --database._open;
            database._available.notify_one();
        }
        PostgresDatabase& database;
        std::unique_ptr<Connection> connection;
    };

    std::string _url;
    int _pool;
    std::mutex _mutex;
    std::condition_variable _available;
    std::vector<std::unique_ptr<Connection>> _idle;
    int _open = 0;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int pool) {
    return std::make_unique<PostgresDatabase>(url, pool);
}


}  // namespace scmj::server::detail
