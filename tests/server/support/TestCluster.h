#pragma once
// Several server nodes for tests: a private redis-server on a unix socket in a temporary folder
// (no TCP port), a fresh PostgreSQL database, and `scmj server` processes on free loopback ports.
// Everything is stopped (killed if need be) when the objects go.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TestServer.h"

extern char** environ;

namespace scmj::server::testing {

// A child process whose output goes to files; killed when the object goes.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output) : _output(output) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) throw std::runtime_error("cannot start " + arguments.front());
    }
    ~ChildProcess() { Kill(SIGKILL); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends `signal` and waits for the end; the exit status.
    int Kill(int signal) {
        if (_pid <= 0) return _status;
        ::kill(_pid, signal);
        ::waitpid(_pid, &_status, 0);
        _pid = 0;
        return _status;
    }
    // Sends `signal` without waiting (a pause, a resume).
    void Signal(int signal) {
        if (_pid > 0) ::kill(_pid, signal);
    }
    bool Running() {
        if (_pid <= 0) return false;
        if (::waitpid(_pid, &_status, WNOHANG) == _pid) _pid = 0;
        return _pid > 0;
    }
    std::string Output() const {
        std::ifstream file(_output);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Waits until the output matches `pattern` (or the process ends); the first group.
    std::string AwaitOutput(const std::regex& pattern, std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::smatch match;
            const std::string text = Output();
            if (std::regex_search(text, match, pattern)) return match.size() > 1 ? match[1].str() : match[0].str();
            if (!Running()) throw std::runtime_error("the process ended early:\n" + text);
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no expected output in time:\n" + text);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    pid_t _pid = 0;
    int _status = 0;
    std::filesystem::path _output;
};

class TestRedis {
public:
    explicit TestRedis(const std::filesystem::path& folder)
        : _socket(folder / "redis.sock"),
          _process({"/usr/bin/redis-server", "--port", "0", "--unixsocket", (folder / "redis.sock").string(), "--unixsocketperm",
                    "700", "--save", "", "--appendonly", "no", "--dir", folder.string()},
                   folder / "redis.log") {
        _process.AwaitOutput(std::regex("ready to accept connections", std::regex::icase));
    }
    std::string Url() const { return "unix://" + _socket.string(); }
    // A stall: Redis holds every connection open and answers nothing until resumed.
    void Pause() { _process.Signal(SIGSTOP); }
    void Resume() { _process.Signal(SIGCONT); }
    // Runs a command through redis-cli; its output.
    std::string Command(const std::string& arguments) const {
        const std::string command = "redis-cli -s " + _socket.string() + " " + arguments;
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
            ::pclose(pipe);
        }
        return output;
    }

private:
    std::filesystem::path _socket;
    ChildProcess _process;
};

// One `scmj server` node.
class TestNode {
public:
    TestNode(const std::string& name, const std::filesystem::path& config, const std::string& database, const std::string& redis,
             const std::filesystem::path& folder)
        : _process({SCMJ_EXECUTABLE, "server", "--config", config.string(), "--db", database, "--redis", redis, "--node", name,
                    "--port", "0", "--log-level", "info", "--journal", (folder / (name + ".journal")).string()},
                   folder / (name + ".log")) {
        port = static_cast<uint16_t>(std::stoi(_process.AwaitOutput(std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"))));
    }
    // A stop by signal, as an operator's; the exit status.
    int Stop() { return _process.Kill(SIGTERM); }
    // Dead at once, without saving anything.
    void Kill() { _process.Kill(SIGKILL); }
    // Frozen as a whole (no thread runs, no socket is read) until resumed.
    void Pause() { _process.Signal(SIGSTOP); }
    void Resume() { _process.Signal(SIGCONT); }
    std::string Log() const { return _process.Output(); }
    void AwaitLog(const std::regex& line) { _process.AwaitOutput(line); }

    uint16_t port = 0;

private:
    ChildProcess _process;
};

// A PostgreSQL cluster of one test's own, which the test may restart (the suite's shared one
// serves other tests meanwhile). Reached on a unix socket in `folder`.
class PrivatePostgres {
public:
    explicit PrivatePostgres(std::filesystem::path folder) : _folder(std::move(folder)) { Script("start"); }
    ~PrivatePostgres() { Script("stop", false); }
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // A fast restart: every session is ended, as an operator's restart ends them.
    void Restart() { Script("restart"); }
    std::string Url(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + _folder.string() + "&port=54329&user=scmj";
    }

private:
    void Script(const std::string& action, bool mustWork = true) const {
        const std::string command = std::string(SCMJ_TEST_POSTGRES_SCRIPT) + " " + action + " " + _folder.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0 && mustWork) throw std::runtime_error("test-postgres " + action + " failed");
    }
    std::filesystem::path _folder;
};

}  // namespace scmj::server::testing
