#pragma once
// One Sichuan "blood battle" hand, refereed move by move. Pure and deterministic: the same seed and
// the same answers give the same game. Not thread-safe; the owner drives it from one strand.
// Every call that changes the game advances `turn` by exactly one (one snapshot per seat to push).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/MajGame.h"
#include "model/MajOption.h"
#include "model/MajTablePosition.h"
#include "rules/GameRecords.h"
#include "rules/SeasonRules.h"

namespace scmj::rules {

class Game;

namespace detail {
class GameState;
// The engine state behind a game, for the consistency checks of tests and benchmarks.
const GameState& StateOf(const Game& game);
}  // namespace detail

class Game {
public:
    // Deals a new hand: the wall shuffled from `seed`, dice, the dealer's 14 tiles. `balances` are
    // the seats' funds (East, South, West, North) in the season's currency; payments come out of them.
    Game(const SeasonRules& rules, uint64_t seed, MajTablePosition dealer,
         const std::array<int64_t, 4>& balances);
    ~Game();
    Game(Game&&) noexcept;
    Game& operator=(Game&&) noexcept;

    // The current snapshot as `seat` sees it: ids it may not see are -1 (the wall, other seats'
    // concealed tiles unless their hand is shown), only its options and its waiting tiles are
    // included. Center gives an observer's view (no options, no winState).
    MajGame SnapshotFor(MajTablePosition seat) const;
    // The snapshot with nothing masked (replays, tests); options and winState of `seat`.
    MajGame FullSnapshot(MajTablePosition seat) const;

    int32_t Turn() const;
    bool IsOver() const;
    uint64_t Seed() const;
    const SeasonRules& Rules() const;
    int64_t Balance(MajTablePosition seat) const;
    // The options currently offered to `seat` (empty when it has nothing to decide).
    std::vector<MajOption> OptionsFor(MajTablePosition seat) const;

    // A seat's answer. Accepted only if it is one of the options offered to that seat for its
    // pending decision (same op, same tile instances and faces, and a turn from the decision's first
    // snapshot to now: another seat's answer in between does not make it stale); `showBlock` also
    // lays the seat's hand open when the season allows it. Refused answers change nothing and say why.
    SubmitResult Submit(MajTablePosition seat, const MajOption& option, bool showBlock = false);
    // Answers the seat's pending decision with a computer player: the season's (`Rules().computer`)
    // or the one named (a human's seat played while it is away plays strong).
    SubmitResult AutoPlay(MajTablePosition seat);
    SubmitResult AutoPlay(MajTablePosition seat, SeasonRules::Computer computer);

    // Seats the game waits for, with the time limit of each decision.
    std::vector<PendingSeat> Pending() const;

    // A seat in Charging receives `amount` (a recharge or an exchange), pays what it owes and plays
    // on once nothing is owed.
    SubmitResult Revive(MajTablePosition seat, int64_t amount);
    // A seat in Charging that did not revive in time is out (`Lose`); what it owed is written off.
    SubmitResult GiveUp(MajTablePosition seat);

    // Fund changes since the last call, in order.
    std::vector<FundChange> TakeFundChanges();
    // Set once the game is over.
    std::optional<GameResult> Result() const;

private:
    friend const detail::GameState& detail::StateOf(const Game& game);
    std::unique_ptr<detail::GameState> _state;
};

}  // namespace scmj::rules
