/*
 * Defines the server command and runs the game server in this process until a signal ends it. The
 * configuration starts from the defaults or a file, and options given on the command line are laid
 * over it. The signals are blocked before the server starts its threads, and the calling thread
 * then waits for one of them. An optional console thread reaches the server through a pointer
 * shared under a lock, which is cleared before the server stops.
 */
#include "app/ServerCommand.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>

#include "app/CommandFailed.h"
#include "server/GameHub.h"
#include "server/Server.h"
#include "server/ServerLog.h"

namespace {

// Targets for the parsed options. Most values are copied into the configuration only when their
// option was given, so the initial values here do not override the configuration file. The log
// level, the console flag and the file name are read directly.
struct ServerOptions {
    std::string host;
    uint16_t port = 0;
    std::string database;
    std::string node;
    std::string redis;
    int databaseConnections = 8;
    std::string configFile;
    bool allowMockLogin = false;
    double botWait = 0;
    double turnTimeout = 0;
    bool console = false;
    std::string replayDirectory;
    std::string journal;
    std::string logLevel = "info";
    int threads = 0;
};

std::chrono::milliseconds Millis(double seconds) { return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)); }

// The operator's console on standard input, one command a line, answered on standard output.
// Whoever started the process holds its input, so the console needs no login of its own. It
// ends at the end of the input; the process does not wait for it, and the server it commands is
// taken from it (under the lock) before the server stops.
struct ConsoleTarget {
    // Guards the pointer below and also the use of the server behind it, so a holder of the lock
    // can finish its call before the server is taken away.
    std::mutex mutex;
    scmj::server::Server* server = nullptr;
};

// Takes the first word of a line as the command and skips blank lines. A bad command gets an
// answer and the loop goes on; only the end of the input or a server already taken away ends it.
void RunConsole(ConsoleTarget& target) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty()) continue;
        if (command == "drop") {
            int64_t account = 0;
            if (!(words >> account)) {
                std::cout << "drop needs an account number" << std::endl;
                continue;
            }
            // Held until the answer is printed, so the shutdown cannot clear the pointer and stop
            // the server in the middle of the call. It is taken after parsing, so waiting for
            // input never holds up the shutdown.
            std::lock_guard lock(target.mutex);
            // Null means the server is stopping, so the console has nothing left to command.
            if (!target.server) return;
            std::cout << (target.server->Hub().DropSocket(account) ? "dropped the game socket of account "
                                                                   : "no game socket for account ")
                      << account << std::endl;
        } else if (command == "help") {
            std::cout << "drop ACCOUNT  close the account's game socket (the client reconnects and resumes)" << std::endl;
        } else {
            std::cout << "unknown command " << command << "; try help" << std::endl;
        }
    }
}

void RunServer(const ServerOptions& options, const CLI::App& command) {
    using scmj::server::ServerConfig;
    try {
        // --log-level wins over SCMJ_LOG, which the client's commands read too.
        const char* environment = std::getenv("SCMJ_LOG");
        // The order is --log-level, then SCMJ_LOG, then the initial value "info".
        scmj::server::SetLogLevel(command.count("--log-level") || !environment ? options.logLevel : std::string(environment));
    } catch (const std::exception& e) {
        throw scmj::app::CommandFailed(e.what());
    }
    ServerConfig config;
    try {
        config = options.configFile.empty() ? ServerConfig::Defaults() : ServerConfig::FromFile(options.configFile);
    } catch (const std::exception& e) {
        throw scmj::app::CommandFailed(e.what());
    }
    // Options given on the command line win over the file.
    if (command.count("--host")) config.host = options.host;
    // The count tells a given 0 from an absent option: --port 0 replaces the file's port and asks
    // for a free one.
    if (command.count("--port")) config.port = options.port;
    if (command.count("--db")) config.database = options.database;
    if (command.count("--node")) config.node = options.node;
    if (command.count("--redis")) config.redis = options.redis;
    if (command.count("--db-connections")) config.databaseConnections = options.databaseConnections;
    if (command.count("--allow-mock-login")) config.allowMockLogin = true;
    if (command.count("--bot-wait")) {
        // A negative wait turns the computer players off and leaves the configured wait alone.
        // Zero or more turns them on even if the file had them off: 0 means no wait, 2.5 means
        // 2500 ms.
        config.botsFillSeats = options.botWait >= 0;
        if (options.botWait >= 0) config.botWait = Millis(options.botWait);
    }
    if (command.count("--turn-timeout")) config.turnTimeout = Millis(options.turnTimeout);
    if (command.count("--replay-dir")) config.replayDirectory = options.replayDirectory;
    if (command.count("--journal")) config.journal = options.journal;
    if (command.count("--threads")) config.threads = options.threads;

    // The signals are taken by sigwait below, never by the network threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // This must come before Start, because new threads inherit the mask of the thread that creates
    // them. A thread with these signals unblocked could receive one, and its default action would
    // end the process without the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    scmj::server::Server server(config);
    try {
        server.Start();
    } catch (const std::exception& e) {
        throw scmj::app::CommandFailed(std::string("the server cannot start: ") + e.what());
    }
    // The port is asked of the started server, not the configuration, which may hold 0. The flush
    // lets a program reading this through a pipe see the line at once.
    std::cout << "listening on " << server.Host() << ":" << server.Port() << std::endl;
    // Detached: it may be blocked reading when the signal comes, and nothing of it needs undoing.
    static ConsoleTarget console;
    if (options.console) {
        // Set before the thread exists, so no lock is needed yet. The target is static because the
        // detached thread may still use it after this function has returned.
        console.server = &server;
        std::thread([] { RunConsole(console); }).detach();
    }
    int received = 0;
    sigwait(&signals, &received);
    scmj::server::Logger().info("signal {} received, stopping", received);
    {
        // Waits for a console command in progress to finish. The inner block releases the lock
        // again before Stop, so a console waiting for it can see the null pointer and leave.
        std::lock_guard lock(console.mutex);
        console.server = nullptr;
    }
    server.Stop();
}

}  // namespace

// The options are held by a shared pointer because parsing writes to them and the callback reads
// them after this function has returned. The default_str texts only appear in the help; they set
// no value, so a changed default has to be changed there as well.
void AddServerCommand(CLI::App& app) {
    auto options = std::make_shared<ServerOptions>();
    CLI::App* command = app.add_subcommand("server", "Run the reference game server (HTTP API and game socket on one port)");
    command->add_option("--host", options->host, "Address to listen on")->default_str("127.0.0.1");
    command->add_option("--port", options->port, "Port to listen on; 0 picks a free port")->default_str("3324");
    command->add_option("--db", options->database, "SQLite database file, or a postgresql:// URL")->default_str("the user's data directory");
    command->add_option("--node", options->node,
                        "This node's name among the nodes sharing one database; it settles only its own games")
        ->default_str("main");
    command->add_option("--redis", options->redis,
                        "redis:// or unix:// URL of the Redis shared by several nodes (needs a postgresql:// --db)");
    command->add_option("--db-connections", options->databaseConnections, "Connections to a PostgreSQL database at most")
        ->check(CLI::Range(1, 1000))
        ->default_str("8");
    command->add_option("--config", options->configFile, "Configuration file (JSON)")->check(CLI::ExistingFile);
    command->add_flag("--allow-mock-login", options->allowMockLogin, "Enable /api/v1/login/mock (development only)");
    // Has no range check because a negative value has a meaning of its own.
    command->add_option("--bot-wait", options->botWait,
                        "Seconds matchmaking waits before computer players fill a table; negative: never")
        ->default_str("3");
    command->add_option("--turn-timeout", options->turnTimeout, "Seconds a player has for a decision before it is played for them")
        ->check(CLI::PositiveNumber)
        ->default_str("15");
    command->add_flag("--console", options->console,
                      "Read operator commands from standard input (help lists them)");
    command->add_option("--replay-dir", options->replayDirectory, "Folder for the replay files of every seat; none when absent");
    command->add_option("--journal", options->journal,
                        "File where game results wait while the database is away; saved at the next start")
        ->default_str("beside the database");
    command->add_option("--log-level", options->logLevel, "trace, debug, info, warning, error or off")->default_str("info");
    command->add_option("--threads", options->threads, "Network threads; 0 picks one per core")->check(CLI::NonNegativeNumber);
    // The command itself is passed along so that RunServer can ask which options were given.
    command->callback([options, command] { RunServer(*options, *command); });
}
