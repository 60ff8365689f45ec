#pragma once
// A program run as a child process with a pipe to its standard input and its output read line by
// line (standard output and error alike) as it comes, so a test waits for what the program says
// instead of sleeping. A child still running when the object goes is killed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace scmj::testing {

class ChildProcess {
public:
    // `environment` entries ("NAME=value") are added to this process's own.
    ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) variables.emplace_back(*entry);
        for (auto& added : environment) variables.push_back(std::move(added));
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        if (failed != 0) {
            close(input[1]);
            close(output[0]);
            throw std::runtime_error("cannot start " + arguments.front());
        }
        _input = input[1];
        _reader = std::thread([this, fd = output[0]] { Read(fd); });
    }
    ~ChildProcess() {
        if (_pid > 0 && !_status) kill(_pid, SIGKILL);
        Wait();
        if (_input >= 0) close(_input);
        if (_reader.joinable()) _reader.join();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(_input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write to the child");
    }
    void Signal(int number) { kill(_pid, number); }
    pid_t Pid() const { return _pid; }

    // The exit status (128 + signal for a killed child); waits for the end.
    int Wait() {
        if (!_status && _pid > 0) {
            int raw = 0;
            waitpid(_pid, &raw, 0);
            _status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return _status.value_or(-1);
    }

    // The first line from `from` on that `match` accepts, with its index; waits for it. Absent
    // when the output ends first, when one of `others` ends first (a test that follows this
    // child's lines while another child does the work stops as soon as that one quits), or after
    // `limit`, which only guards against a hang.
    std::optional<std::pair<size_t, std::string>> WaitForLine(const std::function<bool(const std::string&)>& match,
                                                              size_t from = 0,
                                                              std::chrono::seconds limit = std::chrono::seconds(600),
                                                              const std::vector<const ChildProcess*>& others = {}) {
        std::unique_lock lock(_mutex);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (size_t next = from;;) {
            for (; next < _lines.size(); ++next)
                if (match(_lines[next])) return std::pair{next, _lines[next]};
            if (_ended) return std::nullopt;
            for (const ChildProcess* other : others)
                if (other->_ended) return std::nullopt;
            if (_changed.wait_until(lock, deadline) == std::cv_status::timeout) return std::nullopt;
        }
    }
    // Waits for the end of the output and returns all of it.
    std::string Output() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _ended; });
        return Joined();
    }
    // The output so far, without waiting.
    std::string OutputSoFar() {
        std::lock_guard lock(_mutex);
        return Joined();
    }
    // Whether the output has ended (the child closed it, as it does when it exits).
    bool Ended() {
        std::lock_guard lock(_mutex);
        return _ended;
    }
    size_t LineCount() {
        std::lock_guard lock(_mutex);
        return _lines.size();
    }

private:
    std::string Joined() const {
        std::string all;
        for (const auto& line : _lines) all += line + "\n";
        return all;
    }
    void Read(int fd) {
        FILE* in = fdopen(fd, "r");
        std::string line;
        for (int c; (c = std::fgetc(in)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            std::lock_guard lock(_mutex);
            _lines.push_back(std::exchange(line, {}));
            _changed.notify_all();
        }
        std::fclose(in);
        std::lock_guard lock(_mutex);
        if (!line.empty()) _lines.push_back(line);
        _ended = true;
        _changed.notify_all();
    }

    pid_t _pid = 0;
    int _input = -1;
    std::optional<int> _status;
    std::thread _reader;
    // One lock and one signal for all children, so that a wait on one child's lines also wakes
    // when another child ends.
    static inline std::mutex _mutex;
    static inline std::condition_variable _changed;
    std::vector<std::string> _lines;
    bool _ended = false;
};

}  // namespace scmj::testing
