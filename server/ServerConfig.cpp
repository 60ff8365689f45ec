#include "ServerConfig.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace scmj::server {

namespace {

using Json = nlohmann::json;

template <typename T>
void Take(const Json& json, const char* key, T& target) {
    if (json.contains(key)) target = json.at(key).get<T>();
}

void TakeMillis(const Json& json, const char* key, std::chrono::milliseconds& target) {
    // Durations are written in seconds, fractions allowed.
    if (json.contains(key)) target = std::chrono::milliseconds(static_cast<int64_t>(json.at(key).get<double>() * 1000));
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
    const auto number = [&](const Json& value, const std::string& key, int64_t low, int64_t high) {
        if (!value.is_number_integer() || value.get<int64_t>() < low || value.get<int64_t>() > high)
            fail(key + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return static_cast<int32_t>(value.get<int64_t>());
    };
    for (const auto& [key, value] : json.items()) {
        if (key == "exchangeThree") {
            flag(value, key, settings.exchangeThree);
        } else if (key == "discardKongPay") {
            // In base scores: 2 (2B) or 1 (1B).
            settings.discardKongPay = number(value, key, 1, 2) == 2 ? rules::SeasonRules::DiscardKongPay::TwoBase
                                                                     : rules::SeasonRules::DiscardKongPay::OneBase;
        } else if (key == "selfDrawBonus") {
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
            settings.ghosts.clear();
            for (const Json& id : value) {
                // Suit tiles only: set * 16 + number, 1-9, 17-25, 33-41.
                const int32_t ghost = number(id, "ghosts", 1, 41);
                if (ghost % 16 == 0 || ghost % 16 > 9) fail("ghosts: " + std::to_string(ghost) + " is not a suit tile id");
                if (std::find(settings.ghosts.begin(), settings.ghosts.end(), ghost) != settings.ghosts.end())
                    fail("ghosts: " + std::to_string(ghost) + " is listed twice");
                settings.ghosts.push_back(ghost);
            }
        } else if (key == "lastTileExtra") {
            flag(value, key, settings.lastTileExtra);
        } else if (key == "goldenSingleWait") {
            flag(value, key, settings.goldenSingleWait);
        } else {
            fail("unknown key " + key);
        }
    }
}

// ---- End of the season table rules.

SeasonConfig ParseSeason(const Json& json) {
    SeasonConfig season;
    season.id = json.at("id").get<std::string>();
    Take(json, "rule", season.rule);
    Take(json, "name", season.name);
    Take(json, "level", season.level);
    Take(json, "ticket", season.ticket);
    Take(json, "balanceMin", season.balanceMin);
    Take(json, "balanceMax", season.balanceMax);
    Take(json, "cardinal", season.cardinal);
    Take(json, "propType", season.propType);
    if (json.contains("settings")) ParseSeasonSettings(json.at("settings"), season.id, season.settings);
    if (season.propType < 1 || season.propType > 3) throw std::runtime_error("season " + season.id + ": propType must be 1, 2 or 3");
    if (season.cardinal <= 0) throw std::runtime_error("season " + season.id + ": cardinal must be positive");
    return season;
}

void Apply(const Json& json, ServerConfig& config) {
    if (!json.is_object()) throw std::runtime_error("the configuration must be a JSON object");
    Take(json, "host", config.host);
    Take(json, "port", config.port);
    if (json.contains("database")) config.database = json.at("database").get<std::string>();
    if (json.contains("replayDirectory")) config.replayDirectory = json.at("replayDirectory").get<std::string>();
    Take(json, "allowMockLogin", config.allowMockLogin);
    Take(json, "mockLoginVerified", config.mockLoginVerified);
    Take(json, "threads", config.threads);
    Take(json, "botsFillSeats", config.botsFillSeats);
    if (json.contains("seed")) config.seed = json.at("seed").get<uint64_t>();
    if (json.contains("timeouts")) {
        const Json& t = json.at("timeouts");
        TakeMillis(t, "botWait", config.botWait);
        TakeMillis(t, "matchTimeout", config.matchTimeout);
        TakeMillis(t, "turn", config.turnTimeout);
        TakeMillis(t, "botThink", config.botThink);
        TakeMillis(t, "ready", config.readyLimit);
        TakeMillis(t, "revive", config.reviveLimit);
        TakeMillis(t, "resumeSnapshot", config.resumeSnapshotDelay);
        TakeMillis(t, "httpRead", config.httpReadTimeout);
        TakeMillis(t, "upgrade", config.upgradeTimeout);
        TakeMillis(t, "socketIdle", config.socketIdleTimeout);
        TakeMillis(t, "profileDelay", config.profileDelay);
        if (t.contains("tokenHours")) config.tokenLifetime = std::chrono::hours(t.at("tokenHours").get<int64_t>());
        if (t.contains("codeSeconds")) config.codeLifetime = std::chrono::seconds(t.at("codeSeconds").get<int64_t>());
    }
    Take(json, "outboundQueueLimit", config.outboundQueueLimit);
    Take(json, "codeWaitSeconds", config.codeWaitSeconds);
    Take(json, "codeMaxTries", config.codeMaxTries);
    if (json.contains("startingBalances")) {
        const Json& b = json.at("startingBalances");
        Take(b, "diamonds", config.startingDiamonds);
        Take(b, "beans", config.startingBeans);
        Take(b, "coins", config.startingCoins);
    }
    if (json.contains("seasons")) {
        config.seasons.clear();
        for (const Json& s : json.at("seasons")) config.seasons.push_back(ParseSeason(s));
    }
    if (json.contains("recharges")) {
        config.recharges.clear();
        for (const Json& r : json.at("recharges")) {
            RechargeOffer offer;
            offer.sku = r.at("sku").get<std::string>();
            Take(r, "price", offer.price);
            Take(r, "amount", offer.amount);
            Take(r, "present", offer.present);
            config.recharges.push_back(offer);
        }
    }
    if (json.contains("exchanges")) {
        config.exchanges.clear();
        for (const Json& e : json.at("exchanges")) {
            ExchangeOffer offer;
            Take(e, "pay", offer.pay);
            Take(e, "got", offer.got);
            if (offer.pay <= 0 || offer.got <= 0) throw std::runtime_error("exchange offers need positive pay and got");
            config.exchanges.push_back(offer);
        }
    }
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
        season.cardinal = i == 0 ? 100 : 100 * (1 << (2 * i));
        season.balanceMin = season.cardinal * 10;
        season.balanceMax = i == 3 ? 0 : season.cardinal * 1000;
        season.propType = 2;
        config.seasons.push_back(season);
    }
    for (int i = 0; i < 3; ++i) {
        SeasonConfig level;
        level.id = "room1-" + std::to_string(i + 1);
        level.rule = "room1";
        level.name = "第" + std::to_string(i + 1) + "关";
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
    text << in.rdbuf();
    try {
        return FromJson(text.str());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

const SeasonConfig* ServerConfig::FindSeason(const std::string& id) const {
    for (const SeasonConfig& season : seasons)
        if (season.id == id) return &season;
    return nullptr;
}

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
