/*
 * Builds the server's configuration from a full set of defaults, on top of which a JSON text or
 * file overrides the settings it names. FromFile passes its text to FromJson, which starts from
 * Defaults and lets Apply walk the root object; Apply hands nested objects to ParseTimeouts,
 * ParseLimits and ParseSeason. They read through Section, which remembers the keys it was asked
 * for, so Finish must follow the last read of an object. Bad input is reported as a runtime_error
 * that names the setting where one is at fault. The other methods query a configuration: which
 * season fits, and where the journal and database files lie.
 */
#include "ServerConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "detail/Database.h"

namespace scmj::server {

namespace {

using Json = nlohmann::json;
using std::chrono::milliseconds;

// The longest duration a setting takes: long enough for anything real, far from overflowing.
constexpr double MaxSeconds = 365.0 * 24 * 3600;
// The ceiling for money amounts. At 10^15 it is far below the int64_t limit of about 9.2 * 10^18,
// so thousands of such amounts can be added without overflow.
constexpr int64_t MaxAmount = 1'000'000'000'000'000;

// One JSON object of the configuration. Each value is checked as it is taken, and a key that no
// setting took is refused at the end, so a misspelt key is not silently ignored.
class Section {
public:
    // Holds a reference to the JSON, not a copy, so the parsed document must outlive the Section.
    // The path is empty for the root; elsewhere it goes in front of the key in error messages, as
    // in "timeouts.turn".
    Section(const Json& json, std::string path) : _json(json), _path(std::move(path)) {
        if (!_json.is_object()) throw std::runtime_error((_path.empty() ? "the configuration" : _path) + ": must be a JSON object");
    }

    // Does not mark the key as read, so a key that is only tested here is still refused by Finish.
    bool Has(const char* key) const { return _json.contains(key); }
    std::string Name(const std::string& key) const { return _path.empty() ? key : _path + "." + key; }
    [[noreturn]] void Refuse(const std::string& key, const std::string& why) const {
        throw std::runtime_error(Name(key) + ": " + why);
    }

    // An absent key leaves the target as it was, which is how defaults survive; a present value is
    // checked in full before the target changes. The other typed readers below follow the same
    // rule.
    void Text(const char* key, std::string& target, bool allowEmpty = true) {
        const Json* value = Take(key);
        if (!value) return;
        if (!value->is_string()) Refuse(key, "must be a string");
        std::string text = value->get<std::string>();
        if (!allowEmpty && text.empty()) Refuse(key, "must not be empty");
        target = std::move(text);
    }
    void Flag(const char* key, bool& target) {
        const Json* value = Take(key);
        if (!value) return;
        if (!value->is_boolean()) Refuse(key, "must be true or false");
        target = value->get<bool>();
    }
    // Accepts integers only: 5.0 is parsed as a floating-point number and refused. The range from
    // min to max must fit in T, because the final cast does not check again.
    template <typename T>
    void Whole(const char* key, T& target, int64_t min, int64_t max) {
        const Json* value = Take(key);
        if (!value) return;
        std::optional<int64_t> number;
        // Unsigned comes first because is_number_integer is true for unsigned values too. One
        // above INT64_MAX leaves the number empty and is refused below instead of wrapping to a
        // negative.
        if (value->is_number_unsigned()) {
            if (value->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) number = static_cast<int64_t>(value->get<uint64_t>());
        } else if (value->is_number_integer()) {
            number = value->get<int64_t>();
        }
        if (!number || *number < min || *number > max) Refuse(key, fmt::format("must be a whole number from {} to {}", min, max));
        target = static_cast<T>(*number);
    }
    // Durations are written in seconds, fractions allowed; `positive` refuses 0.
    void Seconds(const char* key, milliseconds& target, bool positive) {
        const Json* value = Take(key);
        if (!value) return;
        double seconds = value->is_number() ? value->get<double>() : -1;
        // With `positive`, anything under a millisecond is refused because the conversion below
        // cuts fractions off: 0.0004 seconds is 0.4 ms and would become 0.
        if (!value->is_number() || !(seconds >= 0) || seconds > MaxSeconds || (positive && seconds * 1000 < 1))
            Refuse(key, fmt::format("must be a number of seconds {} 0 and at most {}", positive ? "above" : "from",
                                    static_cast<int64_t>(MaxSeconds)));
        target = milliseconds(static_cast<int64_t>(seconds * 1000));
    }
    // A value read by a parser of its own (it checks the value and names the keys).
    const Json* Raw(const char* key) { return Take(key); }
    // The nested Section has its own record of read keys, so its user must call Finish on it as
    // well; the parent's Finish looks only at the parent's own keys.
    std::optional<Section> Object(const char* key) {
        const Json* value = Take(key);
        if (!value) return std::nullopt;
        return Section(*value, Name(key));
    }
    // The objects of an array, each with its path ("seasons[2]").
    std::optional<std::vector<Section>> Objects(const char* key) {
        const Json* value = Take(key);
        if (!value) return std::nullopt;
        if (!value->is_array()) Refuse(key, "must be an array");
        std::vector<Section> sections;
        for (std::size_t i = 0; i < value->size(); ++i) sections.emplace_back((*value)[i], fmt::format("{}[{}]", Name(key), i));
        return sections;
    }
    void Finish() const {
        for (const auto& [key, value] : _json.items())
            if (!_read.contains(key)) Refuse(key, "no such setting");
    }

private:
    // Marks the key as known even when it is absent, and returns null only then. A JSON null in
    // the file is still a value, so the typed readers refuse it instead of falling back to the
    // default.
    const Json* Take(const char* key) {
        _read.insert(key);
        auto it = _json.find(key);
        return it == _json.end() ? nullptr : &*it;
    }

    const Json& _json;
    std::string _path;
    std::set<std::string> _read;
};

bool IsPlainId(const std::string& id) {
    // The lambda takes unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// ---- Season table rules: the "settings" object of a season. Every key is checked here, with a
// message naming the season and the key.

void ParseSeasonSettings(const Json& json, const std::string& season, rules::SeasonRules& settings) {
    const auto fail = [&season](const std::string& what) {
        throw std::runtime_error("season " + season + ": settings: " + what);
    };
    if (!json.is_object()) fail("must be a JSON object");
    const auto flag = [&](const Json& value, const std::string& key, bool& target) {
        if (!value.is_boolean()) fail(key + " must be true or false");
        target = value.get<bool>();
    };
    // Both bounds must fit in int32_t, as the checked value is narrowed to it. An integer above
    // INT64_MAX turns negative when read as int64_t and so fails the lower bound, which is at
    // least 1 in every call here.
    const auto number = [&](const Json& value, const std::string& key, int64_t low, int64_t high) {
        if (!value.is_number_integer() || value.get<int64_t>() < low || value.get<int64_t>() > high)
            fail(key + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return static_cast<int32_t>(value.get<int64_t>());
    };
    // Goes by the keys present in the object, not by a list of known ones: an absent key keeps its
    // default, and an unknown one falls through to the last branch and is refused.
    for (const auto& [key, value] : json.items()) {
        if (key == "exchangeThree") {
            flag(value, key, settings.exchangeThree);
        } else if (key == "discardKongPay") {
            // In base scores: 2 (2B) or 1 (1B).
            settings.discardKongPay = number(value, key, 1, 2) == 2 ? rules::SeasonRules::DiscardKongPay::TwoBase
                                                                     : rules::SeasonRules::DiscardKongPay::OneBase;
        } else if (key == "selfDrawBonus") {
            // A value that is not a string compares unequal to both words, so it gets the same
            // message without a type check.
            if (value != "fan" && value != "base") fail(key + " must be \"fan\" or \"base\"");
            settings.selfDrawBonus = value == "fan" ? rules::SeasonRules::SelfDrawBonus::OneFan
                                                    : rules::SeasonRules::SelfDrawBonus::OneBase;
        } else if (key == "fanCap") {
            settings.fanCap = number(value, key, 3, 6);
        } else if (key == "showHand") {
            flag(value, key, settings.showHand);
        } else if (key == "showHandMultiplier") {
            settings.showHandMultiplier = number(value, key, 1, 16);
        } else if (key == "ghosts") {
            if (!value.is_array()) fail("ghosts must be a list of tile ids");
            // The given list replaces the default one, so an empty array means no ghosts.
            settings.ghosts.clear();
            for (const Json& id : value) {
                // Suit tiles only: set * 16 + number, 1-9, 17-25, 33-41.
                const int32_t ghost = number(id, "ghosts", 1, 41);
                // The remainder is the number within the suit: 25 leaves 9 and passes, while 26
                // leaves 10 and 32 leaves 0, both in the gap between two suits.
                if (ghost % 16 == 0 || ghost % 16 > 9) fail("ghosts: " + std::to_string(ghost) + " is not a suit tile id");
                if (std::find(settings.ghosts.begin(), settings.ghosts.end(), ghost) != settings.ghosts.end())
                    fail("ghosts: " + std::to_string(ghost) + " is listed twice");
                settings.ghosts.push_back(ghost);
            }
        } else if (key == "lastTileExtra") {
            flag(value, key, settings.lastTileExtra);
        } else if (key == "goldenSingleWait") {
            flag(value, key, settings.goldenSingleWait);
        } else if (key == "computer") {
            if (value != "basic" && value != "strong") fail(key + " must be \"basic\" or \"strong\"");
            settings.computer = value == "basic" ? rules::SeasonRules::Computer::Basic : rules::SeasonRules::Computer::Strong;
        } else {
            fail("unknown key " + key);
        }
    }
}

// ---- End of the season table rules.

SeasonConfig ParseSeason(Section& json) {
    // Starts from a fresh SeasonConfig, so a setting left out takes the struct's default, not the
    // value of a built-in season with the same id.
    SeasonConfig season;
    // The id is read and checked first because errors in the settings object name the season by
    // it.
    if (!json.Has("id")) json.Refuse("id", "is missing");
    json.Text("id", season.id);
    if (!IsPlainId(season.id)) json.Refuse("id", "must be 1-64 letters, digits, '_', '-' or '.'");
    json.Text("rule", season.rule);
    json.Text("name", season.name);
    json.Whole("level", season.level, 0, INT32_MAX);
    json.Whole("ticket", season.ticket, 0, MaxAmount);
    json.Whole("balanceMin", season.balanceMin, 0, MaxAmount);
    json.Whole("balanceMax", season.balanceMax, 0, MaxAmount);
    json.Whole("cardinal", season.cardinal, 1, 1'000'000'000);
    json.Whole("propType", season.propType, 1, 3);
    if (const Json* settings = json.Raw("settings")) ParseSeasonSettings(*settings, season.id, season.settings);
    // Compared only after both limits are read. A maximum of 0 skips the test, as it would
    // otherwise count as lower than any positive minimum.
    if (season.balanceMax > 0 && season.balanceMax < season.balanceMin)
        json.Refuse("balanceMax", "must be 0 (no limit) or at least balanceMin");
    json.Finish();
    return season;
}

// Settings passed true must last at least a millisecond; those passed false, such as botThink, may
// be 0.
void ParseTimeouts(Section& t, ServerConfig& config) {
    t.Seconds("botWait", config.botWait, false);
    t.Seconds("matchTimeout", config.matchTimeout, true);
    t.Seconds("turn", config.turnTimeout, true);
    t.Seconds("deal", config.dealTime, false);
    t.Seconds("botThink", config.botThink, false);
    t.Seconds("ready", config.readyLimit, true);
    t.Seconds("revive", config.reviveLimit, true);
    t.Seconds("resumeSnapshot", config.resumeSnapshotDelay, false);
    t.Seconds("node", config.nodeTimeout, true);
    t.Seconds("httpRead", config.httpReadTimeout, true);
    t.Seconds("upgrade", config.upgradeTimeout, true);
    t.Seconds("socketIdle", config.socketIdleTimeout, true);
    t.Seconds("profileDelay", config.profileDelay, false);
    // Whole works on integers, so the duration passes through its count. Without the key the
    // current count is written back unchanged. The same is done for codeSeconds here and for
    // loginWindowSeconds in ParseLimits.
    int64_t hours = config.tokenLifetime.count();
    t.Whole("tokenHours", hours, 1, 24 * 365);
    config.tokenLifetime = std::chrono::hours(hours);
    int64_t codeSeconds = config.codeLifetime.count();
    t.Whole("codeSeconds", codeSeconds, 1, 24 * 3600);
    config.codeLifetime = std::chrono::seconds(codeSeconds);
    t.Finish();
}

void ParseLimits(Section& l, ServerConfig& config) {
    l.Whole("connections", config.maxConnections, 1, 1'000'000);
    l.Whole("connectionsPerPeer", config.maxConnectionsPerPeer, 1, 1'000'000);
    l.Whole("framesPerSecond", config.socketFrameRate, 1, 1'000'000);
    l.Whole("frameBurst", config.socketFrameBurst, 1, 1'000'000);
    int64_t window = config.loginWindow.count();
    l.Whole("loginWindowSeconds", window, 1, 30 * 24 * 3600);
    config.loginWindow = std::chrono::seconds(window);
    l.Whole("codesPerPhone", config.codesPerPhone, 1, 1'000'000);
    l.Whole("codesPerPeer", config.codesPerPeer, 1, 1'000'000);
    l.Whole("failedLoginsPerPhone", config.failedLoginsPerPhone, 1, 1'000'000);
    l.Whole("failedLoginsPerPeer", config.failedLoginsPerPeer, 1, 1'000'000);
    l.Finish();
}

// Changes only what the JSON names and throws at the first bad setting, which can leave config
// partly updated; FromJson then drops its copy, so a caller never sees the mixture.
void Apply(const Json& root, ServerConfig& config) {
    Section json(root, "");
    json.Text("host", config.host, false);
    json.Whole("port", config.port, 0, 65535);
    std::string path;
    // Paths pass through a string that three settings share. Without the Has test, an absent
    // journal would take over the text just read for the database.
    if (json.Has("database")) {
        json.Text("database", path, false);
        config.database = path;
    }
    if (json.Has("journal")) {
        // Empty is allowed here, unlike for the database: JournalFile then works out the place
        // itself.
        json.Text("journal", path);
        config.journal = path;
    }
    if (json.Has("replayDirectory")) {
        json.Text("replayDirectory", path);
        config.replayDirectory = path;
    }
    json.Whole("databaseConnections", config.databaseConnections, 1, 1000);
    json.Text("redis", config.redis, false);
    json.Flag("allowMockLogin", config.allowMockLogin);
    json.Flag("mockLoginVerified", config.mockLoginVerified);
    // 0 leaves the number to Server::Start, which uses the hardware's thread count held between 2
    // and 8.
    json.Whole("threads", config.threads, 0, 256);
    if (json.Has("threadModel")) {
        std::string model;
        json.Text("threadModel", model);
        if (model != "loops" && model != "pool") json.Refuse("threadModel", "must be \"loops\" or \"pool\"");
        config.threadModel = model == "loops" ? ServerConfig::ThreadModel::Loops : ServerConfig::ThreadModel::Pool;
    }
    json.Flag("botsFillSeats", config.botsFillSeats);
    json.Text("node", config.node, false);
    if (config.node.size() > 64) json.Refuse("node", "must be at most 64 bytes");
    if (json.Has("seed")) {
        uint64_t seed = 0;
        // The limit is INT64_MAX although the seed is unsigned, because Whole checks its range in
        // int64_t.
        json.Whole("seed", seed, 0, INT64_MAX);
        config.seed = seed;
    }
    if (auto timeouts = json.Object("timeouts")) ParseTimeouts(*timeouts, config);
    if (auto limits = json.Object("limits")) ParseLimits(*limits, config);
    json.Whole("outboundQueueLimit", config.outboundQueueLimit, 1, 1'000'000);
    json.Whole("codeWaitSeconds", config.codeWaitSeconds, 0, 24 * 3600);
    json.Whole("codeMaxTries", config.codeMaxTries, 1, 100);
    if (auto balances = json.Object("startingBalances")) {
        balances->Whole("diamonds", config.startingDiamonds, 0, MaxAmount);
        balances->Whole("beans", config.startingBeans, 0, MaxAmount);
        balances->Whole("coins", config.startingCoins, 0, MaxAmount);
        balances->Finish();
    }
    if (auto seasons = json.Objects("seasons")) {
        // A list in the JSON replaces the built-in one as a whole instead of adding to it.
        // Recharges and exchanges below work the same way.
        config.seasons.clear();
        for (Section& section : *seasons) {
            SeasonConfig season = ParseSeason(section);
            // Must run before the push_back: afterwards the season would find itself and be
            // refused as a duplicate.
            if (config.FindSeason(season.id)) section.Refuse("id", "\"" + season.id + "\" names two seasons");
            config.seasons.push_back(std::move(season));
        }
    }
    if (auto recharges = json.Objects("recharges")) {
        config.recharges.clear();
        for (Section& r : *recharges) {
            RechargeOffer offer;
            if (!r.Has("sku")) r.Refuse("sku", "is missing");
            r.Text("sku", offer.sku, false);
            r.Whole("price", offer.price, 0, MaxAmount);
            r.Whole("amount", offer.amount, 1, MaxAmount);
            r.Whole("present", offer.present, 0, MaxAmount);
            r.Finish();
            config.recharges.push_back(offer);
        }
    }
    if (auto exchanges = json.Objects("exchanges")) {
        config.exchanges.clear();
        for (Section& e : *exchanges) {
            ExchangeOffer offer;
            // Both keys are required; when both are absent, the message names pay.
            if (!e.Has("pay") || !e.Has("got")) e.Refuse(e.Has("pay") ? "got" : "pay", "is missing");
            e.Whole("pay", offer.pay, 1, MaxAmount);
            e.Whole("got", offer.got, 1, MaxAmount);
            e.Finish();
            config.exchanges.push_back(offer);
        }
    }
    json.Finish();
}

}  // namespace

ServerConfig ServerConfig::Defaults() {
    ServerConfig config;
    const char* names[] = {"新手场", "初级场", "中级场", "高级场"};
    for (int i = 0; i < 4; ++i) {
        SeasonConfig season;
        season.id = "scmj-" + std::to_string(i + 1);
        season.rule = "scmj";
        season.name = names[i];
        season.level = i + 1;
        // Base scores 100, 400, 1,600 and 6,400. Each ceiling lies far above the next season's
        // floor, so the ranges overlap and every balance from the lowest floor up has a season; a
        // newcomer's starting balance sits deep inside the first one, with room to win and lose.
        static const int64_t ceilings[] = {200'000, 1'000'000, 5'000'000, 0};
        season.cardinal = 100 << (2 * i);
        // The floors come to 1,000, 4,000, 16,000 and 64,000. Each lies below the ceiling of the
        // season before it, for example 4,000 against 200,000.
        season.balanceMin = season.cardinal * 10;
        season.balanceMax = ceilings[i];
        season.propType = 2;
        // Beginners meet the simple computer player; every season above meets the strong one.
        if (i == 0) season.settings.computer = rules::SeasonRules::Computer::Basic;
        config.seasons.push_back(season);
    }
    // The level list's nine levels, unlocked by games played; any balance may play them.
    for (int i = 0; i < 9; ++i) {
        SeasonConfig level;
        level.id = "room1-" + std::to_string(i + 1);
        level.rule = "room1";
        level.name = "第" + std::to_string(i + 1) + "关";
        // LevelFor compares this number with the unlocked level, so the levels must rise in the
        // order in which they open.
        level.level = i + 1;
        level.cardinal = 100;
        level.balanceMin = 0;
        level.balanceMax = 0;
        level.propType = 2;
        config.seasons.push_back(level);
    }
    config.recharges = {{"diamond-60", 6, 60, 0}, {"diamond-300", 30, 300, 30}, {"diamond-980", 98, 980, 120}};
    config.exchanges = {{10, 10000}, {50, 60000}, {100, 130000}};
    return config;
}

ServerConfig ServerConfig::FromJson(const std::string& text) {
    ServerConfig config = Defaults();
    try {
        // The parsed document is a temporary that lives until Apply returns, which is long enough
        // for the Sections that refer to it. Only the JSON library's own errors are caught below;
        // those thrown by Section already name their setting and pass through.
        Apply(Json::parse(text), config);
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("bad configuration: ") + e.what());
    }
    return config;
}

ServerConfig ServerConfig::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read configuration file " + file.string());
    std::stringstream text;
    // An empty file gives an empty text, which the parser then refuses as bad JSON.
    text << in.rdbuf();
    try {
        // Syntax errors and refused settings both arrive as runtime_error, so one handler can put
        // the file name in front of either.
        return FromJson(text.str());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

// The result points into `seasons`, so it is valid only until that list changes or the
// configuration goes away. Null means no season has the id.
const SeasonConfig* ServerConfig::FindSeason(const std::string& id) const {
    for (const SeasonConfig& season : seasons)
        if (season.id == id) return &season;
    return nullptr;
}

// Level k uses up 15 * k games before the next one opens, so level 2 opens at 16 games, level 3 at
// 46 and level 4 at 91. With 46, the loop takes off 15 and 30, and the 1 left over reaches level
// 3. Zero or negative counts are raised to 1 and give level 1. There is no upper bound here;
// LevelFor settles for the highest level that exists.
int32_t ServerConfig::UnlockedLevel(int32_t playedGames) {
    int32_t level = 0;
    int64_t left = std::max(playedGames, 1);
    for (int32_t k = 1; left >= 1; ++k) {
        level = k;
        left -= 15 * int64_t{k};
    }
    return level;
}

// Picks the highest unlocked level of the rule, or its lowest level when none is unlocked, so null
// means that no season has the rule. With the default room1 levels, 46 games give room1-3, and
// 1,000 games unlock level 12 but give room1-9. Between seasons of equal level the first listed
// wins, because the comparisons are strict.
const SeasonConfig* ServerConfig::LevelFor(const std::string& rule, int32_t playedGames) const {
    const int32_t unlocked = UnlockedLevel(playedGames);
    const SeasonConfig* best = nullptr;
    const SeasonConfig* lowest = nullptr;
    for (const SeasonConfig& season : seasons) {
        if (season.rule != rule) continue;
        if (!lowest || season.level < lowest->level) lowest = &season;
        if (season.level <= unlocked && (!best || season.level > best->level)) best = &season;
    }
    return best ? best : lowest;
}

// A journal set in the configuration wins, and an in-memory database without one gets an empty
// path. Otherwise the node's name is part of the file name, so nodes that share a folder keep
// separate journals: data/server.db with node a gives data/server.db.pending-games-a.
std::filesystem::path ServerConfig::JournalFile() const {
    if (!journal.empty()) return journal;
    const std::string location = database.string();
    if (location == ":memory:") return {};
    const std::string name = "pending-games-" + node;
    // A PostgreSQL URL names no local folder, so the journal goes into the default data folder, as
    // it does when no database is set.
    if (detail::IsPostgresUrl(location) || location.empty()) return DefaultDatabase().parent_path() / name;
    return database.parent_path() / (database.filename().string() + "." + name);
}

// Tries XDG_DATA_HOME, then .local/share under HOME, then the temporary folder. A variable that is
// set but empty counts as unset; otherwise the path would become relative to the working
// directory. Only the path is built here; no folder is created.
std::filesystem::path ServerConfig::DefaultDatabase() {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "scmj" / "server.db";
}

}  // namespace scmj::server
