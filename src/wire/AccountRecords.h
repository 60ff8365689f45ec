#pragma once
// Response records of the HTTP API: login and tokens, profile, real-name check, seasons,
// statistics, the game in progress, the shop, orders and the revive offer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/FCMStatus.h"
#include "model/UserGender.h"

namespace scmj {

// No fields: travels as an empty array.
struct Empty {
    bool operator==(const Empty&) const = default;
    std::string ToString() const;
};

// No fields: travels as an empty array.
struct PayData {
    bool operator==(const PayData&) const = default;
    std::string ToString() const;
};

struct TokenResp {
    // A secret: the text form leaves it out.
    std::optional<std::string> token;
    // The expiry as the server sent it.
    std::optional<std::string> expire;

    bool operator==(const TokenResp&) const = default;
    std::string ToString() const;
};

struct NLoginProfile {
    int32_t id = 0;
    std::optional<std::string> userId;
    std::optional<std::string> nickname;
    std::optional<std::string> avatar;
    UserGender gender = UserGender::None;
    std::optional<std::string> location;
    // The real-name check has passed.
    bool verified = false;

    bool operator==(const NLoginProfile&) const = default;
    std::string ToString() const;
};

struct NLogin {
    std::optional<NLoginProfile> profile;
    // A secret: the text form leaves it out.
    std::optional<std::string> token;
    std::optional<std::string> expire;

    bool operator==(const NLogin&) const = default;
    std::string ToString() const;
};

struct PhoneCodeResp {
    // Seconds before another code may be requested.
    int32_t waitSecs = 0;

    bool operator==(const PhoneCodeResp&) const = default;
    std::string ToString() const;
};

struct FCMResp {
    FCMStatus status = FCMStatus::None;
    std::optional<std::string> reason;

    bool operator==(const FCMResp&) const = default;
    std::string ToString() const;
};

// One entry of the season list.
struct SeasonModel {
    std::optional<std::string> id;
    std::optional<std::string> rule;
    std::optional<std::string> name;
    int32_t level = 0;
    int32_t online = 0;
    int64_t ticket = 0;
    int64_t balanceMin = 0;
    // 0 or less: no upper limit.
    int64_t balanceMax = 0;
    int32_t cardinal = 0;
    // A PropType value kept as a plain number.
    int32_t propType = 0;

    bool operator==(const SeasonModel&) const = default;
    std::string ToString() const;
};

struct SeasonResponse {
    std::optional<std::vector<SeasonModel>> list;

    bool operator==(const SeasonResponse&) const = default;
    std::string ToString() const;
};

// The player's statistics; `total` unlocks the levels.
struct CombatProfile {
    int32_t total = 0;
    int32_t victory = 0;
    int32_t rateMax = 0;
    int32_t comboMax = 0;
    int32_t comboRate = 0;

    bool operator==(const CombatProfile&) const = default;
    std::string ToString() const;
};

// A game the player is in.
struct GamePlayingInfo {
    std::optional<std::string> gameId;
    std::optional<std::string> seasonId;
    std::optional<std::string> seasonRule;
    int32_t seasonLevel = 0;
    int64_t startAt = 0;

    bool operator==(const GamePlayingInfo&) const = default;
    std::string ToString() const;
};

struct GamePlayingData {
    std::optional<std::vector<GamePlayingInfo>> list;

    bool operator==(const GamePlayingData&) const = default;
    std::string ToString() const;
};

// A list of any record type.
template <typename T>
struct ListData {
    std::optional<std::vector<T>> list;

    bool operator==(const ListData&) const = default;
    // "ListData:3)", the count of entries.
    std::string ToString() const {
        return "ListData:" + (list ? std::to_string(list->size()) : std::string("null")) + ")";
    }
};

struct RechargeItem {
    std::optional<std::string> sku;
    int64_t price = 0;
    // Diamonds bought.
    int64_t amount = 0;
    // Bonus diamonds.
    int64_t present = 0;
    int64_t charged = 0;

    bool operator==(const RechargeItem&) const = default;
    std::string ToString() const;
};

// The same layout as RechargeItem.
struct Recharge {
    std::optional<std::string> sku;
    int64_t price = 0;
    int64_t amount = 0;
    int64_t present = 0;
    int64_t charged = 0;

    bool operator==(const Recharge&) const = default;
    std::string ToString() const;
};

struct RechargeListResp {
    std::optional<std::vector<RechargeItem>> list;

    bool operator==(const RechargeListResp&) const = default;
    std::string ToString() const;
};

struct OrderReq {
    std::optional<std::string> gateway;
    std::optional<std::string> scene;
    std::optional<std::string> sku;

    bool operator==(const OrderReq&) const = default;
    std::string ToString() const;
};

// A created order.
struct OrderData {
    std::optional<std::string> userId;
    std::optional<std::string> tradeNo;
    std::optional<std::string> gateway;
    std::optional<std::string> orderId;
    int32_t price = 0;
    int32_t status = 0;

    bool operator==(const OrderData&) const = default;
    std::string ToString() const;
};

// Balances after an exchange, as decimal amounts.
struct ExchangeData {
    std::optional<std::string> diamonds;
    std::optional<std::string> beans;
    std::optional<std::string> coins;

    bool operator==(const ExchangeData&) const = default;
    std::string ToString() const;
};

// An exchange offer: `pay` diamonds for `got` game beans.
struct Exchange {
    int64_t pay = 0;
    int64_t got = 0;
    int64_t prop = 0;
    int64_t multi = 0;

    bool operator==(const Exchange&) const = default;
    std::string ToString() const;
};

// One way to revive.
struct ReviveItem {
    std::optional<std::string> diamonds;
    std::optional<Recharge> recharge;
    std::optional<Exchange> exchange;

    bool operator==(const ReviveItem&) const = default;
    std::string ToString() const;
};

struct ReviveData {
    std::optional<std::vector<ReviveItem>> item;

    bool operator==(const ReviveData&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
