/*
 * Thin shell around the game engine: the owned GameState does the work, and the code here turns a
 * table position into an engine seat before handing the call on. A position outside the four seats
 * never reaches the per-seat calls; it gets a zero balance, an empty list or a refusal instead.
 * Snapshots are the exception and take the position as it comes, since Center is a valid observer.
 * A moved-from Game holds no state, so its accessors must not be called again.
 */
#include "rules/Game.h"

#include "rules/detail/GameState.h"

namespace scmj::rules {
namespace {

// The engine's seat of a position, absent for anything that is not one of the four seats.
std::optional<detail::SeatIndex> SeatOf(MajTablePosition seat) {
    // The qualified call below matters: a plain SeatOf would find this same function and recurse
    // without end.
    const auto value = static_cast<int32_t>(seat);
    if (value < 1 || value > 4) return std::nullopt;
    return detail::SeatOf(seat);
}

// The turn is passed back unchanged because a refused call does not advance the game.
SubmitResult NotASeat(int32_t turn) { return SubmitResult{false, "not a seat of this table", turn}; }

}  // namespace

Game::Game(const SeasonRules& rules, uint64_t seed, MajTablePosition dealer,
           const std::array<int64_t, 4>& balances)
    : _state(std::make_unique<detail::GameState>(rules, seed, dealer, balances)) {}

// Destructor and moves are defaulted here, where GameState is a complete type; the unique_ptr
// cannot delete it from the header, which only declares it.
Game::~Game() = default;
Game::Game(Game&&) noexcept = default;
Game& Game::operator=(Game&&) noexcept = default;

MajGame Game::SnapshotFor(MajTablePosition seat) const { return _state->Snapshot(seat, true); }
MajGame Game::FullSnapshot(MajTablePosition seat) const { return _state->Snapshot(seat, false); }

int32_t Game::Turn() const { return _state->turn; }
bool Game::IsOver() const { return _state->stage == detail::Stage::Over; }
uint64_t Game::Seed() const { return _state->seed; }
const SeasonRules& Game::Rules() const { return _state->rules; }

// A zero may mean an empty balance as well as a position that is no seat.
int64_t Game::Balance(MajTablePosition seat) const {
    const auto index = SeatOf(seat);
    return index ? _state->seats[*index].balance : 0;
}

std::vector<MajOption> Game::OptionsFor(MajTablePosition seat) const {
    const auto index = SeatOf(seat);
    return index ? _state->OptionsFor(*index) : std::vector<MajOption>{};
}

SubmitResult Game::Submit(MajTablePosition seat, const MajOption& option, bool showBlock) {
    const auto index = SeatOf(seat);
    return index ? _state->Submit(*index, option, showBlock) : NotASeat(_state->turn);
}

SubmitResult Game::AutoPlay(MajTablePosition seat) { return AutoPlay(seat, _state->rules.computer); }

SubmitResult Game::AutoPlay(MajTablePosition seat, SeasonRules::Computer computer) {
    const auto index = SeatOf(seat);
    return index ? _state->AutoPlay(*index, computer) : NotASeat(_state->turn);
}

std::vector<PendingSeat> Game::Pending() const { return _state->Pending(); }

SubmitResult Game::Revive(MajTablePosition seat, int64_t amount) {
    const auto index = SeatOf(seat);
    return index ? _state->Revive(*index, amount) : NotASeat(_state->turn);
}

SubmitResult Game::GiveUp(MajTablePosition seat) {
    const auto index = SeatOf(seat);
    return index ? _state->GiveUp(*index) : NotASeat(_state->turn);
}

std::vector<FundChange> Game::TakeFundChanges() { return _state->TakeFundChanges(); }
std::optional<GameResult> Game::Result() const { return _state->Result(); }

// The reference lives as long as the engine state does: moving the Game keeps it valid, destroying
// the owner ends it.
const detail::GameState& detail::StateOf(const Game& game) { return *game._state; }

}  // namespace scmj::rules
