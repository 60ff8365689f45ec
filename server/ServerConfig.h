#pragma once
// Everything an operator can set: address, database, timeouts, seasons and shop offers.
// Built-in defaults give a playable server; a JSON file overrides any part of them.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rules/SeasonRules.h"

namespace scmj::server {

struct SeasonConfig {
    std::string id;
    std::string rule;
    std::string name;
    int32_t level = 0;
    int64_t ticket = 0;
    int64_t balanceMin = 0;
    // 0 or less: no upper limit.
    int64_t balanceMax = 0;
    int32_t cardinal = 1;
    // A PropType value: 1 diamonds, 2 beans, 3 coins.
    int32_t propType = 2;

    // ---- The season's table rules (the JSON object "settings"). Only the variants a season may
    // choose are read from it: exchange, kong pay, self-draw bonus, cap, showing the hand and its
    // multiple, ghosts and the two extras; the base score, the currency and the time limits are
    // filled in from the fields above and the timeouts when a game starts.
    rules::SeasonRules settings;
};

struct RechargeOffer {
    std::string sku;
    int64_t price = 0;
    int64_t amount = 0;
    int64_t present = 0;
};

// A revive by exchange: `pay` diamonds buy `got` of the season's currency.
struct ExchangeOffer {
    int64_t pay = 0;
    int64_t got = 0;
};

struct ServerConfig {
    std::string host = "127.0.0.1";
    // Where the client looks by default; 0 picks a free port.
    uint16_t port = 3324;
    // Empty: the user's data directory.
    std::filesystem::path database;
    // Connections the store keeps open to a PostgreSQL database at most (SQLite uses one).
    int databaseConnections = 8;
    // A redis:// (or unix://) URL: this node is one of several sharing the Redis and the PostgreSQL
    // database, with one matchmaking queue per season and players' frames routed between nodes.
    // Empty: a single server.
    std::string redis;
    // Where the games' writes wait while the database cannot take them, so a restart still
    // saves them. Empty: beside a SQLite file, or in the user's data directory (see JournalFile).
    std::filesystem::path journal;
    // Empty: replays are not recorded.
    std::filesystem::path replayDirectory;
    bool allowMockLogin = false;
    // The name of this node among the nodes sharing one database: a node settles at its start only
    // the games it left running itself. Give each node its own, and the same one across restarts.
    std::string node = "main";
    // Accounts that log in by the development login count as real-name checked: local play has
    // no person whose identity could be checked. Only with allowMockLogin.
    bool mockLoginVerified = false;
    // Network threads; 0 picks one per core (at most 8).
    int threads = 0;
    // How the network threads share the work, chosen by measurement (bench_server):
    // Loops: one event loop per thread, each connection and each game on one of them;
    // Pool: one event loop run by every thread.
    enum class ThreadModel { Loops, Pool };
    ThreadModel threadModel = ThreadModel::Loops;

    std::chrono::milliseconds botWait{3000};
    // A season's wait without a table ends after this (only when no bots fill seats): the five
    // minutes the client's match wait counts down.
    std::chrono::milliseconds matchTimeout{300000};
    bool botsFillSeats = true;
    std::chrono::milliseconds turnTimeout{15000};
    // What the client's deal animation takes (about 2.5 s): a player's first decision of a game
    // waits this much longer than its time limit, as the client starts that clock after the deal.
    std::chrono::milliseconds dealTime{3000};
    // Delay before a computer player or a hosted seat acts, so the table stays watchable.
    std::chrono::milliseconds botThink{300};
    // How long the start waits for every human's ready request.
    std::chrono::milliseconds readyLimit{10000};
    // How long a bankrupt seat may take to revive before it is out.
    std::chrono::milliseconds reviveLimit{30000};
    // After N_MATCH_RESUME, the wait before the current snapshot is pushed (the client loads
    // its table scene in between).
    std::chrono::milliseconds resumeSnapshotDelay{1000};
    // With several nodes: a node whose heartbeat is this late counts as dead, and another node
    // settles its games.
    std::chrono::milliseconds nodeTimeout{10000};

    std::chrono::milliseconds httpReadTimeout{10000};
    std::chrono::milliseconds upgradeTimeout{10000};
    std::chrono::milliseconds socketIdleTimeout{60000};
    std::size_t bodyLimit = 64 * 1024;
    std::size_t frameLimit = 64 * 1024;
    // Frames waiting to be written to one socket; a client that falls this far behind is dropped.
    std::size_t outboundQueueLimit = 2048;

    std::chrono::hours tokenLifetime{24 * 7};
    std::chrono::seconds codeLifetime{300};
    int codeWaitSeconds = 60;
    int codeMaxTries = 5;
    // Seconds a new account's profile takes to become ready (0: at once).
    std::chrono::milliseconds profileDelay{0};

    // Against floods: open connections in total and per peer address, frames a game socket may
    // send per second on average and in one burst (a socket over it is read more slowly, not
    // served at once), and login codes and failed logins per phone number and per peer address
    // within `loginWindow`.
    int maxConnections = 4096;
    int maxConnectionsPerPeer = 64;
    int socketFrameRate = 50;
    int socketFrameBurst = 200;
    std::chrono::seconds loginWindow{3600};
    int codesPerPhone = 5;
    int codesPerPeer = 20;
    int failedLoginsPerPhone = 10;
    int failedLoginsPerPeer = 50;

    int64_t startingDiamonds = 100;
    int64_t startingBeans = 20000;
    int64_t startingCoins = 0;

    std::vector<SeasonConfig> seasons;
    std::vector<RechargeOffer> recharges;
    std::vector<ExchangeOffer> exchanges;
    // Seeds the deal for reproducible games in tests; absent: random.
    std::optional<uint64_t> seed;

    // The built-in configuration.
    static ServerConfig Defaults();
    // Defaults overridden by the JSON file; throws std::runtime_error naming the file, the key and
    // the fault (a value out of range, of the wrong type, or a key no setting has).
    static ServerConfig FromFile(const std::filesystem::path& file);
    // Defaults overridden by JSON text.
    static ServerConfig FromJson(const std::string& text);

    const SeasonConfig* FindSeason(const std::string& id) const;
    // A join may name a rule instead of one of its seasons, as the level list joins "room1": the
    // player is seated at the level its played games have unlocked, that is the season of `rule`
    // with the highest level not above it (or the rule's lowest level). Null when no season has
    // the rule.
    const SeasonConfig* LevelFor(const std::string& rule, int32_t playedGames) const;
    // The highest level `playedGames` unlock: level k from 1 + 15 × (1 + 2 + … + (k − 1)) games,
    // level 1 always.
    static int32_t UnlockedLevel(int32_t playedGames);
    // The journal's file: `journal`, else one per node beside the database; none for ":memory:".
    std::filesystem::path JournalFile() const;
    // The default database file in the user's data directory.
    static std::filesystem::path DefaultDatabase();
};

}  // namespace scmj::server
