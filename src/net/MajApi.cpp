/*
 * Maps the API operations onto MajHttp calls and prepares their callbacks for the way back.
 * BindToCaller ties a callback to the scope current during the call itself, so it must run before
 * the request goes out, not when the answer comes. Operations with work of their own, storing a
 * token or tracing the answer, put a lambda around the bound callback; that work sits outside the
 * binding and does not depend on the caller's scope. The others hand the bound callback straight
 * to MajHttp. Query and GameTurnQuery build the URL parameters, while POST values travel in a
 * form.
 */
#include "MajApi.h"

#include "net/TokenUrl.h"
#include "net/URI.h"

#include "engine/Scope.h"

namespace scmj {
namespace {

// The caller's callback, silenced once the caller's scope has closed.
template <typename T>
MajHttp::Callback<T> BindToCaller(MajHttp::Callback<T> callback) {
    // An empty std::function throws when called, so it is replaced by one that does nothing, and
    // the lambdas below can call the result without a check.
    if (!callback) return [](int32_t, std::string, std::optional<T>) {};
    engine::Scope* scope = engine::Scope::Current();
    // With no current scope there is nothing to outlive, and the callback is used as it is.
    if (scope == nullptr) return callback;
    return scope->Bind(std::move(callback));
}

// Only the value is encoded. The name goes in as it stands, so it must already be fit for a URL.
std::string Query(const std::string& name, const std::string& value) {
    return name + "=" + TokenUrl::QueryValue(value);
}

// Brings its own question mark, so the path before it must have no query yet: game g1 and turn 3
// give ?gameId=g1&turn=3. The turn is a plain integer and needs no encoding.
std::string GameTurnQuery(const std::string& gameId, int32_t turn) {
    return "?" + Query("gameId", gameId) + "&turn=" + std::to_string(turn);
}

}  // namespace

void MajApi::GetPhoneCode(const std::string& phone, Callback<PhoneCodeResp> callback) {
    MajHttp::PostAsync<PhoneCodeResp>(URI::LoginCode, HttpManager::Form{{"phone", phone}},
                                      BindToCaller(std::move(callback)));
}

// The answer's token is made current before the caller hears of the login, so requests the
// callback starts can already use it. An answer with another code, or without a record, leaves the
// token as it was and is still passed on.
void MajApi::PhoneLogin(const std::string& phone, const std::string& phoneCode, Callback<NLogin> callback) {
    MajHttp::PostAsync<NLogin>(
        URI::PhoneLogin, HttpManager::Form{{"phone", phone}, {"code", phoneCode}},
        [callback = BindToCaller(std::move(callback))](int32_t code, std::string msg, std::optional<NLogin> record) {
            if (code == 0 && record) {
                // Token and expiry are copied, not moved, because the whole record goes on to the
                // caller below.
                MajHttp::ConfigToken(TokenResp{record->token, record->expire});
                // Only the expiry is traced; the token itself must stay out of the log.
                if (engine::Log::Tracing()) engine::Log::Trace("PhoneLogin expire={}", record->expire.value_or(""));
            }
            callback(code, std::move(msg), std::move(record));
        });
}

void MajApi::HuaweiLogin(const std::string& code, Callback<NLogin> callback) {
    // Bound outside the try because two places need it: the answer's lambda, which takes a copy,
    // and the catch block.
    auto bound = BindToCaller(std::move(callback));
    try {
        MajHttp::PostAsync<NLogin>(
            URI::HuaweiLogin, HttpManager::Form{{"code", code}},
            [bound](int32_t resultCode, std::string msg, std::optional<NLogin> record) {
                if (resultCode == 0 && record) {
                    MajHttp::ConfigToken(TokenResp{record->token, record->expire});
                    if (engine::Log::Tracing()) engine::Log::Trace("HuaweiLogin expire={}", record->expire.value_or(""));
                }
                bound(resultCode, std::move(msg), std::move(record));
            });
    } catch (const std::exception& e) {
        // Reached only by what is thrown before PostAsync returns. The caller then gets -1, a
        // message and no record, in place of an exception.
        engine::Log::Error("HuaweiLogin: {}", e.what());
        bound(-1, "请求异常，请联系客服", std::nullopt);
    }
}

void MajApi::GetProfile(Callback<NLoginProfile> callback) {
    MajHttp::GetAsync<NLoginProfile>(URI::Profile, BindToCaller(std::move(callback)));
}

void MajApi::GetToken(const std::string& id, Callback<TokenResp> callback) {
    // Noted before the callback is moved from, as its state cannot be relied on afterwards.
    // Without a callback the operation still serves to store the new token.
    const bool given = static_cast<bool>(callback);
    MajHttp::GetAsync<TokenResp>(
        std::string(URI::LoginV0) + "?" + Query("id", id),
        [given, callback = BindToCaller(std::move(callback))](int32_t code, std::string msg,
                                                              std::optional<TokenResp> record) {
            // The code alone is not enough: the record is dereferenced here, so it must be present
            // too.
            if (code == 0 && record) {
                MajHttp::ConfigToken(*record);
                if (engine::Log::Tracing()) engine::Log::Trace("GetToken expire={}", record->expire.value_or(""));
            }
            if (given) callback(code, std::move(msg), std::move(record));
        });
}

// Works like GetToken, except that it is a POST and takes no input: no form is given. Callers that
// only want the stored token renewed can leave the callback out.
void MajApi::RefreshToken(Callback<TokenResp> callback) {
    const bool given = static_cast<bool>(callback);
    MajHttp::PostAsync<TokenResp>(
        URI::RefreshToken, std::nullopt,
        [given, callback = BindToCaller(std::move(callback))](int32_t code, std::string msg,
                                                              std::optional<TokenResp> record) {
            if (code == 0 && record) {
                MajHttp::ConfigToken(*record);
                if (engine::Log::Tracing()) engine::Log::Trace("RefreshToken expire={}", record->expire.value_or(""));
            }
            if (given) callback(code, std::move(msg), std::move(record));
        });
}

// The path constant becomes a std::string first, so that + joins text.
void MajApi::GetSeasonList(const std::string& rule, Callback<SeasonResponse> callback) {
    MajHttp::GetAsync<SeasonResponse>(std::string(URI::Seasons) + "?" + Query("rule", rule),
                                      BindToCaller(std::move(callback)));
}

void MajApi::GetReviewData(const std::string& gameId, int32_t turn, Callback<ReviveData> callback) {
    // Needs no Tracing() check, since its arguments already exist and cost nothing to prepare.
    engine::Log::Trace("GetReviewData gameId={0}, turn={1}", gameId, turn);
    MajHttp::GetAsync<ReviveData>(
        std::string(URI::ReviewPackage) + GameTurnQuery(gameId, turn),
        [callback = BindToCaller(std::move(callback))](int32_t code, std::string msg, std::optional<ReviveData> record) {
            // The check keeps ToString from building the record's text when tracing is off, as
            // arguments are evaluated before the call. The trace has to precede the callback,
            // which moves msg and record away.
            if (engine::Log::Tracing()) engine::Log::Trace("GetReviewData code={0}, msg={1}, data={2}", code, msg,
                               record ? record->ToString() : "null");
            callback(code, std::move(msg), std::move(record));
        });
}

// Sends the same query as GetReviewData to another path. A missing record is traced as null and
// reaches the caller as an empty optional.
void MajApi::GetReviewBackGame(const std::string& gameId, int32_t turn, Callback<Empty> callback) {
    engine::Log::Trace("GetReviewBackGame gameId={0}, turn={1}", gameId, turn);
    MajHttp::GetAsync<Empty>(
        std::string(URI::ReviewDone) + GameTurnQuery(gameId, turn),
        [callback = BindToCaller(std::move(callback))](int32_t code, std::string msg, std::optional<Empty> record) {
            if (engine::Log::Tracing()) engine::Log::Trace("GetReviewBackGame code={0}, msg={1}, data={2}", code, msg,
                               record ? record->ToString() : "null");
            callback(code, std::move(msg), std::move(record));
        });
}

// All four values go into the form as text, the turn in decimal. They are not passed through
// Query, which is for URL parameters.
void MajApi::CreateOrder(const std::string& gateway, const std::string& scene, const std::string& sku, int32_t turn,
                         Callback<OrderData> callback) {
    engine::Log::Trace("CreateOrder gateway={0}, scene={1}, sku={2}, turn={3}", gateway, scene, sku, turn);
    MajHttp::PostAsync<OrderData>(
        URI::CreateOrder,
        HttpManager::Form{{"gateway", gateway}, {"scene", scene}, {"sku", sku}, {"turn", std::to_string(turn)}},
        [callback = BindToCaller(std::move(callback))](int32_t code, std::string msg, std::optional<OrderData> record) {
            if (engine::Log::Tracing()) engine::Log::Trace("CreateOrder code={0}, msg={1}, data={2}", code, msg,
                               record ? record->ToString() : "null");
            callback(code, std::move(msg), std::move(record));
        });
}

// Takes the order by its id alone, with the turn beside it in the form; the gateway, scene and sku
// given to CreateOrder are not repeated.
void MajApi::PayOrder(const std::string& orderId, int32_t turn, Callback<PayData> callback) {
    engine::Log::Trace("PayOrder orderId={0}, turn={1}", orderId, turn);
    MajHttp::PostAsync<PayData>(
        URI::PayV0, HttpManager::Form{{"orderId", orderId}, {"turn", std::to_string(turn)}},
        [callback = BindToCaller(std::move(callback))](int32_t code, std::string msg, std::optional<PayData> record) {
            if (engine::Log::Tracing()) engine::Log::Trace("PayOrder code={0}, msg={1}, data={2}", code, msg,
                               record ? record->ToString() : "null");
            callback(code, std::move(msg), std::move(record));
        });
}

// The one operation here that uses both places: game and turn go in the query, the amount in the
// form. For game g1, turn 3 and amount 500 the path ends in ?gameId=g1&turn=3 and the form holds
// amount=500. The amount is not range-checked here, so zero or a negative number is sent as given.
void MajApi::ReviveExchange(const std::string& gameId, int32_t turn, int64_t amount,
                            Callback<ExchangeData> callback) {
    engine::Log::Trace("ReviveExchange gameId={0}, turn={1}, amount={2}", gameId, turn, amount);
    MajHttp::PostAsync<ExchangeData>(
        std::string(URI::ExchangePackage) + GameTurnQuery(gameId, turn),
        HttpManager::Form{{"amount", std::to_string(amount)}},
        [callback = BindToCaller(std::move(callback))](int32_t code, std::string msg,
                                                       std::optional<ExchangeData> record) {
            if (engine::Log::Tracing()) engine::Log::Trace("ReviveExchange code={0}, msg={1}, data={2}", code, msg,
                               record ? record->ToString() : "null");
            callback(code, std::move(msg), std::move(record));
        });
}

// Nothing has to happen between answer and caller, so no lambda is needed. Work that must not
// depend on the caller's scope would need one around the bound callback, as in GetToken.
void MajApi::RechargeList(Callback<RechargeListResp> callback) {
    MajHttp::GetAsync<RechargeListResp>(URI::RechargeList, BindToCaller(std::move(callback)));
}

void MajApi::GetBalances(Callback<ExchangeData> callback) {
    MajHttp::GetAsync<ExchangeData>(URI::Balances, BindToCaller(std::move(callback)));
}

void MajApi::GetGamePlaying(Callback<GamePlayingData> callback) {
    MajHttp::GetAsync<GamePlayingData>(URI::GamePlaying, BindToCaller(std::move(callback)));
}

// A POST without a form: the call has no values of its own to send.
void MajApi::GameResume(Callback<GamePlayingInfo> callback) {
    MajHttp::PostAsync<GamePlayingInfo>(URI::GameResume, std::nullopt, BindToCaller(std::move(callback)));
}

void MajApi::GetMaybeGameOver(const std::string& gameId, Callback<GameOver> callback) {
    MajHttp::GetAsync<GameOver>(std::string(URI::GameRound) + "?" + Query("gameId", gameId),
                                BindToCaller(std::move(callback)));
}

// An absent value and an empty one differ: an absent name adds no field, while an empty string
// adds a name field with no text. With both absent the form is still passed, but holds no fields.
void MajApi::FCMCheck(const std::optional<std::string>& name, const std::optional<std::string>& idNum,
                      Callback<FCMResp> callback) {
    HttpManager::Form form;
    if (name) form.emplace_back("name", *name);
    if (idNum) form.emplace_back("idNum", *idNum);
    MajHttp::PostAsync<FCMResp>(URI::FCMCheck, std::move(form), BindToCaller(std::move(callback)));
}

void MajApi::GetCombatProfile(Callback<CombatProfile> callback) {
    MajHttp::GetAsync<CombatProfile>(URI::CombatProfile, BindToCaller(std::move(callback)));
}

}  // namespace scmj
