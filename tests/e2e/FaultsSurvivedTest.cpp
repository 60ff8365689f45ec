// The whole client (`scmj bot`) against a server of its own process, through the faults a real
// network and a real operator bring: its socket closed by the server in the middle of a game,
// and the server killed in the middle of a game and started again on the same port and database;
// and a run of several clients killed itself. The tests follow the programs' output lines and
// processes; nothing waits for a length of time.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"

namespace {

using scmj::testing::ChildProcess;

bool Matches(const std::string& line, const std::string& pattern, std::smatch* found = nullptr) {
    std::smatch local;
    return std::regex_search(line, found ? *found : local, std::regex(pattern));
}

class FaultsSurvived : public ::testing::Test {
protected:
    FaultsSurvived() {
        // The development login, its accounts counted as real-name checked (no person to check).
        // Computer players and the seat of an absent player think a quarter second, so a game
        // lasts well beyond a reconnection.
        std::ofstream(_folder / "server.json") << R"({"allowMockLogin": true, "mockLoginVerified": true,
                                                     "timeouts": {"botWait": 0, "botThink": 0.25}})";
    }

    // Starts the server (on `port`, 0 for a free one) and returns the port it listens on.
    uint16_t StartServer(uint16_t port) {
        if (_server) _earlierServers += _server->Output();
        _server = std::make_unique<ChildProcess>(std::vector<std::string>{
            SCMJ_EXECUTABLE, "server", "--port", std::to_string(port), "--db", (_folder / "server.db").string(),
            "--config", (_folder / "server.json").string(), "--console", "--log-level", "debug"});
        const auto [at, found] = ServerSays(R"(^listening on .*:(\d+)$)", 0);
        return static_cast<uint16_t>(std::stoi(found[1]));
    }

    // Starts the bot against the server on `port`, for two games unless `more` says otherwise.
    void StartBot(uint16_t port, const std::vector<std::string>& more = {}) {
        const std::string base = "127.0.0.1:" + std::to_string(port);
        std::vector<std::string> arguments{SCMJ_EXECUTABLE, "bot",     "--api",   "http://" + base, "--ws",
                                           "ws://" + base,  "--account", "bot-1", "--games",        "2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        _bot = std::make_unique<ChildProcess>(
            arguments, std::vector<std::string>{"XDG_STATE_HOME=" + (_folder / "state").string(),
                                                "XDG_CONFIG_HOME=" + (_folder / "config").string(), "SCMJ_LOG=warning"});
    }

    // The next line of the server from `from` on matching `pattern`, with its index and groups.
    // Fails at once when the server or the bot ends first, with what both said.
    std::pair<size_t, std::smatch> ServerSays(const std::string& pattern, size_t from) {
        std::vector<const ChildProcess*> others;
        if (_bot) others.push_back(_bot.get());
        auto line = _server->WaitForLine([&](const std::string& text) { return Matches(text, pattern); }, from,
                                         std::chrono::seconds(600), others);
        if (!line) {
            const std::string why = _server->Ended()          ? "the server ended"
                                    : _bot && _bot->Ended() ? "the bot ended"
                                                            : "timed out";
            throw std::runtime_error("the server never said /" + pattern + "/ (" + why + ")\n" + Outputs());
        }
        _lines.push_back(line->second);
        std::smatch found;
        Matches(_lines.back(), pattern, &found);
        return {line->first, found};
    }

    // What the servers and the bot said so far.
    std::string Outputs() {
        return "--- server:\n" + _earlierServers + _server->OutputSoFar() + "--- bot:\n" +
               (_bot ? _bot->OutputSoFar() : std::string());
    }

    // Waits until the player has made `moves` moves of the game started at line `start`.
    size_t AfterMoves(const std::string& gameId, size_t start, int moves) {
        size_t at = start;
        for (int i = 0; i < moves; ++i) at = ServerSays("game " + gameId + R"( turn \d+: account \d+ played)", at).first + 1;
        return at;
    }

    scmj::testing::TempFolder _folder;
    std::unique_ptr<ChildProcess> _server;
    std::unique_ptr<ChildProcess> _bot;
    // What the servers before this one said.
    std::string _earlierServers;
    // Keeps the lines the match results point into.
    std::list<std::string> _lines;
};

TEST_F(FaultsSurvived, ADroppedSocketResumesTheGameAndARestartedServerGetsANewOne) {
    const uint16_t port = StartServer(0);
    StartBot(port);

    // The socket closed by the server after the player's first moves (the exchange, the lacking
    // suit): the client reopens it and the game goes on through the resume. Lines of different
    // threads are awaited from a line that must come before them: the drop is logged before the
    // socket closes (the console's answer may come anywhere after that), the new socket before
    // its client can ask to resume.
    auto [started, game] = ServerSays(R"(game (\w+) started)", 0);
    const std::string first = game[1];
    size_t at = AfterMoves(first, started, 2);
    auto [moved, player] = ServerSays(R"(turn \d+: account (\d+) played)", started);
    const std::string account = player[1];
    _server->Send("drop " + account);
    const size_t dropped = ServerSays("socket \\d+ of account " + account + " dropped by the operator", at).first;
    ServerSays("dropped the game socket of account " + account, dropped);
    at = ServerSays("socket \\d+ open for account " + account, dropped).first;
    at = ServerSays("game " + first + ": account " + account + " resumes", at).first;
    // The player may have won while away: the game's end, not a further move, shows it went on.
    at = ServerSays("game " + first + " over", at).first;

    // The server killed after the next game's first moves, and started again on its port and
    // database: the client reconnects, finds the game gone and plays a new one.
    auto [secondStarted, secondGame] = ServerSays(R"(game (\w+) started)", at);
    const std::string second = secondGame[1];
    AfterMoves(second, secondStarted, 2);
    _server->Signal(SIGKILL);
    ASSERT_EQ(_server->Wait(), 128 + SIGKILL);
    ASSERT_EQ(StartServer(port), port);
    at = ServerSays("1 games left running by an earlier process were saved as abandoned", 0).first;
    at = ServerSays("socket \\d+ open for account " + account, at).first;
    auto [thirdStarted, thirdGame] = ServerSays(R"(game (\w+) started)", at);
    ServerSays("game " + std::string(thirdGame[1]) + " over", thirdStarted);

    const auto summary = _bot->WaitForLine([](const std::string& line) { return Matches(line, R"(^\d+ games, )"); }, 0,
                                           std::chrono::seconds(600), {_server.get()});
    ASSERT_TRUE(summary) << "the bot gave no summary\n" << Outputs();
    const int status = _bot->Wait();
    const std::string output = _bot->Output();
    EXPECT_EQ(status, 0) << output;
    // The resumed game is played to its end; the killed one is not among the games.
    EXPECT_TRUE(Matches(output, "game " + first + ": ")) << output;
    EXPECT_FALSE(Matches(output, "game " + second + ": ")) << output;
    EXPECT_TRUE(Matches(output, "game " + std::string(thirdGame[1]) + ": ")) << output;
    // The resumed table was drawn again once, for the turns it missed; the exit status says that
    // redraw was the one a skipped turn forced.
    EXPECT_TRUE(Matches(output, "\n2 games, 0 differences, [01] redraws, 0 errors\n$")) << output;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // pid (command) state ppid ...: the command may hold spaces and parentheses.
        const size_t end = stat.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream rest(stat.substr(end + 1));
        std::string state;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

// A run of several clients killed outright takes its further client processes with it.
TEST_F(FaultsSurvived, AKilledRunTakesItsFurtherClientsWithIt) {
    // Computer players slow enough that no game ends, so no client has a line to write (a write
    // to the pipe of a parent gone would end it anyway) while the test waits for its end.
    std::ofstream(_folder / "server.json") << R"({"allowMockLogin": true, "mockLoginVerified": true,
                                                 "timeouts": {"botWait": 0, "botThink": 600}})";
    const uint16_t port = StartServer(0);
    StartBot(port, {"--players", "2"});
    // Both clients have logged in and opened their sockets: the further one runs.
    const auto [firstAt, first] = ServerSays(R"(socket \d+ open for account (\d+))", 0);
    const std::string one = first[1];
    ServerSays(R"(socket \d+ open for account (?!)" + one + R"(\b)\d+)", 0);
    const std::vector<pid_t> children = ChildrenOf(_bot->Pid());
    ASSERT_EQ(children.size(), 1u);
    const int child = static_cast<int>(syscall(SYS_pidfd_open, children.front(), 0));
    if (child < 0) GTEST_SKIP() << "no process file descriptors here";

    _bot->Signal(SIGKILL);
    ASSERT_EQ(_bot->Wait(), 128 + SIGKILL);
    // The descriptor turns readable when the process ends; the limit only guards against a hang.
    pollfd ended{child, POLLIN, 0};
    const int ready = poll(&ended, 1, 120'000);
    if (ready == 0) kill(children.front(), SIGKILL);
    close(child);
    EXPECT_EQ(ready, 1) << "the further client outlived its run";
}

}  // namespace
