// `scmj bot`: K complete clients, headless, each logging in, going through the hall to a season it
// can afford, playing N games and restarting from the settlement page, acting only by presses of
// interface elements and touches of tile models (BotDriver). The client keeps process-wide state
// (its socket, its interface root, its preferences), so each further client is a process of its
// own, started with this command for one player; the first plays in this process. With
// --embedded the reference server runs in this process on loopback.
#include "bot/BotRun.h"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ClientWindow.h"
#include "app/DrawnTableCheck.h"
#include "app/CommandFailed.h"
#include "app/WindowApp.h"
#include "app/WindowOptionsCli.h"
#include "bot/BotDriver.h"
#include "bot/BotPace.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scope.h"
#include "model/MajExtensions.h"
#include "net/Connection.h"
#include "net/NetworkSettings.h"
#include "render/Window.h"
#include "scenes/LocalAccount.h"
#include "server/Server.h"
#include "server/ServerLog.h"
#include "session/ClientStartup.h"
#include "session/MJSceneManager.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "util/FrameRate.h"

extern char** environ;

namespace {

using scmj::BotOptions;

struct Totals {
    // The games played, each once however many of the run's clients sat at its table.
    std::set<std::string> games;
    int unnamedGames = 0;
    int differences = 0;
    int redraws = 0;
    // Of the redraws, those a skipped turn forced: allowed.
    int forcedRedraws = 0;
    int errors = 0;

    void Played(const std::string& gameId) {
        if (gameId.empty())
            ++unnamedGames;
        else
            games.insert(gameId);
    }
    size_t Games() const { return games.size() + static_cast<size_t>(unnamedGames); }
};

std::string Line(const scmj::BotDriver::GameResult& game) {
    std::vector<std::string> winners;
    for (auto seat : game.winners) winners.push_back(scmj::ToString(seat));
    const std::string forced =
        game.forcedRedraws > 0 ? fmt::format(" ({} forced by a skipped turn)", game.forcedRedraws) : std::string();
    return fmt::format("game {}: {} turns, winners {}, settlement {}, {} redraws{}, {:.0f} ms", game.gameId, game.turns,
                       winners.empty() ? std::string("none") : fmt::format("{}", fmt::join(winners, " ")),
                       game.settlement.empty() ? std::string("-") : game.settlement, game.redraws, forced,
                       game.milliseconds);
}

engine::Task<void> LogInThenStart(std::string account, std::shared_ptr<int> errors) {
    if (!account.empty()) {
        // Awaited on its own: GCC 12 mishandles a co_await inside a short-circuit condition.
        auto fetch = scmj::LocalAccount::ObtainToken(account);
        const bool stored = co_await fetch;
        if (!stored) {
            ++*errors;
            engine::Log::Error("bot: no token for account {}", account);
        }
    }
    scmj::MJSceneManager::Scene::Open(scmj::SceneType::Login);
}

// One client in this process; prints its game lines and adds to `totals`.
void PlayHere(const BotOptions& options, const std::string& account, Totals& totals, std::mutex& print) {
    const auto state = std::filesystem::temp_directory_path() /
                       fmt::format("scmj-bot-{}-{}", getpid(), account.empty() ? "stored" : account);
    if (!account.empty()) {
        // A fresh preference file per client: its own token and settings.
        std::filesystem::create_directories(state);
        engine::Preferences::Default().SetLocation(state / "preferences.json");
    }
    auto errors = std::make_shared<int>(0);
    // The connection reports each close as an error line; a lost connection is survived (the
    // socket reopens and the game resumes), so it is counted apart, not as an error.
    auto losses = std::make_shared<int>(0);
    // A full redraw reports itself as an error line too; the driver counts the redraws, and those
    // no skipped turn forced fail the run there.
    // Only error lines are looked at, so the client's trace lines are not even formatted.
    engine::Log::Capture capture(
        [errors, losses](spdlog::level::level_enum, const std::string& line) {
            if (line == "Connection closed!")
                ++*losses;
            else if (line.rfind("RenderAll!", 0) != 0)
                ++*errors;
        },
        spdlog::level::err);
    engine::FrameLoop loop;
    scmj::RunClientStartup();
    scmj::app::RegisterClientScenes(loop);
    // The window shows this client; it draws each frame the loop steps, at the run's pace.
    std::unique_ptr<scmj::app::WindowApp> window;
    if (options.window) {
        try {
            window = std::make_unique<scmj::app::WindowApp>(options.windowOptions->Window("scmj bot"));
        } catch (const std::exception& error) {
            throw scmj::app::CommandFailed(error.what());
        }
        scmj::app::RunLimits limits;
        limits.frames = options.windowOptions->frames;
        if (!options.windowOptions->screenshot.empty()) limits.screenshot = options.windowOptions->screenshot;
        window->Attach(loop, limits);
    }
    auto& driver = loop.ProcessRoot().CreateChild("Bot").AddComponent<scmj::BotDriver>();
    driver.games = options.games;
    std::unique_ptr<scmj::app::DrawnTableCheck> drawn;
    if (options.drawn) {
        try {
            drawn = std::make_unique<scmj::app::DrawnTableCheck>(window ? &window->Renderer() : nullptr,
                                                                 std::filesystem::current_path());
        } catch (const std::exception& error) {
            throw scmj::app::CommandFailed(std::string("--drawn needs OpenGL, even offscreen: ") + error.what());
        }
        driver.drawnCheck = [&drawn](const scmj::MajGame& game, engine::Node& scene) {
            const auto* service = scmj::MajService::Instance;
            return drawn->Check(game, scene, service && service->GameId() ? *service->GameId() : std::string());
        };
    }
    driver.onGame = [&](const scmj::BotDriver::GameResult& game) {
        std::lock_guard lock(print);
        totals.Played(game.gameId);
        std::cout << Line(game) << std::endl;
    };
    driver.onFailure = [&](const std::string& what) {
        std::lock_guard lock(print);
        std::cout << "failure: " << what << std::endl;
    };
    // Every difference is counted; the first few of a run are printed.
    int printedDifferences = 0;
    driver.onDifference = [&](const std::string& what) {
        std::lock_guard lock(print);
        if (++printedDifferences <= 20) std::cout << "difference: " << what << std::endl;
        if (printedDifferences == 20) std::cout << "difference: further differences are counted only" << std::endl;
    };
    {
        engine::Scope::Use use(loop.ProcessScope());
        engine::Spawn(LogInThenStart(account, errors));
    }
    // A run that gets nowhere ends: ten minutes of frame time per game.
    const double limit = 600.0 * options.games;
    scmj::app::BotPace pace(options.speed == "fast");
    while (!loop.IsQuitting() && loop.Time() < limit) pace.Step(loop);
    if (window) window->Detach(loop);
    if (window && window->ReachedFrameLimit()) {
        std::lock_guard lock(print);
        std::cout << fmt::format("stopped after {} frames", window->FramesDrawn()) << std::endl;
    } else if (driver.Played() < options.games) {
        std::lock_guard lock(print);
        std::cout << fmt::format("failure: {} of {} games played", driver.Played(), options.games) << std::endl;
        ++*errors;
    }
    if (scmj::Connection* connection = scmj::Connection::Instance) {
        // Every request gets one answer: one that timed out, or is still awaited at the end, did not.
        const uint64_t unanswered = connection->unanswered + connection->_MessageRespCbDic.size();
        if (unanswered > 0) {
            std::lock_guard lock(print);
            std::cout << fmt::format("failure: {} requests without their answer", unanswered) << std::endl;
            *errors += static_cast<int>(unanswered);
        }
    }
    std::lock_guard lock(print);
    if (*losses > 0) {
        const uint64_t lost = scmj::Connection::Instance ? scmj::Connection::Instance->lostWithSocket : 0;
        std::cout << fmt::format("the connection closed {} times; {} requests were lost with it", *losses, lost)
                  << std::endl;
    }
    totals.differences += driver.Differences();
    totals.redraws += driver.Redraws();
    totals.forcedRedraws += driver.ForcedRedraws();
    totals.errors += *errors + driver.Failures();
    std::error_code ignored;
    if (!account.empty()) std::filesystem::remove_all(state, ignored);
}

// A further client as a process of its own; its lines are passed on, its last line summed. One
// still running when the run gives up (this process failed) is ended with it.
struct Child {
    pid_t pid = 0;
    std::thread reader;

    Child() = default;
    Child(Child&& other) noexcept : pid(std::exchange(other.pid, 0)), reader(std::move(other.reader)) {}
    Child& operator=(Child&&) = delete;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            Wait();
        }
        if (reader.joinable()) reader.join();
    }
    // The exit status as waitpid gives it.
    int Wait() {
        int status = 0;
        if (pid > 0) waitpid(std::exchange(pid, 0), &status, 0);
        return status;
    }
};

// A further client ends with the run that started it, also when that run is killed: the kernel
// signals it when its parent goes. A parent gone already has handed it to another process.
void EndWithParent(pid_t parent) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) throw scmj::app::CommandFailed("cannot follow the parent process");
    if (getppid() != parent) throw scmj::app::CommandFailed("the bot run that started this client has ended");
}

Child StartChild(const BotOptions& options, const std::string& api, const std::string& ws, const std::string& account,
                 Totals& totals, std::mutex& print) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw scmj::app::CommandFailed("cannot make a pipe for a client process");
    std::vector<std::string> args = {"scmj", "bot", "--api", api, "--ws", ws, "--games", std::to_string(options.games),
                                     "--speed", options.speed, "--account", account,
                                     "--parent", std::to_string(getpid())};
    if (options.drawn) args.push_back("--drawn");
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Child child;
    const int failed = posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        throw scmj::app::CommandFailed("cannot start a client process");
    }
    child.reader = std::thread([fd = pipeFds[0], &totals, &print] {
        static const std::regex summary(R"((\d+) games, (\d+) differences, (\d+) redraws, (\d+) errors)");
        static const std::regex forced(R"((\d+) of the redraws forced by a skipped turn)");
        static const std::regex game(R"(game (\w*): .*)");
        FILE* in = fdopen(fd, "r");
        char buffer[4096];
        bool summed = false;
        while (in && std::fgets(buffer, sizeof buffer, in)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            std::smatch match;
            std::lock_guard lock(print);
            if (std::regex_match(line, match, summary)) {
                totals.differences += std::stoi(match[2]);
                totals.redraws += std::stoi(match[3]);
                totals.errors += std::stoi(match[4]);
                summed = true;
            } else if (std::regex_match(line, match, forced)) {
                totals.forcedRedraws += std::stoi(match[1]);
            } else {
                if (std::regex_match(line, match, game)) totals.Played(match[1]);
                std::cout << line << std::endl;
            }
        }
        if (in) std::fclose(in);
        if (!summed) {
            std::lock_guard lock(print);
            std::cout << "failure: a client process ended without its summary" << std::endl;
            ++totals.errors;
        }
    });
    return child;
}

}  // namespace

namespace scmj {

void RunBot(const BotOptions& options) {
    if (options.parent) EndWithParent(*options.parent);
    if (!options.window && (options.windowOptions->offscreen || options.windowOptions->frames > 0 ||
                            !options.windowOptions->screenshot.empty()))
        throw scmj::app::CommandFailed("--offscreen, --frames and --screenshot go with --window");
    if (!options.windowOptions->screenshot.empty() && options.windowOptions->frames == 0)
        throw scmj::app::CommandFailed("--screenshot needs --frames: the frame to save");
    if (options.window && !options.windowOptions->offscreen && !scmj::app::Window::DisplayAvailable())
        throw scmj::app::CommandFailed("no display to open a window on; add --offscreen, or run without --window");
    if (options.speed != "fast" && options.speed != "real")
        throw scmj::app::CommandFailed("--speed is fast or real, not " + options.speed);
    const bool external = options.network.api || options.network.socket;
    if (external && options.embedded) throw scmj::app::CommandFailed("--embedded and --api/--ws exclude each other");
    if (external && !(options.network.api && options.network.socket))
        throw scmj::app::CommandFailed("--api and --ws go together");

    std::unique_ptr<scmj::server::Server> server;
    if (!external) {
        scmj::server::SetLogLevel("warning");
        scmj::server::ServerConfig config = scmj::server::ServerConfig::Defaults();
        config.host = "127.0.0.1";
        config.port = 0;
        config.allowMockLogin = true;
        config.mockLoginVerified = true;
        config.database = std::filesystem::temp_directory_path() / fmt::format("scmj-bot-{}.db", getpid());
        config.seed = options.seed;
        // The computer players think in real time while the fast client draws faster than real
        // time. Answering at once would push a round of their moves (up to seven snapshots) within
        // a frame or two, more than the table's render queue holds; a tenth of a second still
        // leaves the fast client dozens of frames per move.
        if (options.speed == "fast") config.botThink = std::chrono::milliseconds(options.think);
        server = std::make_unique<scmj::server::Server>(config);
        try {
            server->Start();
        } catch (const std::exception& e) {
            throw scmj::app::CommandFailed(std::string("the server cannot start: ") + e.what());
        }
        scmj::NetworkSettings::Apply({server->HttpBase(), "ws://127.0.0.1:" + std::to_string(server->Port())});
    } else {
        try {
            options.network.Apply();
        } catch (const std::exception& error) {
            throw scmj::app::CommandFailed(error.what());
        }
    }
    const auto network = scmj::NetworkSettings::Current();

    Totals totals;
    std::mutex print;
    std::vector<Child> children;
    // The accounts: the given one (and numbered after it for further players), else the stored
    // token for one player on another server, else one per player.
    auto accountOf = [&](int player) {
        if (!options.account.empty())
            return player == 0 ? options.account : fmt::format("{}-{}", options.account, player + 1);
        if (external && options.players == 1) return std::string();
        return fmt::format("bot-{}", player + 1);
    };
    for (int player = 1; player < options.players; ++player)
        children.push_back(StartChild(options, network.api, network.socket, accountOf(player), totals, print));
    PlayHere(options, accountOf(0), totals, print);
    for (auto& child : children) {
        const int status = child.Wait();
        child.reader.join();
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) ++totals.errors;
    }
    if (server) {
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove(server->Config().database, ignored);
    }
    if (totals.forcedRedraws > 0)
        std::cout << fmt::format("{} of the redraws forced by a skipped turn", totals.forcedRedraws) << std::endl;
    std::cout << fmt::format("{} games, {} differences, {} redraws, {} errors", totals.Games(), totals.differences,
                             totals.redraws, totals.errors)
              << std::endl;
    if (totals.differences != 0 || totals.errors != 0 || totals.redraws > totals.forcedRedraws)
        throw scmj::app::CommandFailed("the run was not clean");
}

}  // namespace scmj
