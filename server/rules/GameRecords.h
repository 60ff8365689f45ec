#pragma once
// What a game reports to the process that runs it: pending decisions, answers, money events and
// the results at game over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/MajBlock.h"
#include "model/MajTablePosition.h"

namespace scmj::rules {

// What a pending seat has to decide.
enum class DecisionKind : int32_t {
    Exchange = 0,  // give three tiles of one suit
    Lacking = 1,   // name the lacking suit
    Draw = 2,      // draw from the wall (also the replacement tile of a kong)
    Act = 3,       // discard, kong or declare a self-drawn win
    Claim = 4,     // pong, kong, win or pass on a discard
    RobKong = 5,   // win on a tile added to a kong, or pass
    Charging = 6,  // the seat cannot pay and waits for a revive (Revive or GiveUp)
};

// One seat the game waits for; `seconds` is that decision's time limit, which the caller enforces
// (AutoPlay for a decision, GiveUp for Charging).
struct PendingSeat {
    MajTablePosition seat = MajTablePosition::Center;
    DecisionKind kind = DecisionKind::Draw;
    int32_t seconds = 0;
    // The turn whose options the seat answers.
    int32_t turn = 0;
};

struct SubmitResult {
    bool accepted = false;
    // Why the answer was refused; empty when accepted.
    std::string reason;
    // The game's turn after the call.
    int32_t turn = 0;
};

// Seat fund changes, numbered as the socket's seat fund actions.
enum class FundAction : int32_t { WaitCharging = 1, ChargeDone = 2, Lose = 4 };

struct FundChange {
    MajTablePosition seat = MajTablePosition::Center;
    FundAction action = FundAction::WaitCharging;
    int64_t balance = 0;
    // What the seat still owes (WaitCharging) or what was written off (Lose).
    int64_t owed = 0;
    // The turn of the snapshot that carries the change.
    int32_t turn = 0;
};

// One seat's result of a finished game.
struct SeatResult {
    MajTablePosition seat = MajTablePosition::Center;
    bool victory = false;  // the seat won a hand
    int32_t wins = 0;
    int64_t gain = 0;     // sum of what it received
    int64_t loss = 0;     // sum of what it paid, as a positive amount
    int64_t settle = 0;   // gain - loss
    int64_t balance = 0;  // balance at the end
    // The seat's best win: its fan (capped), its multiple 2^(fan-1), its combination names and the
    // name of its main pattern; fan 0 when it did not win.
    int32_t maxFan = 0;
    int64_t maxRate = 0;
    std::vector<std::string> maxCombos;
    std::string maxComboName;
    int32_t kongCount = 0;      // kongs added to a pong
    int32_t anKongCount = 0;    // concealed kongs (flower kongs included)
    int32_t dianKongCount = 0;  // kongs on a discard
    std::vector<MajBlock> blocks;  // the seat's tiles at the end, unmasked
};

struct GameResult {
    std::vector<SeatResult> seats;  // East, South, West, North
    // Dealer of the next hand: the first winner, the discarder when the first win was several
    // players on one discard, the same dealer when nobody won.
    MajTablePosition nextDealer = MajTablePosition::East;
    int32_t lastTurn = 0;
};

}  // namespace scmj::rules
