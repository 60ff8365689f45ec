/*
 * Answers the HTTP API: a request's path is looked up in a route table, its method, form body and
 * token are checked in that order, and the chosen operation returns an ApiResult that is wrapped
 * in a MessagePack HttpMessage. Accounts, tokens, login codes, orders and balances live in the
 * Store, running games are asked of the GameHub, and the offers on sale come from the config. Code
 * requests and failed logins are throttled by sliding windows, held in this process under a mutex
 * or, with a ClusterLink, in Redis. An operation behind a token can rely on call.account being
 * resolved before it runs.
 */
#include "ApiService.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "ApiCodes.h"
#include "GameHub.h"
#include "Secrets.h"
#include "ServerLog.h"
#include "wire/Codec.h"
#include "detail/Utf8.h"

namespace scmj::server {

namespace http = boost::beast::http;

namespace {

const char* const TokenMessage = "无效登录状态，请重新登录";
// The longest gateway or scene name an order keeps, in bytes.
constexpr std::size_t OrderTextLimit = 32;
// Exchanges pay in diamonds: a season played in diamonds has nothing to exchange them for.
constexpr int32_t DiamondProp = 1;
bool Exchangeable(int32_t seasonProp) { return seasonProp != DiamondProp; }

// The record is encoded here, so an operation can pass a local or a temporary: the result holds
// bytes and no reference to it.
template <typename T>
ApiResult Ok(const T& record) {
    return ApiResult{0, "success", wire::Encode(record)};
}

// The status defaults to 200, so a refusal such as a wrong code is an ordinary HTTP reply. Data
// stays absent; operations that must send a record along with a refusal build the ApiResult
// themselves.
ApiResult Fail(int32_t code, std::string msg, unsigned status = 200) { return ApiResult{code, std::move(msg), std::nullopt, status}; }

const std::string* Field(const detail::Fields& fields, std::string_view name) { return detail::Find(fields, name); }

// A whole decimal number within [min, max]; absent when the text is anything else.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign or spaces, and stops at the first
    // character that does not fit: "12a" yields 12 with stop short of end, which the next line
    // refuses. A number too large for int64_t comes back as an error.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
    return value;
}

// One numeric input of a call: `value` when it is given and valid, else the answer that says why.
struct NumberInput {
    // Both members are empty when an optional input was left out, so callers test failure first
    // and then still have to allow for a missing value.
    std::optional<int64_t> value;
    std::optional<ApiResult> failure;
};

// Leaving the input out is a failure only when it is required, but malformed text is refused even
// for an optional one: turn=abc on a new order answers 400 and is not treated as no turn.
NumberInput Number(const detail::Fields& fields, std::string_view name, int64_t min, int64_t max, bool required) {
    const std::string* text = detail::Find(fields, name);
    if (!text) {
        if (!required) return {};
        return {std::nullopt, Fail(codes::BadRequest, std::string(name) + " is missing", 400)};
    }
    auto value = WholeNumber(*text, min, max);
    if (!value)
        return {std::nullopt, Fail(codes::BadRequest,
                                   fmt::format("{} must be a whole number from {} to {}", name, min, max), 400)};
    return {value, std::nullopt};
}

// The upper bound is what lets callers cast the int64_t value to int32_t without losing bits.
NumberInput Turn(const detail::Fields& fields, bool required = true) { return Number(fields, "turn", 0, INT32_MAX, required); }

// The lambda takes unsigned char because isalnum is undefined for negative values, which bytes
// above 0x7F have where char is signed.
bool IsPlainId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// No country prefix, spaces or dashes are accepted, so a number has one spelling and therefore one
// key in the store and in the limits.
bool IsPhone(const std::string& phone) {
    return phone.size() == 11 && phone[0] == '1' &&
           std::all_of(phone.begin(), phone.end(), [](unsigned char c) { return std::isdigit(c); });
}

NLoginProfile ProfileOf(const AccountRow& row) {
    NLoginProfile profile;
    profile.id = static_cast<int32_t>(row.id);
    profile.userId = row.userId;
    profile.nickname = row.nickname;
    profile.avatar = row.avatar;
    profile.gender = static_cast<UserGender>(row.gender);
    profile.location = row.location;
    profile.verified = row.verified;
    return profile;
}

// Count of UTF-8 code points, or -1 for text that is not valid UTF-8.
int CodePoints(const std::string& text) { return static_cast<int>(detail::Utf8CodePoints(text)); }

}  // namespace

// Checks form and checksum only; nothing is looked up. Seventeen digits are multiplied by their
// weights and summed, the sum modulo 11 picks the expected last character, and the eleventh to
// fourteenth digits must read as a month and a day, the day being held to 1 to 31 whatever the
// month.
bool IsValidIdentityNumber(const std::string& number) {
    if (number.size() != 18) return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(number[i]))) return false;
        sum += (number[i] - '0') * weights[i];
    }
    // A lower-case x counts as X; RealNameCheck makes the same change before it hashes the number.
    char last = static_cast<char>(std::toupper(static_cast<unsigned char>(number[17])));
    // A weighted sum of 45 leaves 1, so the last character must be checks[1], which is '0'. A
    // remainder of 2 calls for 'X'.
    if (last != checks[sum % 11]) return false;
    int month = (number[10] - '0') * 10 + (number[11] - '0');
    int day = (number[12] - '0') * 10 + (number[13] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The cluster pointer may be null, and the limits are then counted in this process. Both windows
// span the same loginWindow.
ApiService::ApiService(Store& store, const ServerConfig& config, GameHub& hub, CodeSender& codes, ClusterLink* cluster)
    : _store(store),
      _config(config),
      _hub(hub),
      _codes(codes),
      _cluster(cluster),
      _limits{{}, detail::SlidingWindow(config.loginWindow), detail::SlidingWindow(config.loginWindow)} {
    AddRoutes();
}

// Runs one counting step against Redis and turns an exception into false. Because the flag is
// exchanged atomically, only the call that changes its state writes a log line: an outage that
// fails a hundred logins in a row logs one error, and the first success after it logs one
// recovery.
bool ApiService::SharedCount(const std::function<void()>& count) {
    try {
        count();
    } catch (const std::exception& e) {
        if (!_sharedCountFailing.exchange(true))
            Logger().error("login limits cannot be counted in Redis ({}): logins are refused until it answers", e.what());
        return false;
    }
    if (_sharedCountFailing.exchange(false)) Logger().info("login limits are counted in Redis again");
    return true;
}

// Counts one event against several limits. The result is zero when the event was counted, a
// positive wait when a limit is used up, and empty when Redis could not be asked, which callers
// must not mistake for permission. The event, when given, receives what GiveBackLimits needs to
// take the count out again.
std::optional<std::chrono::milliseconds> ApiService::TakeLimits(const char* kind, detail::SlidingWindow& local,
                                                                const std::vector<std::pair<std::string, int>>& limits,
                                                                LimitEvent* event) {
    if (_cluster) {
        std::vector<std::pair<std::string, int>> shared;
        // The local windows are separate objects, while the shared counts lie in one key space.
        // The kind keeps them apart there, so a phone's code requests and its failed logins do not
        // add up.
        for (const auto& [key, limit] : limits) shared.emplace_back(std::string(kind) + ":" + key, limit);
        const auto window = std::chrono::duration_cast<std::chrono::milliseconds>(_config.loginWindow);
        std::chrono::milliseconds wait{0};
        if (!SharedCount([&] { wait = _cluster->Take(shared, window, event ? &event->shared : nullptr); })) return std::nullopt;
        return wait;
    }
    std::lock_guard lock(_limits.mutex);
    const auto now = detail::SlidingWindow::Clock::now();
    detail::SlidingWindow::Clock::duration until{0};
    // The longest wait decides: with 0 for the phone and 40 seconds for the peer, the call returns
    // 40 seconds and adds nothing to either key. Check and add happen under one lock, so two
    // requests at once cannot both take the last place.
    for (const auto& [key, limit] : limits) until = std::max(until, local.UntilBelow(key, limit, now));
    // Rounded up, because a remainder below one millisecond would otherwise become zero and read
    // as counted.
    if (until > until.zero()) return std::chrono::ceil<std::chrono::milliseconds>(until);
    for (const auto& [key, limit] : limits) local.Add(key, now);
    // The keys were all added with this same time, and GiveBackLimits later passes it to Remove to
    // name the entry.
    if (event) event->local = now;
    return std::chrono::milliseconds(0);
}

// Undoes a TakeLimits call that returned zero. The kind, the window and the event must be those of
// that call, and the keys go in without the kind prefix.
void ApiService::GiveBackLimits(const char* kind, detail::SlidingWindow& local, const std::vector<std::string>& keys,
                                const LimitEvent& event) {
    if (_cluster) {
        std::vector<std::string> shared;
        for (const std::string& key : keys) shared.push_back(std::string(kind) + ":" + key);
        // Not given back when Redis is away: the event then counts, which errs on the safe side.
        SharedCount([&] { _cluster->GiveBack(shared, event.shared); });
        return;
    }
    std::lock_guard lock(_limits.mutex);
    for (const std::string& key : keys) local.Remove(key, event.local);
}

void ApiService::AddRoutes() {
    // The table is looked up by path alone and a Route has one method, so a path that serves two
    // methods has no entry here and is handled in Handle. The stored lambdas capture this, so the
    // service must stay at its address while routes are in use.
    auto add = [this](const char* path, http::verb method, bool needsToken, ApiResult (ApiService::*operation)(Call&)) {
        _routes.emplace(path, Route{method, needsToken, [this, operation](Call& call) { return (this->*operation)(call); }});
    };
    add("/api/v1/login/mock", http::verb::get, false, &ApiService::MockLogin);
    add("/api/v1/login/code", http::verb::post, false, &ApiService::RequestCode);
    add("/api/v1/login/phone", http::verb::post, false, &ApiService::PhoneLogin);
    add("/api/v1/login/huawei", http::verb::post, false, &ApiService::OutsideLogin);
    add("/api/v1/refresh_token", http::verb::post, true, &ApiService::RefreshToken);
    add("/api/v1/profile", http::verb::get, true, &ApiService::Profile);
    add("/api/v1/fcm/check", http::verb::post, true, &ApiService::RealNameCheck);
    add("/api/v1/seasons", http::verb::get, true, &ApiService::Seasons);
    add("/api/v1/combat/profile", http::verb::get, true, &ApiService::CombatProfile);
    add("/api/v1/game/playing", http::verb::get, true, &ApiService::GamePlaying);
    add("/api/v1/game/resume", http::verb::post, true, &ApiService::GameResume);
    add("/api/v1/combat/round", http::verb::get, true, &ApiService::GameRound);
    add("/api/v1/shop/recharge", http::verb::get, true, &ApiService::RechargeList);
    add("/api/v1/balances", http::verb::get, true, &ApiService::Balances);
    add("/api/v1/pay/order", http::verb::post, true, &ApiService::CreateOrder);
    add("/api/v1/pay/v0/ack", http::verb::post, true, &ApiService::PayOrder);
    add("/api/v1/shop/revive/packet/done", http::verb::get, true, &ApiService::ReviveDone);
}

// Builds the reply to one request. The first check that fails decides the answer: an unknown path
// gives 404 and a wrong method 405 before the token is looked at. An exception thrown by an
// operation becomes ServerError with status 500, and its text goes to the log, not to the client.
http::response<http::string_body> ApiService::Handle(const http::request<http::string_body>& request,
                                                     const boost::asio::ip::address& peer) {
    ApiResult result;
    auto target = detail::ParseTarget(std::string_view(request.target().data(), request.target().size()));
    // rfind with position 0 can match only at the start, so this is a prefix test. Targets outside
    // the API are answered here in plain text, without the MessagePack envelope.
    if (!target || target->path.rfind("/api/v1/", 0) != 0) {
        http::response<http::string_body> response{target ? http::status::not_found : http::status::bad_request,
                                                   request.version()};
        response.set(http::field::server, "scmj-server");
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.body() = target ? "not found" : "malformed request target";
        response.prepare_payload();
        return response;
    }
    const std::string& path = target->path;
    // The one path whose method picks between two operations. It has no table entry, so route can
    // be end() below and may be dereferenced only when this flag is false.
    const bool isRevivePacket = path == "/api/v1/shop/revive/packet";
    // HEAD runs a GET call; the connection leaves the body out.
    const http::verb method = request.method() == http::verb::head ? http::verb::get : request.method();
    auto route = _routes.find(path);
    const char* allowed = nullptr;
    if (route == _routes.end() && !isRevivePacket) {
        result = Fail(codes::NotFound, "not found", 404);
    } else {
        http::verb routeMethod = isRevivePacket ? method : route->second.method;
        bool methodFits = isRevivePacket ? (method == http::verb::get || method == http::verb::post) : method == routeMethod;
        // Starts as an empty set of fields, so a POST without a body is a form with no inputs and
        // the operation itself reports what is missing. An empty optional is left to mean a body
        // that could not be parsed.
        std::optional<detail::Fields> form = detail::Fields{};
        if (method == http::verb::post && !request.body().empty()) form = detail::ParseFields(request.body());
        if (!methodFits) {
            result = Fail(codes::MethodNotAllowed, "method not allowed", 405);
            allowed = isRevivePacket ? "GET, HEAD, POST" : routeMethod == http::verb::get ? "GET, HEAD" : "POST";
        } else if (!form) {
            result = Fail(codes::BadRequest, "malformed form body", 400);
        } else {
            Call call{target->query, *form, peer.to_string()};
            // Read from the query for POST calls as well; a token field in the form body is not
            // looked at.
            call.token = Field(target->query, "token");
            bool needsToken = isRevivePacket || route->second.needsToken;
            std::optional<int64_t> account = call.token ? AccountOf(*call.token) : std::nullopt;
            if (needsToken && !account) {
                result = Fail(codes::InvalidToken, TokenMessage, 401);
            } else {
                // Zero means no account. Only routes that need no token can get here with it,
                // since the branch above has refused the others.
                call.account = account.value_or(0);
                try {
                    if (isRevivePacket)
                        result = method == http::verb::get ? ReviveOffer(call) : ReviveExchange(call);
                    else
                        result = route->second.operation(call);
                } catch (const std::exception& e) {
                    Logger().error("{} failed: {}", path, e.what());
                    result = Fail(codes::ServerError, "server error", 500);
                }
            }
        }
    }
    // The path is logged without its query, which can carry the token.
    if (result.code != 0) Logger().info("{} {} answered {}", std::string(request.method_string()), path, result.code);
    HttpMessage message;
    message.code = result.code;
    message.msg = result.msg;
    message.data = std::move(result.data);
    auto bytes = wire::Encode(message);
    http::response<http::string_body> response{static_cast<http::status>(result.status), request.version()};
    response.set(http::field::server, "scmj-server");
    response.set(http::field::content_type, "application/msgpack");
    // Replies can hold tokens, profiles and balances, so caches are told not to keep them.
    response.set(http::field::cache_control, "no-store");
    if (allowed) response.set(http::field::allow, allowed);
    response.body().assign(bytes.begin(), bytes.end());
    response.prepare_payload();
    return response;
}

// The store knows tokens by their hash, so the text is hashed before the lookup. Empty or overlong
// text is turned away first and costs neither a hash nor a query.
std::optional<int64_t> ApiService::AccountOf(const std::string& token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    return _store.TokenAccount(Sha256Hex(token), NowMillis());
}

std::optional<int64_t> ApiService::AuthenticateSocket(const std::string& token) { return AccountOf(token); }

std::pair<std::string, std::string> ApiService::IssueToken(int64_t account) {
    // 256 random bits; only the hash reaches the database.
    std::string token = RandomHex(32);
    auto expires = std::chrono::system_clock::now() + _config.tokenLifetime;
    // Cut to whole seconds before both uses, so the store and the client are given the same
    // moment.
    expires = std::chrono::time_point_cast<std::chrono::seconds>(expires);
    _store.StoreToken(Sha256Hex(token), account, UnixMillis(expires));
    return {token, FormatExpire(expires)};
}

// Logs in by user id with no proof of identity, so access rests on allowMockLogin, which is
// checked before anything else.
ApiResult ApiService::MockLogin(Call& call) {
    if (!_config.allowMockLogin) return Fail(codes::MockLoginDisabled, "mock login is disabled", 403);
    const std::string* id = Field(call.query, "id");
    if (!id || !IsPlainId(*id)) return Fail(codes::BadRequest, "id must be 1-64 letters, digits, '_', '-' or '.'", 400);
    AccountRow account = _store.AccountByUserId(*id);
    // An account that is already verified is left alone, so the hash RealNameCheck stored for it
    // is not overwritten.
    if (_config.mockLoginVerified && !account.verified) _store.SetVerified(account.id, "");
    auto [token, expire] = IssueToken(account.id);
    Logger().info("mock login of account {}", account.id);
    TokenResp response;
    response.token = token;
    response.expire = expire;
    return Ok(response);
}

// Two limits apply in turn: a fixed wait since the last code for the number, then sliding-window
// counts for the number and for the peer. A request refused by the wait takes no place in the
// windows.
ApiResult ApiService::RequestCode(Call& call) {
    const std::string* phone = Field(call.form, "phone");
    if (!phone || !IsPhone(*phone)) return Fail(codes::BadRequest, "手机号格式错误", 400);
    const int64_t now = NowMillis();
    const int64_t waitMillis = _config.codeWaitSeconds * 1000LL;
    auto waiting = [&](int64_t sentAt) {
        PhoneCodeResp wait;
        // Rounded up to whole seconds: with a 60 second wait and a code sent 12.3 seconds ago,
        // 47700 ms remain and (47700 + 999) / 1000 gives 48. The floor of 1 keeps the answer from
        // telling the client to wait 0 seconds.
        wait.waitSecs = static_cast<int32_t>(std::max<int64_t>(1, (waitMillis - (now - sentAt) + 999) / 1000));
        return ApiResult{codes::CodeWait, "请稍后再试", wire::Encode(wait)};
    };
    if (auto previous = _store.Code(*phone); previous && now - previous->sentAt < waitMillis) return waiting(previous->sentAt);
    // Codes are limited per number and per peer: each one opens a new set of guesses.
    const std::string phoneKey = "phone:" + *phone, peerKey = "peer:" + call.peer;
    LimitEvent counted;
    auto wait = TakeLimits("login-codes", _limits.codes, {{phoneKey, _config.codesPerPhone}, {peerKey, _config.codesPerPeer}},
                           &counted);
    if (!wait) return Fail(codes::ServerError, "server error", 500);
    if (*wait > wait->zero()) {
        PhoneCodeResp response;
        response.waitSecs = static_cast<int32_t>(std::chrono::ceil<std::chrono::seconds>(*wait).count());
        Logger().warn("login code for {} refused: too many codes for the number or from {}", MaskPhone(*phone), call.peer);
        return ApiResult{codes::TooManyAttempts, "请求过于频繁，请稍后再试", wire::Encode(response), 429};
    }
    std::string code = RandomDigits(6);
    LoginCodeRow row;
    // The number is part of the hashed text, so the same six digits sent to two phones give
    // different hashes. PhoneLogin must build exactly this string to compare a guess.
    row.codeHash = Sha256Hex(*phone + ":" + code);
    row.sentAt = now;
    row.expiresAt = now + std::chrono::duration_cast<std::chrono::milliseconds>(_config.codeLifetime).count();
    // The wait is checked again where the code is written, so requests at once send one code.
    if (!_store.StoreCodeAfterWait(*phone, row, waitMillis)) {
        // The write was refused and no code goes out, so the place taken above is returned for
        // both keys. The wait is worked out from the code now in the store, or from this request's
        // own time if that row is already gone.
        GiveBackLimits("login-codes", _limits.codes, {phoneKey, peerKey}, counted);
        auto previous = _store.Code(*phone);
        return waiting(previous ? previous->sentAt : now);
    }
    // Sent only after the row is stored, so a code that reaches the phone can already be checked.
    _codes.Send(*phone, code);
    Logger().info("login code sent to {}", MaskPhone(*phone));
    PhoneCodeResp response;
    response.waitSecs = _config.codeWaitSeconds;
    return Ok(response);
}

// Three counts bound the guesses: one per peer, one per code and one per number. The first two are
// taken before the guess is compared, the third only once it has proved wrong. Moving the
// comparison ahead of them would let requests at once learn the outcome without being counted.
ApiResult ApiService::PhoneLogin(Call& call) {
    const std::string* phone = Field(call.form, "phone");
    const std::string* code = Field(call.form, "code");
    if (!phone || !IsPhone(*phone) || !code) return Fail(codes::BadRequest, "手机号或验证码缺失", 400);
    const std::string phoneKey = "phone:" + *phone, peerKey = "peer:" + call.peer;
    // The guess counts against the peer in the same step as the check of its budget, before any
    // code is compared; a right guess is given back.
    LimitEvent guess;
    auto wait = TakeLimits("login-failures", _limits.failures, {{peerKey, _config.failedLoginsPerPeer}}, &guess);
    if (!wait) return Fail(codes::ServerError, "server error", 500);
    if (*wait > wait->zero()) return Fail(codes::TooManyAttempts, "尝试次数过多，请稍后再试", 429);
    const int64_t now = NowMillis();
    // Each code takes a bounded number of guesses, counted as they are made.
    auto stored = _store.TakeCodeTry(*phone, _config.codeMaxTries, now);
    // No try was granted, and the row read here tells why: none left means there is no code,
    // otherwise it has expired or used up its tries. The row is deleted in both cases, and expiry
    // is reported first when both apply.
    if (!stored) {
        auto left = _store.Code(*phone);
        if (left) _store.DeleteCode(*phone);
        if (left && left->expiresAt <= now) return Fail(codes::CodeExpired, "验证码已过期");
        if (left) return Fail(codes::TooManyTries, "尝试次数过多，请重新获取验证码");
        return Fail(codes::WrongCode, "验证码错误");
    }
    // UseCode ends the code, so it must run only after the hashes match; the order of the two
    // conditions ensures that. If it returns false, even a right guess is answered as a wrong one.
    if (Sha256Hex(*phone + ":" + *code) == stored->codeHash && _store.UseCode(*phone, stored->codeHash)) {
        GiveBackLimits("login-failures", _limits.failures, {peerKey}, guess);
        AccountRow account = _store.AccountByPhone(*phone);
        auto [token, expire] = IssueToken(account.id);
        Logger().info("phone login of account {}", account.id);
        NLogin response;
        response.profile = ProfileOf(account);
        response.token = token;
        response.expire = expire;
        return Ok(response);
    }
    // A wrong guess. Past the number's budget it also ends the code: the owner's next code still
    // works, while the number gets no more than its budget and one guess a code.
    auto budget = TakeLimits("login-failures", _limits.failures, {{phoneKey, _config.failedLoginsPerPhone}});
    // No answer from Redis is treated like a spent budget. With a budget of 10, ten wrong guesses
    // within the window leave the code to its own limit of tries, and the eleventh ends it at
    // once.
    if (!budget || *budget > budget->zero()) _store.UseCode(*phone, stored->codeHash);
    return Fail(codes::WrongCode, "验证码错误");
}

ApiResult ApiService::OutsideLogin(Call&) { return Fail(codes::NoOutsideLogin, "未配置外部登录服务"); }

ApiResult ApiService::RefreshToken(Call& call) {
    // Issued before the old token is deleted: if this throws, the client still holds a token that
    // works. The route needs a token, so call.token is not null below.
    auto [token, expire] = IssueToken(call.account);
    // The old token ends with its replacement, so a leaked one cannot be refreshed forever.
    _store.DeleteToken(Sha256Hex(*call.token));
    TokenResp response;
    response.token = token;
    response.expire = expire;
    return Ok(response);
}

ApiResult ApiService::Profile(Call& call) {
    auto account = _store.Account(call.account);
    if (!account) return Fail(codes::InvalidToken, TokenMessage, 401);
    // Worked out afresh on each call, with nothing stored, so asking again later is enough. An
    // account created at 10000 with a delay count of 3000 is refused at 12999 and served at 13000.
    auto ready = account->createdAt + _config.profileDelay.count();
    // With a record, so that the client's typed layer hands the code to the caller, which asks
    // again (an answer without data would reach it as undecodable).
    if (NowMillis() < ready) return ApiResult{codes::ProfileNotReady, "资料尚未就绪", wire::Encode(NLoginProfile{})};
    return Ok(ProfileOf(*account));
}

// A failed check is still a successful call with code 0; the outcome is in the status and reason
// of the record. The status starts as Fail, so only the branch that passes both checks can change
// it.
ApiResult ApiService::RealNameCheck(Call& call) {
    const std::string* name = Field(call.form, "name");
    const std::string* number = Field(call.form, "idNum");
    FCMResp response;
    response.status = FCMStatus::Fail;
    // A missing name gives 0 and invalid UTF-8 gives -1, and the lower bound of 2 refuses both.
    // Characters are counted, not bytes: two Chinese characters take six bytes and pass.
    int length = name ? CodePoints(*name) : 0;
    if (!name || length < 2 || length > 20 ||
        std::any_of(name->begin(), name->end(), [](unsigned char c) { return std::isdigit(c) || std::iscntrl(c); })) {
        response.reason = "姓名格式错误";
    } else if (!number || !IsValidIdentityNumber(*number)) {
        response.reason = "身份证号码错误";
    } else {
        // Only a salted hash of the number is kept, never the number or the name.
        std::string salt = RandomHex(16);
        std::string upper = *number;
        // Index 17 exists because IsValidIdentityNumber has just required 18 characters.
        upper[17] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[17])));
        // The salt is stored in front of its hash, since without it the hash could not be compared
        // with a number again.
        _store.SetVerified(call.account, salt + ":" + Sha256Hex(salt + upper));
        response.status = FCMStatus::Done;
        Logger().info("real-name check passed for account {}", call.account);
    }
    return Ok(response);
}

ApiResult ApiService::Seasons(Call& call) {
    const std::string* rule = Field(call.query, "rule");
    SeasonResponse response;
    // Makes the list present before it is filled, so a rule that matches no season gives an empty
    // list, not an absent one. Without a rule every configured season is listed.
    response.list.emplace();
    for (const SeasonConfig& season : _config.seasons) {
        if (rule && season.rule != *rule) continue;
        SeasonModel model;
        model.id = season.id;
        model.rule = season.rule;
        model.name = season.name;
        model.level = season.level;
        model.online = _hub.Online(season.id);
        model.ticket = season.ticket;
        model.balanceMin = season.balanceMin;
        model.balanceMax = season.balanceMax;
        model.cardinal = season.cardinal;
        model.propType = season.propType;
        response.list->push_back(model);
    }
    return Ok(response);
}

ApiResult ApiService::CombatProfile(Call& call) {
    CombatStats stats = _store.Stats(call.account);
    // Inside this class the bare name CombatProfile finds the method, so the record type has to be
    // qualified.
    scmj::CombatProfile response;
    response.total = stats.total;
    response.victory = stats.victory;
    response.rateMax = stats.rateMax;
    response.comboMax = stats.comboMax;
    response.comboRate = stats.comboRate;
    return Ok(response);
}

ApiResult ApiService::GamePlaying(Call& call) {
    GamePlayingData response;
    response.list = _hub.Playing(call.account);
    return Ok(response);
}

ApiResult ApiService::GameResume(Call& call) {
    auto info = _hub.Resume(call.account);
    // With an empty record, so that the client's typed layer hands the code on instead of
    // taking the answer for an undecodable one.
    if (!info) return ApiResult{codes::NotFound, "没有进行中的游戏", wire::Encode(GamePlayingInfo{})};
    return Ok(*info);
}

// Returns the result of a finished game to an account that had a seat in it. Anyone else gets the
// same answer as for an unknown id, so the reply does not reveal that the game exists.
ApiResult ApiService::GameRound(Call& call) {
    const std::string* gameId = Field(call.query, "gameId");
    if (!gameId) return Fail(codes::BadRequest, "gameId missing", 400);
    auto game = _store.Game(*gameId);
    if (!game) return Fail(codes::NotFound, "没有这局游戏");
    auto seats = _store.GameSeats(*gameId);
    bool seated = std::any_of(seats.begin(), seats.end(), [&](const GameSeatRow& s) { return s.account == call.account; });
    if (!seated) return Fail(codes::NotFound, "没有这局游戏");
    if (game->status != "finished" || game->result.empty()) return Fail(codes::NotFound, "游戏尚未结束");
    // The stored result is already encoded, so it is passed on as it is; Ok would encode it a
    // second time.
    return ApiResult{0, "success", game->result};
}

ApiResult ApiService::RechargeList(Call&) {
    RechargeListResp response;
    response.list.emplace();
    for (const RechargeOffer& offer : _config.recharges) {
        RechargeItem item;
        item.sku = offer.sku;
        item.price = offer.price;
        item.amount = offer.amount;
        item.present = offer.present;
        response.list->push_back(item);
    }
    return Ok(response);
}

ApiResult ApiService::Balances(Call& call) {
    ExchangeData response;
    // Props 1, 2 and 3 are diamonds, beans and coins, the numbering ReviveExchange uses too.
    // Amounts are sent as decimal text.
    response.diamonds = std::to_string(_store.Balance(call.account, 1));
    response.beans = std::to_string(_store.Balance(call.account, 2));
    response.coins = std::to_string(_store.Balance(call.account, 3));
    return Ok(response);
}

ApiResult ApiService::CreateOrder(Call& call) {
    const std::string* sku = Field(call.form, "sku");
    const std::string* gateway = Field(call.form, "gateway");
    const std::string* scene = Field(call.form, "scene");
    auto turn = Turn(call.form, false);
    if (turn.failure) return *turn.failure;
    if (!sku) return Fail(codes::BadRequest, "sku missing", 400);
    // Kept whole or refused: a cut text could end inside a character.
    for (const auto& [name, text] : {std::pair{"gateway", gateway}, std::pair{"scene", scene}})
        if (text && (text->size() > OrderTextLimit || CodePoints(*text) < 0))
            return Fail(codes::BadRequest, fmt::format("{} must be UTF-8 text of at most {} bytes", name, OrderTextLimit), 400);
    auto offer = std::find_if(_config.recharges.begin(), _config.recharges.end(),
                              [&](const RechargeOffer& o) { return o.sku == *sku; });
    if (offer == _config.recharges.end()) return Fail(codes::UnknownProduct, "没有这个商品");
    auto account = _store.Account(call.account);
    if (!account) return Fail(codes::InvalidToken, TokenMessage, 401);
    OrderRow order;
    order.orderId = RandomHex(12);
    order.tradeNo = "T" + RandomHex(10);
    order.account = call.account;
    order.gateway = gateway ? *gateway : "v0";
    order.scene = scene ? *scene : "";
    order.sku = offer->sku;
    // The request names only the sku; price and diamonds are copied from the configured offer, so
    // a client cannot set them. An offer of 60 with a present of 6 stores 66 diamonds.
    order.price = offer->price;
    order.diamonds = offer->amount + offer->present;
    order.turn = static_cast<int32_t>(turn.value.value_or(0));
    _store.CreateOrder(order);
    OrderData response;
    response.userId = account->userId;
    response.tradeNo = order.tradeNo;
    response.gateway = order.gateway;
    response.orderId = order.orderId;
    response.price = static_cast<int32_t>(order.price);
    response.status = 0;
    return Ok(response);
}

ApiResult ApiService::PayOrder(Call& call) {
    const std::string* orderId = Field(call.form, "orderId");
    if (!orderId) return Fail(codes::BadRequest, "orderId missing", 400);
    // Checked for its form only; its value goes no further, as the order took its own turn when it
    // was created.
    if (auto turn = Turn(call.form, false); turn.failure) return *turn.failure;
    // The development gateway accepts every payment at once.
    if (!_store.PayOrder(*orderId, call.account)) return Fail(codes::OrderNotPending, "订单不存在或已支付");
    Logger().info("order paid by account {}", call.account);
    return Ok(PayData{});
}

// Lists the ways out of bankruptcy, and answers only while the hub reports this account bankrupt
// in that game and turn. Exchanges come first, then recharges; each item fills one of the two and
// repeats the same diamond balance.
ApiResult ApiService::ReviveOffer(Call& call) {
    const std::string* gameId = Field(call.query, "gameId");
    if (!gameId) return Fail(codes::BadRequest, "gameId missing", 400);
    auto turn = Turn(call.query);
    if (turn.failure) return *turn.failure;
    auto need = _hub.Bankruptcy(call.account, *gameId, static_cast<int32_t>(*turn.value));
    if (!need) return Fail(codes::NotBankrupt, "当前无需复活");
    std::string diamonds = std::to_string(_store.Balance(call.account, 1));
    ReviveData response;
    response.item.emplace();
    for (const ExchangeOffer& offer : _config.exchanges) {
        // The prop is the same on every pass, so for a season played in diamonds the loop ends at
        // once and only recharges are listed.
        if (!Exchangeable(need->prop)) break;
        ReviveItem item;
        item.diamonds = diamonds;
        Exchange exchange;
        exchange.pay = offer.pay;
        exchange.got = offer.got;
        exchange.prop = need->prop;
        exchange.multi = 1;
        item.exchange = exchange;
        response.item->push_back(item);
    }
    for (const RechargeOffer& offer : _config.recharges) {
        ReviveItem item;
        item.diamonds = diamonds;
        Recharge recharge;
        recharge.sku = offer.sku;
        recharge.price = offer.price;
        recharge.amount = offer.amount;
        recharge.present = offer.present;
        item.recharge = recharge;
        response.item->push_back(item);
    }
    return Ok(response);
}

ApiResult ApiService::ReviveExchange(Call& call) {
    const std::string* gameId = Field(call.query, "gameId");
    if (!gameId) return Fail(codes::BadRequest, "gameId missing", 400);
    auto turn = Turn(call.query);
    if (turn.failure) return *turn.failure;
    // The amount comes from the form, while gameId and turn are in the query even for this POST.
    auto amount = Number(call.form, "amount", 1, INT64_MAX, true);
    if (amount.failure) return *amount.failure;
    auto need = _hub.Bankruptcy(call.account, *gameId, static_cast<int32_t>(*turn.value));
    if (!need) return Fail(codes::NotBankrupt, "当前无需复活");
    if (!Exchangeable(need->prop)) return Fail(codes::NoExchange, "本场次的货币不能用钻石兑换");
    // The amount selects an offer and is not a free sum. If the only offer takes 10 diamonds for
    // 5000 beans, an amount of 10 buys it and 20 is refused, not counted as two.
    auto offer = std::find_if(_config.exchanges.begin(), _config.exchanges.end(),
                              [&](const ExchangeOffer& o) { return o.pay == *amount.value; });
    if (offer == _config.exchanges.end()) return Fail(codes::UnknownProduct, "没有这个兑换");
    // Debit and credit go to the store in one call, and the balances below are read after it, so
    // the reply shows the result of the exchange.
    if (!_store.Exchange(call.account, 1, offer->pay, need->prop, offer->got)) return Fail(codes::NotEnoughDiamonds, "钻石不足");
    ExchangeData response;
    response.diamonds = std::to_string(_store.Balance(call.account, 1));
    response.beans = std::to_string(_store.Balance(call.account, 2));
    response.coins = std::to_string(_store.Balance(call.account, 3));
    return Ok(response);
}

// Tells the hub that the player has finished topping up. The hub decides whether that is enough,
// and 0 from it means the game accepted it.
ApiResult ApiService::ReviveDone(Call& call) {
    const std::string* gameId = Field(call.query, "gameId");
    if (!gameId) return Fail(codes::BadRequest, "gameId missing", 400);
    auto turn = Turn(call.query);
    if (turn.failure) return *turn.failure;
    int32_t code = _hub.ReviveDone(call.account, *gameId, static_cast<int32_t>(*turn.value));
    if (code == codes::NotBankrupt) return Fail(code, "当前无需复活");
    // Other codes from the hub are passed on unchanged under the one message that the balance is
    // still too low.
    if (code != 0) return Fail(code, "余额仍不足");
    return Ok(Empty{});
}

}  // namespace scmj::server
