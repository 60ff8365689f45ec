/*
 * Runs one SQL statement from preparation to its last row: the constructor compiles it, Bind fills
 * its parameters, Step or Run executes it, and the column readers copy values out of the current
 * row. The connection is borrowed, so it must outlive the Statement, and error texts are read from
 * it too. A failed prepare, bind or step throws SqliteError, while the column readers check
 * nothing.
 */
#pragma once
// Thin owners of a SQLite connection and its prepared statements. Values are bound, never spliced
// into SQL text.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj::server::detail {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        // When this throws, the destructor does not run, but SQLite leaves a null handle after a
        // failed prepare, so nothing leaks.
        if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK)
            throw SqliteError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes count from 1, column indexes from 0. Bind before the first Step: nothing
    // here resets the statement, and SQLite refuses a bind once it has been stepped.
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(_statement, index, value));
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument may be gone before Step.
        Check(sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, const std::vector<uint8_t>& value) {
        Check(sqlite3_bind_blob(_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindNull(int index) {
        Check(sqlite3_bind_null(_statement, index));
        return *this;
    }

    // True while a row is ready.
    bool Step() {
        int rc = sqlite3_step(_statement);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqliteError(std::string("statement failed: ") + sqlite3_errmsg(_db));
    }
    void Run() {
        while (Step()) {
        }
    }

    int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
    bool IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        // The text is fetched before its length because the fetch may convert the value; passing
        // the length keeps embedded zero bytes.
        const unsigned char* text = sqlite3_column_text(_statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_statement, column)) : std::string();
    }
    std::optional<std::string> OptionalText(int column) const {
        if (IsNull(column)) return std::nullopt;
        return Text(column);
    }
    std::vector<uint8_t> Blob(int column) const {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(_statement, column));
        return data ? std::vector<uint8_t>(data, data + sqlite3_column_bytes(_statement, column)) : std::vector<uint8_t>();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw SqliteError(std::string("cannot bind value: ") + sqlite3_errmsg(_db));
    }

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace scmj::server::detail
