#pragma once
// Payload records of the game socket: matchmaking, play and settlement, and the player, user and
// season records inside them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/MajBlock.h"
#include "model/MajGame.h"
#include "model/MajOption.h"
#include "model/MajTablePosition.h"
#include "model/UserGender.h"

namespace scmj {

enum class MatchType : int32_t { Default = 0, Restart = 1, Refresh = 2, Rejoin = 3 };
std::string ToString(MatchType type);

// The same currencies as Trade::PropType.
enum class PropType : int32_t { None = 0, Diamond = 1, Bean = 2, Coin = 3 };
std::string ToString(PropType type);

struct User {
    std::optional<std::string> id;
    std::optional<std::string> nickname;
    std::optional<std::string> avatar;
    UserGender gender = UserGender::None;

    bool operator==(const User&) const = default;
    std::string ToString() const;
};

struct Player {
    std::optional<User> user;
    MajTablePosition seat = MajTablePosition::Center;
    // Decimal amount of any length.
    std::optional<std::string> balance;

    bool operator==(const Player&) const = default;
    std::string ToString() const;
};

struct Season {
    std::optional<std::string> id;
    // Name of the rule set.
    std::optional<std::string> rule;
    std::optional<std::string> name;
    int32_t level = 0;

    bool operator==(const Season&) const = default;
    std::string ToString() const;
};

struct PingReq {
    int32_t time = 0;

    bool operator==(const PingReq&) const = default;
    std::string ToString() const;
};

struct PingResp {
    int32_t time = 0;

    bool operator==(const PingResp&) const = default;
    std::string ToString() const;
};

struct JoinMatchReq {
    std::optional<std::string> season;
    MatchType type = MatchType::Default;
    // The client leaves it absent.
    std::optional<std::vector<Player>> players;

    bool operator==(const JoinMatchReq&) const = default;
    std::string ToString() const;
};

struct JoinMatchResp {
    std::optional<std::string> season;
    MajTablePosition seat = MajTablePosition::Center;

    bool operator==(const JoinMatchResp&) const = default;
    std::string ToString() const;
};

struct LeaveMatchReq {
    std::optional<std::string> season;

    bool operator==(const LeaveMatchReq&) const = default;
    std::string ToString() const;
};

// No fields: travels as an empty array.
struct LeaveMatchResp {
    bool operator==(const LeaveMatchResp&) const = default;
    std::string ToString() const;
};

struct PlayReadyReq {
    // The play id received in NMatchSuccess.
    std::optional<std::string> playId;

    bool operator==(const PlayReadyReq&) const = default;
    std::string ToString() const;
};

// No fields: travels as an empty array.
struct PlayReadyResp {
    bool operator==(const PlayReadyResp&) const = default;
    std::string ToString() const;
};

struct NMatchSuccess {
    std::optional<std::string> season;
    std::optional<std::string> playId;
    std::optional<std::vector<Player>> players;
    std::optional<Season> seasonInfo;

    bool operator==(const NMatchSuccess&) const = default;
    std::string ToString() const;
};

struct NMatchTimeout {
    std::optional<std::string> season;

    bool operator==(const NMatchTimeout&) const = default;
    std::string ToString() const;
};

struct NMatchResume {
    std::optional<std::string> season;
    std::optional<std::string> gameId;
    std::optional<std::vector<Player>> players;
    // The joining seat, as JoinMatchResp::seat would be.
    MajTablePosition seat = MajTablePosition::Center;
    // The local player's seat in the resumed game.
    MajTablePosition realSeat = MajTablePosition::Center;
    std::optional<Season> seasonInfo;
    // Wild tile ids.
    std::optional<std::vector<int32_t>> ghosts;

    bool operator==(const NMatchResume&) const = default;
    std::string ToString() const;
};

struct GameStateUpdate {
    std::optional<std::string> gameId;
    std::optional<MajGame> state;

    bool operator==(const GameStateUpdate&) const = default;
    std::string ToString() const;
};

struct SubmitOptionReq {
    std::optional<std::string> gameId;
    // One of the snapshot's options.
    std::optional<MajOption> option;
    // The player also lays the hand open.
    bool showBlock = false;

    bool operator==(const SubmitOptionReq&) const = default;
    std::string ToString() const;
};

struct SubmitOptionResp {
    int32_t turn = 0;
    bool success = false;
    std::optional<std::string> msg;

    bool operator==(const SubmitOptionResp&) const = default;
    std::string ToString() const;
};

struct NBankrupt {
    std::optional<std::string> gameId;
    MajTablePosition seat = MajTablePosition::Center;
    int32_t turn = 0;

    bool operator==(const NBankrupt&) const = default;
    std::string ToString() const;
};

struct SeatFundMsg {
    enum class Action : int32_t { None = 0, WaitCharging = 1, ChargeDone = 2, Paying = 3, Lose = 4 };

    MajTablePosition seat = MajTablePosition::Center;
    Action action = Action::None;
    std::optional<std::string> balance;

    bool operator==(const SeatFundMsg&) const = default;
    std::string ToString() const;
};

std::string ToString(SeatFundMsg::Action action);

struct NFundUpdate {
    std::optional<std::string> gameId;
    int32_t turn = 0;
    std::optional<std::vector<SeatFundMsg>> funds;

    bool operator==(const NFundUpdate&) const = default;
    std::string ToString() const;
};

struct NDebugLog {
    std::optional<std::string> gameId;
    std::optional<std::string> log;

    bool operator==(const NDebugLog&) const = default;
    std::string ToString() const;
};

// One seat's result of a finished game; amounts are decimal strings in the currency `prop`.
struct CombatRecord {
    std::optional<std::string> gameId;
    MajTablePosition seat = MajTablePosition::Center;
    PropType prop = PropType::None;
    bool victory = false;
    std::optional<std::string> gain;
    std::optional<std::string> loss;
    std::optional<std::string> settle;
    int32_t wins = 0;
    std::optional<std::vector<MajBlock>> blocks;
    std::optional<std::string> maxRate;
    std::optional<std::vector<std::string>> maxCombos;
    // 0 hides the combination.
    int32_t maxComboRate = 0;
    std::optional<std::string> maxComboName;
    // Kongs of the plain kind, neither concealed nor made on a discard.
    int32_t kongCount = 0;
    int32_t anKongCount = 0;
    int32_t dianKongCount = 0;

    bool operator==(const CombatRecord&) const = default;
    std::string ToString() const;
};

struct GameOver {
    std::optional<std::string> gameId;
    std::optional<std::vector<Player>> players;
    // One per seat.
    std::optional<std::vector<CombatRecord>> reviews;

    bool operator==(const GameOver&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
