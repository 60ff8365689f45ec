#pragma once
// The HTTP API under /api/v1/: logins and tokens, profile and real-name check, seasons,
// statistics, the game in progress, shop, orders and revive. Every answer is an HttpMessage
// carrying the call's record; every call but the four logins needs a valid token.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "CodeSender.h"
#include "HttpConnection.h"
#include "ServerConfig.h"
#include "Store.h"
#include "detail/SlidingWindow.h"
#include "detail/Url.h"

namespace scmj::server {

class ClusterLink;
class GameHub;

// What one call answers: the envelope's code and message and the record's encoding.
struct ApiResult {
    int32_t code = 0;
    std::string msg;
    std::optional<std::vector<uint8_t>> data;
    unsigned status = 200;
};

class ApiService : public HttpHandler {
public:
    // With a cluster, the login limits are counted in its Redis, for every node at once.
    ApiService(Store& store, const ServerConfig& config, GameHub& hub, CodeSender& codes, ClusterLink* cluster = nullptr);

    boost::beast::http::response<boost::beast::http::string_body> Handle(
        const boost::beast::http::request<boost::beast::http::string_body>& request,
        const boost::asio::ip::address& peer) override;
    std::optional<int64_t> AuthenticateSocket(const std::string& token) override;

    // A new token for the account, stored hashed; returns the token and its expiry text.
    std::pair<std::string, std::string> IssueToken(int64_t account);

private:
    struct Call {
        const detail::Fields& query;
        const detail::Fields& form;
        // The peer address, as text.
        std::string peer;
        int64_t account = 0;
        const std::string* token = nullptr;
    };
    // Login codes sent and failed logins, per phone number and per peer address.
    struct LoginLimits {
        std::mutex mutex;
        detail::SlidingWindow codes;
        detail::SlidingWindow failures;
    };
    using Operation = std::function<ApiResult(Call&)>;
    struct Route {
        boost::beast::http::verb method;
        bool needsToken;
        Operation operation;
    };

    void AddRoutes();
    // One counted event of the login limits, to give back.
    struct LimitEvent {
        std::string shared;
        detail::SlidingWindow::Clock::time_point local{};
    };
    // The login limits, in this node's memory or shared through the cluster: checks that every
    // key of `kind` ("login-codes", "login-failures") is below its limit and counts one event
    // for each in one step. How long until all are below, zero when the event was counted;
    // absent when the shared count cannot be made (the attempt is then refused).
    std::optional<std::chrono::milliseconds> TakeLimits(const char* kind, detail::SlidingWindow& local,
                                                        const std::vector<std::pair<std::string, int>>& limits,
                                                        LimitEvent* event = nullptr);
    void GiveBackLimits(const char* kind, detail::SlidingWindow& local, const std::vector<std::string>& keys,
                        const LimitEvent& event);
    // Runs a count in the cluster's Redis; false (logged once until Redis answers again) when it fails.
    bool SharedCount(const std::function<void()>& count);
    std::optional<int64_t> AccountOf(const std::string& token);

    ApiResult MockLogin(Call& call);
    ApiResult RequestCode(Call& call);
    ApiResult PhoneLogin(Call& call);
    ApiResult OutsideLogin(Call& call);
    ApiResult RefreshToken(Call& call);
    ApiResult Profile(Call& call);
    ApiResult RealNameCheck(Call& call);
    ApiResult Seasons(Call& call);
    ApiResult CombatProfile(Call& call);
    ApiResult GamePlaying(Call& call);
    ApiResult GameResume(Call& call);
    ApiResult GameRound(Call& call);
    ApiResult RechargeList(Call& call);
    // The account's diamonds, beans and coins, for the shop's balance bar.
    ApiResult Balances(Call& call);
    ApiResult CreateOrder(Call& call);
    ApiResult PayOrder(Call& call);
    ApiResult ReviveOffer(Call& call);
    ApiResult ReviveExchange(Call& call);
    ApiResult ReviveDone(Call& call);

    Store& _store;
    const ServerConfig& _config;
    GameHub& _hub;
    CodeSender& _codes;
    ClusterLink* _cluster;
    std::atomic<bool> _sharedCountFailing{false};
    std::map<std::string, Route, std::less<>> _routes;
    LoginLimits _limits;
};

// True for an 18-digit resident identity number whose last character is its check digit.
bool IsValidIdentityNumber(const std::string& number);

}  // namespace scmj::server
