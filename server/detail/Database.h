#pragma once
// What the store needs of a SQL database, so one set of queries serves SQLite and PostgreSQL.
// Queries are fixed texts with numbered parameters ($1, $2, ...) and bound values, prepared once
// per connection and never spliced together from input.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scmj::server::detail {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value bound to a parameter or read from a column.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string, std::vector<uint8_t>>;

// The rows of one query; columns read by position.
class SqlRows {
public:
    std::vector<std::vector<SqlValue>> rows;
    // Rows inserted, changed or deleted by the statement.
    int64_t changed = 0;

    bool Empty() const { return rows.empty(); }
    std::size_t Size() const { return rows.size(); }
    int64_t Int(std::size_t row, std::size_t column) const;
    std::string Text(std::size_t row, std::size_t column) const;
    std::vector<uint8_t> Blob(std::size_t row, std::size_t column) const;
    bool IsNull(std::size_t row, std::size_t column) const {
        return std::holds_alternative<std::nullptr_t>(rows.at(row).at(column));
    }
};

// One connection, used by one caller at a time: a query, or a transaction of several.
class SqlSession {
public:
    virtual ~SqlSession() = default;
    virtual SqlRows Run(std::string_view sql, const std::vector<SqlValue>& values = {}) = 0;
};

// A database the store runs its work on. Sessions are lent one caller at a time; `Transact` runs
// its work as one transaction that no concurrent transaction can interleave with (SQLite takes
// the write lock at the start; PostgreSQL runs it serializable and runs it again after a
// serialization failure, so `work` must have no effects outside the database).
class Database {
public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~Database() = default;
    virtual Dialect Kind() const = 0;
    virtual void Use(const std::function<void(SqlSession&)>& work) = 0;
    virtual void Transact(const std::function<void(SqlSession&)>& work) = 0;
    // The file or URL, for logs (a password in a URL is masked).
    virtual std::string Describe() const = 0;
};

// A SQLite file (created owner-only when missing) or ":memory:".
std::unique_ptr<Database> OpenSqlite(const std::string& file);
// A postgresql:// (or postgres://) URL as libpq takes it; `pool` connections at most.
std::unique_ptr<Database> OpenPostgres(const std::string& url, int pool);
// Whether a --db value names a PostgreSQL database rather than a SQLite file.
bool IsPostgresUrl(std::string_view location);

}  // namespace scmj::server::detail
