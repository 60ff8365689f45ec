#pragma once
// PostgreSQL for tests: a throwaway cluster reached on a unix socket in a private folder, and a
// fresh database per test. ctest starts one cluster for the whole run (tests/server/test-postgres)
// and names its folder in SCMJ_TEST_POSTGRES; a test binary run by hand starts its own and stops
// it at exit.
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj::server::testing {

class TestPostgres {
public:
    // Whether the server tests run against PostgreSQL in this process (SCMJ_TEST_POSTGRES is set).
    static bool Selected() { return std::getenv("SCMJ_TEST_POSTGRES") != nullptr; }

    static TestPostgres& Instance() {
        static TestPostgres instance;
        return instance;
    }

    // A new, empty database; its URL.
    std::string NewDatabase() {
        static std::atomic<int> counter{0};
        const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // The name is made of digits and letters only, so it can stand in the statement.
        Exec(Url("postgres"), "CREATE DATABASE " + name);
        return Url(name);
    }

    std::string Url(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + _folder.string() + "&port=" + Port + "&user=" + User;
    }

    // The first column of each row `sql` gives.
    static std::vector<std::string> Column(const std::string& url, const std::string& sql) {
        std::vector<std::string> values;
        Exec(url, sql, &values);
        return values;
    }

    ~TestPostgres() {
        if (_own) Script("stop");
    }

private:
    static constexpr const char* Port = "54329";
    static constexpr const char* User = "scmj";

    TestPostgres() {
        if (const char* folder = std::getenv("SCMJ_TEST_POSTGRES"); folder && *folder) {
            _folder = folder;
            return;
        }
        char pattern[] = "/tmp/scmj-pg-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for PostgreSQL");
        _folder = pattern;
        _own = true;
        Script("start");
    }

    void Script(const char* action) const {
        const std::string command = std::string(SCMJ_TEST_POSTGRES_SCRIPT) + " " + action + " " + _folder.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0 && std::string(action) == "start")
            throw std::runtime_error("cannot start a PostgreSQL cluster in " + _folder.string());
    }

    static void Exec(const std::string& url, const std::string& sql, std::vector<std::string>* values = nullptr) {
        std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(url.c_str()), &PQfinish);
        if (PQstatus(connection.get()) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot reach the test PostgreSQL: ") + PQerrorMessage(connection.get()));
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), &PQclear);
        const auto status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
        if (values)
            for (int row = 0; row < PQntuples(result.get()); ++row) values->emplace_back(PQgetvalue(result.get(), row, 0));
    }

    std::filesystem::path _folder;
    bool _own = false;
};

// Where a test's server keeps its data: a fresh PostgreSQL database when the run selects
// PostgreSQL, else `file`.
inline std::string TestDatabase(const std::filesystem::path& file) {
    return TestPostgres::Selected() ? TestPostgres::Instance().NewDatabase() : file.string();
}

}  // namespace scmj::server::testing
