#pragma once
// Paths of the HTTP API, appended to the API base URL.
namespace scmj {

struct URI {
    static constexpr const char* LoginV0 = "/api/v1/login/mock";
    static constexpr const char* RefreshToken = "/api/v1/refresh_token";
    static constexpr const char* Profile = "/api/v1/profile";
    static constexpr const char* Seasons = "/api/v1/seasons";
    static constexpr const char* ReviewPackage = "/api/v1/shop/revive/packet";
    static constexpr const char* ReviewDone = "/api/v1/shop/revive/packet/done";
    static constexpr const char* CreateOrder = "/api/v1/pay/order";
    static constexpr const char* PayV0 = "/api/v1/pay/v0/ack";
    // The revive offer's path again, used with POST.
    static constexpr const char* ExchangePackage = "/api/v1/shop/revive/packet";
    static constexpr const char* RechargeList = "/api/v1/shop/recharge";
    static constexpr const char* GamePlaying = "/api/v1/game/playing";
    static constexpr const char* GameResume = "/api/v1/game/resume";
    static constexpr const char* GameRound = "/api/v1/combat/round";
    static constexpr const char* FCMCheck = "/api/v1/fcm/check";
    static constexpr const char* LoginCode = "/api/v1/login/code";
    static constexpr const char* PhoneLogin = "/api/v1/login/phone";
    static constexpr const char* HuaweiLogin = "/api/v1/login/huawei";
    static constexpr const char* CombatProfile = "/api/v1/combat/profile";
    // The player's diamonds, beans and coins (the shop's balance bar).
    static constexpr const char* Balances = "/api/v1/balances";
};

}  // namespace scmj
