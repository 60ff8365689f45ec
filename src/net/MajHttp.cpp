/*
 * Keeps one session token in step between memory, the preference store and HttpManager, and
 * decides when a request may use it. ReadStorage fills localToken and localExpire; the first
 * CheckToken that is not for a login path judges them once and either drops the token, uses it, or
 * uses it and starts a refresh. While _refreshing is true, HoldDuringRefresh queues sends, and
 * ReleaseHeld runs them when the answer comes. ReadStorage has to run before that first check,
 * because later checks only ask whether localToken is set.
 */
#include "MajHttp.h"

#include "net/DefConfig.h"
#include "net/LocalKey.h"
#include "net/MajApi.h"
#include "net/URI.h"

#include "engine/FrameLoop.h"
#include "engine/Preferences.h"
#include "engine/Scope.h"

#include <ctime>

namespace scmj {
namespace {

// Reads exactly `digits` decimal digits starting at `at`, with no sign or blanks: "07" gives 0,
// then 0 * 10 + 7 = 7. After a false return `value` may be untouched or half built, so callers
// must not use it.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::string FormatTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

const std::array<std::string_view, 4> MajHttp::IgnoreTokenUris = {URI::LoginV0, URI::LoginCode, URI::PhoneLogin,
                                                                   URI::HuaweiLogin};
std::optional<std::string> MajHttp::localToken;
std::optional<std::string> MajHttp::localExpire;
// Set by the first check of a path that is not a login; from then on the stored expiry is not
// compared again.
bool MajHttp::hadReadedDisk = false;
bool MajHttp::_refreshing = false;
std::vector<std::function<void()>> MajHttp::_heldForRefresh;
std::function<std::chrono::system_clock::time_point()> MajHttp::Now = [] { return std::chrono::system_clock::now(); };
std::function<void()> MajHttp::LoadLoginScene;

void MajHttp::ReadStorage(std::optional<std::string> token, std::optional<std::string> expire) {
    localToken = std::move(token);
    localExpire = std::move(expire);
}

void MajHttp::ReadStoredToken() {
    engine::Preferences& store = engine::Preferences::Default();
    ReadStorage(store.GetString(LocalKey::TOKEN), store.GetString(LocalKey::TOKENEXPIRE));
}

// Takes the fixed columns first, then the zone. "2024-05-01T08:00:00+08:00" is built as if 08:00
// were UTC, and the offset of 28800 seconds is then subtracted, giving 00:00 UTC.
std::optional<std::chrono::system_clock::time_point> MajHttp::ParseExpire(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss then Z or +HH:mm / -HH:mm (also +HHmm)
    int year, month, day, hour, minute, second;
    // The length test comes first: it makes every index used here valid and leaves at least one
    // character for the zone.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
        !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second))
        return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const std::string_view zone = text.substr(19);
    long offsetSeconds = 0;
    if (zone == "Z") {
        offsetSeconds = 0;
    } else {
        // Five characters is the shortest offset, "+0800"; the test also makes zone[3] readable
        // below.
        if (zone.size() < 5 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
        int offsetHours = 0, offsetMinutes = 0;
        // "+08:00" has its minutes at 4 and must be 6 long; "+0800" has them at 3 and must be 5
        // long. The exact size test rejects trailing text.
        const std::size_t minutesAt = zone[3] == ':' ? 4 : 3;
        if (zone.size() != minutesAt + 2 || !ReadNumber(zone, 1, 2, offsetHours) ||
            !ReadNumber(zone, minutesAt, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600L + offsetMinutes * 60L) * (zone[0] == '-' ? -1 : 1);
    }
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC; mktime would apply the machine's own time zone.
    const std::time_t seconds = timegm(&utc);
    return std::chrono::system_clock::from_time_t(seconds - offsetSeconds);
}

bool MajHttp::CheckToken(std::optional<std::string_view> path) {
    if (path) {
        // A prefix match, so a login path with a query also passes. Returning here leaves the
        // one-time examination for a later request.
        for (const std::string_view ignored : IgnoreTokenUris)
            if (path->substr(0, ignored.size()) == ignored) return true;
    }
    if (!hadReadedDisk) {
        // Set before anything else, so a check reached from inside the refresh call below does not
        // examine the token again.
        hadReadedDisk = true;
        // A fresh examination: nothing of an earlier one (a test's earlier loop) is pending.
        _refreshing = false;
        _heldForRefresh.clear();
        if (localToken) {
            const auto now = Now();
            // A missing or unreadable expiry counts as expired.
            const auto expire = localExpire ? ParseExpire(*localExpire) : std::nullopt;
            const bool valid = expire && *expire > now;
            if (engine::Log::Tracing()) engine::Log::Trace("check token expire={0}, now={1}, valid={2}", localExpire.value_or("(none)"),
                               FormatTime(now), valid);
            if (!valid) {
                engine::Log::Trace("check token 本地token失效");
                localToken.reset();
            } else {
                const double hours = std::chrono::duration<double, std::ratio<3600>>(*expire - now).count();
                if (hours >= DefConfig::TOKEN_VALID_MIN) {
                    engine::Log::Trace("check token 本地token有效但需要刷新");
                    HttpManager::Token = localToken;
                    // Set before the call: requests made from here on are held, and an answer
                    // arriving within the call can still clear the flag.
                    _refreshing = true;
                    // The process scope: the answer must release the held requests even when
                    // the scene that made this check has gone meanwhile.
                    engine::FrameLoop* loop = engine::FrameLoop::Current();
                    std::optional<engine::Scope::Use> process;
                    if (loop) process.emplace(loop->ProcessScope());
                    // The answer's code is ignored, so a failed refresh also lets the held
                    // requests go.
                    MajApi::RefreshToken([](int32_t, std::string, std::optional<TokenResp>) { ReleaseHeld(); });
                } else {
                    engine::Log::Trace("check token 本地token有效无需刷新");
                    HttpManager::Token = localToken;
                }
            }
        }
    }
    return localToken.has_value();
}

// True means `send` was taken over and the caller must not send; false means the caller sends now.
// The refresh request itself has to pass, or it would wait for its own answer.
bool MajHttp::HoldDuringRefresh(const std::string& path, std::function<void()> send) {
    if (!_refreshing || path.rfind(URI::RefreshToken, 0) == 0) return false;
    for (const std::string_view ignored : IgnoreTokenUris)
        if (path.rfind(ignored, 0) == 0) return false;
    _heldForRefresh.push_back(std::move(send));
    return true;
}

void MajHttp::ReleaseHeld() {
    _refreshing = false;
    // The queue is moved out before running, so a send that leads to new requests cannot change
    // the vector being walked. Held requests go out in the order they came.
    auto held = std::move(_heldForRefresh);
    _heldForRefresh.clear();
    for (auto& send : held) send();
}

void MajHttp::ConfigToken(const TokenResp& resp) {
    HttpManager::Token = resp.token;
    localToken = resp.token;
    localExpire = resp.expire;
    // The preference file is readable by the user only: the token is a credential.
    engine::Preferences& store = engine::Preferences::Default();
    // An absent field deletes its key, so the next start cannot pair an old value with a new one.
    if (resp.token)
        store.SetString(LocalKey::TOKEN, *resp.token);
    else
        store.DeleteKey(LocalKey::TOKEN);
    store.Save();
    if (resp.expire)
        store.SetString(LocalKey::TOKENEXPIRE, *resp.expire);
    else
        store.DeleteKey(LocalKey::TOKENEXPIRE);
    store.Save();
}

}  // namespace scmj
