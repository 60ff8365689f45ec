#include "rules/Game.h"

#include "rules/detail/GameState.h"

namespace scmj::rules {
namespace {

// Seat index 0-3, or -1 for anything that is not one of the four seats.
int32_t SeatIndex(MajTablePosition seat) {
    const auto value = static_cast<int32_t>(seat);
    return value >= 1 && value <= 4 ? value - 1 : -1;
}

SubmitResult NotASeat(int32_t turn) { return SubmitResult{false, "not a seat of this table", turn}; }

}  // namespace

Game::Game(const SeasonRules& rules, uint64_t seed, MajTablePosition dealer,
           const std::array<int64_t, 4>& balances)
    : _state(std::make_unique<detail::GameState>(rules, seed, dealer, balances)) {}

Game::~Game() = default;
Game::Game(Game&&) noexcept = default;
Game& Game::operator=(Game&&) noexcept = default;

MajGame Game::SnapshotFor(MajTablePosition seat) const { return _state->Snapshot(seat, true); }
MajGame Game::FullSnapshot(MajTablePosition seat) const { return _state->Snapshot(seat, false); }

int32_t Game::Turn() const { return _state->turn; }
bool Game::IsOver() const { return _state->stage == detail::Stage::Over; }
uint64_t Game::Seed() const { return _state->seed; }
const SeasonRules& Game::Rules() const { return _state->rules; }

int64_t Game::Balance(MajTablePosition seat) const {
    const int32_t index = SeatIndex(seat);
    return index < 0 ? 0 : _state->seats[static_cast<std::size_t>(index)].balance;
}

std::vector<MajOption> Game::OptionsFor(MajTablePosition seat) const {
    const int32_t index = SeatIndex(seat);
    return index < 0 ? std::vector<MajOption>{} : _state->OptionsFor(index);
}

SubmitResult Game::Submit(MajTablePosition seat, const MajOption& option, bool showBlock) {
    const int32_t index = SeatIndex(seat);
    return index < 0 ? NotASeat(_state->turn) : _state->Submit(index, option, showBlock);
}

SubmitResult Game::AutoPlay(MajTablePosition seat) {
    const int32_t index = SeatIndex(seat);
    return index < 0 ? NotASeat(_state->turn) : _state->AutoPlay(index);
}

std::vector<PendingSeat> Game::Pending() const { return _state->Pending(); }

SubmitResult Game::Revive(MajTablePosition seat, int64_t amount) {
    const int32_t index = SeatIndex(seat);
    return index < 0 ? NotASeat(_state->turn) : _state->Revive(index, amount);
}

SubmitResult Game::GiveUp(MajTablePosition seat) {
    const int32_t index = SeatIndex(seat);
    return index < 0 ? NotASeat(_state->turn) : _state->GiveUp(index);
}

std::vector<FundChange> Game::TakeFundChanges() { return _state->TakeFundChanges(); }
std::optional<GameResult> Game::Result() const { return _state->Result(); }

const detail::GameState& detail::StateOf(const Game& game) { return *game._state; }

}  // namespace scmj::rules
