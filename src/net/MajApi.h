#pragma once
// The client's HTTP API operations. Each builds its path and query (values percent-encoded), the
// form of a POST and the answer's record type, and goes through MajHttp (token check, limit,
// decoding). Every operation ends with one call of its callback (code, msg, record; 0 is success),
// bound to the scope that was current when it was called: a scene closed meanwhile sees nothing.
// Token-bearing answers make their token current before calling back. Static; main thread.
#include "net/MajHttp.h"

#include "wire/Records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scmj {

class MajApi {
public:
    template <typename T>
    using Callback = MajHttp::Callback<T>;

    static void GetPhoneCode(const std::string& phone, Callback<PhoneCodeResp> callback);
    static void PhoneLogin(const std::string& phone, const std::string& phoneCode, Callback<NLogin> callback);
    static void HuaweiLogin(const std::string& code, Callback<NLogin> callback);
    static void GetProfile(Callback<NLoginProfile> callback);
    static void GetToken(const std::string& id, Callback<TokenResp> callback = {});
    static void RefreshToken(Callback<TokenResp> callback = {});
    static void GetSeasonList(const std::string& rule, Callback<SeasonResponse> callback);
    static void GetReviewData(const std::string& gameId, int32_t turn, Callback<ReviveData> callback);
    static void GetReviewBackGame(const std::string& gameId, int32_t turn, Callback<Empty> callback);
    static void CreateOrder(const std::string& gateway, const std::string& scene, const std::string& sku, int32_t turn,
                            Callback<OrderData> callback);
    static void PayOrder(const std::string& orderId, int32_t turn, Callback<PayData> callback);
    static void ReviveExchange(const std::string& gameId, int32_t turn, int64_t amount,
                               Callback<ExchangeData> callback);
    static void RechargeList(Callback<RechargeListResp> callback);
    static void GetGamePlaying(Callback<GamePlayingData> callback);
    static void GameResume(Callback<GamePlayingInfo> callback);
    static void GetMaybeGameOver(const std::string& gameId, Callback<GameOver> callback);
    static void FCMCheck(const std::optional<std::string>& name, const std::optional<std::string>& idNum,
                         Callback<FCMResp> callback);
    static void GetCombatProfile(Callback<CombatProfile> callback);
    // The player's balances as decimal amounts (the record an exchange answers with).
    static void GetBalances(Callback<ExchangeData> callback);
};

}  // namespace scmj
