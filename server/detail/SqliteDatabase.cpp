// The embedded database: one SQLite connection in WAL mode, lent to one caller at a time. Its
// statements are prepared once and kept; writers serialise on the file's write lock.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "detail/Database.h"
#include "detail/PrivateFiles.h"

namespace scmj::server::detail {

namespace {

// SqlSession is a private base, so outside code reaches Run only through the session that Use and
// Transact hand out while they hold the mutex. The constructor calls Run without the lock, as no
// other thread can have the object yet.
class SqliteDatabase final : public Database, private SqlSession {
public:
    explicit SqliteDatabase(const std::string& file) : _file(file) {
        if (file != ":memory:") {
            // SQLite gives the journal and WAL files the database file's mode.
            const std::filesystem::path path(file);
            // A bare file name has no parent path and needs no directory. The file is created
            // before SQLite opens it, so that SQLite does not choose its mode.
            if (path.has_parent_path()) CreatePrivateDirectories(path.parent_path());
            CreatePrivateFile(path);
        }
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
            SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the message and has to be
            // closed; closing a null handle does nothing.
            std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            throw DatabaseError("cannot open database " + file + ": " + message);
        }
        sqlite3_busy_timeout(_db, 5000);
        for (const char* setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"})
            Run(setting);
    }
    ~SqliteDatabase() override {
        // sqlite3_close refuses a connection that still has unfinalized statements, so the cached
        // ones go first.
        for (auto& [sql, statement] : _statements) sqlite3_finalize(statement);
        sqlite3_close(_db);
    }

    Dialect Kind() const override { return Dialect::Sqlite; }
    std::string Describe() const override { return _file; }

    void Use(const std::function<void(SqlSession&)>& work) override {
        // The mutex is not recursive: `work` must use the session it is given and not call Use or
        // Transact on this object again.
        std::lock_guard lock(_mutex);
        work(*this);
    }

    void Transact(const std::function<void(SqlSession&)>& work) override {
        std::lock_guard lock(_mutex);
        // IMMEDIATE takes the write lock at once, so a read inside the transaction is never stale.
        Run("BEGIN IMMEDIATE");
        // BEGIN stays outside the try, since there is nothing to roll back when it fails; COMMIT
        // is inside, so that a failed commit is rolled back too.
        try {
            work(*this);
            Run("COMMIT");
        } catch (...) {
            // Run directly rather than through Run, so that a failing rollback cannot throw and
            // replace the error being passed on.
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

private:
    SqlRows Run(std::string_view sql, const std::vector<SqlValue>& values = {}) override {
        sqlite3_stmt* statement = Prepared(sql);
        sqlite3_reset(statement);
        // A reset keeps the old bindings. Clearing them makes a parameter without a value NULL
        // instead of whatever the previous call bound.
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Appended, not "$" + text: GCC 12 takes that form for an overlapping copy (-Wrestrict).
            std::string name = "$";
            name += std::to_string(i + 1);
            // SQLite treats "$1" as a name and numbers parameters by first appearance: in "VALUES
            // ($2, $1)", $2 has index 1. Looking the name up puts values[0] at $1 wherever it
            // stands, and a repeated $1 is bound once. Index 0 means the statement does not
            // mention this value.
            const int index = sqlite3_bind_parameter_index(statement, name.c_str());
            if (index == 0) continue;
            Check(std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(statement, index);
                    else if constexpr (std::is_same_v<T, int64_t>) return sqlite3_bind_int64(statement, index, value);
                    else if constexpr (std::is_same_v<T, std::string>)
                        return sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                    else
                        return sqlite3_bind_blob(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                },
                values[i]));
        }
        // All rows are copied and the statement is reset before returning, so a caller may run the
        // same SQL again while still reading this result.
        SqlRows result;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // Copied before the reset, because a later call on the connection may replace the
                // message.
                std::string message = sqlite3_errmsg(_db);
                sqlite3_reset(statement);
                throw DatabaseError("statement failed: " + message);
            }
            std::vector<SqlValue> row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) row.push_back(Column(statement, c));
            result.rows.push_back(std::move(row));
        }
        // sqlite3_changes keeps the count of the last write, so after a SELECT it would report an
        // earlier statement's rows.
        result.changed = sqlite3_stmt_readonly(statement) ? 0 : sqlite3_changes(_db);
        sqlite3_reset(statement);
        return result;
    }

    static SqlValue Column(sqlite3_stmt* statement, int column) {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return nullptr;
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(statement, column));
        case SQLITE_BLOB: {
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
            return std::vector<uint8_t>(data, data + sqlite3_column_bytes(statement, column));
        }
        // Floating-point values land here as well as text; SQLite converts them to text on this
        // read, which must come before the byte count.
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
        }
        }
    }

    sqlite3_stmt* Prepared(std::string_view sql) {
        auto it = _statements.find(sql);
        if (it != _statements.end()) return it->second;
        sqlite3_stmt* statement = nullptr;
        // The length is passed because a string_view need not end in a zero byte.
        if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("cannot prepare statement: ") + sqlite3_errmsg(_db));
        _statements.emplace(std::string(sql), statement);
        return statement;
    }

    void Check(int rc) {
        if (rc != SQLITE_OK) throw DatabaseError(std::string("cannot bind value: ") + sqlite3_errmsg(_db));
    }

    std::string _file;
    std::mutex _mutex;
    sqlite3* _db = nullptr;
    // Keyed by the exact SQL text, so differently spaced statements are prepared separately.
    // std::less<> lets find take a string_view without building a string. Entries stay until the
    // destructor, so SQL with values written into it would make the map grow without end.
    std::map<std::string, sqlite3_stmt*, std::less<>> _statements;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& file) { return std::make_unique<SqliteDatabase>(file); }

}  // namespace scmj::server::detail
