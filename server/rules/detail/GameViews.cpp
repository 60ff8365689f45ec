// What leaves the engine: each seat's snapshot, the bot's view, the result at game over.
#include "rules/detail/GameState.h"

#include <algorithm>

#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {
namespace {

// A seat's melds into a view of it (the seat's own or an opponent's); the view starts with none.
template <typename Seat>
void CopyMelds(const std::vector<MeldRecord>& melds, Seat& seat) {
    for (const MeldRecord& meld : melds) {
        // At most four melds are copied. `meldCount` is also the write index, so the view must
        // come in with it at zero or old melds would stay in front.
        if (seat.meldCount >= 4) break;
        seat.meldKinds[static_cast<std::size_t>(seat.meldCount)] = static_cast<uint8_t>(meld.kind);
        seat.meldKongs[static_cast<std::size_t>(seat.meldCount)] = meld.kong;
        ++seat.meldCount;
    }
}

}  // namespace

// Counts by kind the real tiles this seat can see, so that four minus a count is what may still
// turn up for it. Everything with a seat as owner counts, except a closed hand of another seat.
std::vector<int32_t> GameState::VisibleCounts(SeatIndex seat) const {
    std::vector<int32_t> counts(27, 0);
    for (const MajBlock& block : tiles) {
        // A mirror copy would count its tile twice. Center is no seat, so it has to be passed over
        // before `SeatOf` makes an array index of the owner.
        if (block.mirror || block.owner == MajTablePosition::Center) continue;
        const SeatIndex owner = SeatOf(block.owner);
        const bool concealed = block.state == MajState::Hand && owner != seat && !seats[owner].visible;
        if (!concealed) ++counts[static_cast<std::size_t>(KindOf(block.id))];
    }
    return counts;
}

MajGame GameState::Snapshot(MajTablePosition viewer, bool masked) const {
    // An observer (Center) sees what no seat holds concealed, and is offered nothing.
    const bool observer = static_cast<int32_t>(viewer) < 1 || static_cast<int32_t>(viewer) > 4;
    // The observer's index equals no owner, so every closed hand is masked for it. It is out of
    // range for the per-seat arrays, which is why the observer returns before options and waits
    // are read.
    const SeatIndex seat = observer ? kSeatCount : SeatOf(viewer);
    MajGame game;
    game.turn = turn;
    game.playerPosition = viewer;
    game.onTurn = Pos(current);
    game.timeout = timeout;
    game.trade = trade;
    if (!effects.empty()) {
        auto& show = game.effect.emplace().show.emplace();
        for (const std::string& name : effects) show.emplace_back(name);
    }
    auto& table = game.tableData.emplace();
    table.dice1 = dice1;
    table.dice2 = dice2;
    if (!rules.ghosts.empty()) table.ghosts = rules.ghosts;
    table.dealerPosition = Pos(dealer);
    // A copy of the tiles: the masking below overwrites ids here and leaves the engine's own tiles
    // as they are.
    auto& blocks = table.majBlocks.emplace(tiles);
    if (masked) {
        for (MajBlock& block : blocks) {
            if (block.owner == MajTablePosition::Center) {
                block.id = -1;
                continue;
            }
            const SeatIndex owner = SeatOf(block.owner);
            if (block.state == MajState::Hand && owner != seat && !seats[owner].visible)
                block.id = -1;
        }
    }
    auto& states = table.seats.emplace();
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        const SeatData& data = seats[s];
        MJSeatState state;
        state.seat = Pos(s);
        state.state = data.state;
        // The suit is kept from 0 with -1 for none, while the enum has None in front: suit 0 goes
        // out as value 1.
        state.lacking = data.lackingSet < 0 ? MJSeatState::Lack::None
                                            : static_cast<MJSeatState::Lack>(data.lackingSet + 1);
        state.action = data.charging ? MJSeatState::Action::Charging : MJSeatState::Action::Playing;
        state.blockVisible = data.visible;
        states.push_back(state);
    }
    if (observer) return game;
    std::vector<MajOption> options = OptionsFor(seat);
    if (!options.empty()) game.options = std::move(options);
    const SeatData& own = seats[seat];
    // Waits only mean something while the hand is one tile short of complete: 13, 10, 7, 4 or 1
    // tiles, as each meld takes three out of it. With 14 the seat still has to discard.
    if (Active(seat) && !own.waits.empty() && own.hand.size() % 3 == 1) {
        const std::vector<int32_t> visible = VisibleCounts(seat);
        WinState state;
        auto& ting = state.ting.emplace();
        for (const WaitTile& wait : own.waits) {
            // Copies this seat cannot see, whether in the wall or in a closed hand: with three
            // visible, one remains.
            const int32_t remain = std::max(0, 4 - visible[static_cast<std::size_t>(KindOf(wait.id))]);
            // The rate doubles with each fan above the first, and the cap applies before the
            // shift: with a cap of 4, three fan give 4 and six fan give 8.
            const int64_t pow = int64_t{1} << (std::clamp(wait.fan, 1, rules.fanCap) - 1);
            ting.push_back(TingBlock{wait.id, remain, pow});
            state.winBlockCount += remain;
            state.rate = std::max(state.rate, pow);
        }
        const int64_t multiple = own.visible ? rules.showHandMultiplier : 1;
        // Worked out from the best wait alone: rate 4, base score 10 and a multiplier of 2 for a
        // hand laid open give "80".
        state.amount = std::to_string(state.rate * rules.baseScore * multiple);
        game.winState = std::move(state);
    }
    return game;
}

// Overwrites a view the caller may use again, so counts and options are reset before they are
// filled.
void GameState::BuildView(SeatIndex seat, SeatView& view) const {
    const SeatData& data = seats[seat];
    view.seat = Pos(seat);
    view.lackingSet = data.lackingSet;
    view.hand.fill(0);
    view.visible.fill(0);
    view.ghostsInHand = 0;
    view.meldCount = 0;
    for (int16_t tile : data.hand) {
        const int32_t id = Block(tile).id;
        // Ghosts are kept out of the counts by kind and only numbered, but the visible counts
        // further down include them under their own kind.
        if (IsGhost(id)) ++view.ghostsInHand;
        else ++view.hand[static_cast<std::size_t>(KindOf(id))];
    }
    CopyMelds(data.melds, view);
    // `openCounts` leaves out tiles concealed in hands, so the seat's own hand and those laid open
    // are added on top: two open and one in hand make three.
    view.visible = openCounts;
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        if (s != seat && !seats[s].visible) continue;
        for (int16_t tile : seats[s].hand)
            ++view.visible[static_cast<std::size_t>(KindOf(Block(tile).id))];
    }
    // Of the other seats only what every seat sees: who still plays, lacking suits, melds, and the
    // concealed tiles of a hand laid open.
    for (std::size_t k = 1; k < kSeatCount; ++k) {
        // Opponents stand in order of play from the seat: for seat 2 they are 3, 0 and 1.
        const SeatIndex other = After(seat, k);
        const SeatData& theirs = seats[other];
        SeatView::Opponent& opponent = view.opponents[k - 1];
        // `CopyMelds` appends, so an opponent left from an earlier call must be cleared first.
        opponent = SeatView::Opponent{};
        opponent.seat = Pos(other);
        opponent.playing = Active(other);
        opponent.lackingSet = theirs.lackingSet;
        CopyMelds(theirs.melds, opponent);
        opponent.shown = theirs.visible;
        if (!theirs.visible) continue;
        for (int16_t tile : theirs.hand) {
            const int32_t id = Block(tile).id;
            if (IsGhost(id)) ++opponent.ghostsInHand;
            else ++opponent.hand[static_cast<std::size_t>(KindOf(id))];
        }
    }
    if (view.ghosts != rules.ghosts) view.ghosts = rules.ghosts;
    view.wallCount = WallLeft();
    view.options.clear();
    for (const Offer& offer : offers[seat]) {
        SeatOption option;
        option.op = offer.op;
        option.count = offer.count;
        for (int32_t k = 0; k < offer.count; ++k)
            option.ids[static_cast<std::size_t>(k)] = Block(offer.tiles[k]).id;
        // With no tile to show, the suit is passed on as a made-up id, so the bot still reads one
        // id per option: suit 2 gives 33.
        if (offer.op == MajOperation::Lacking && offer.count == 0) {
            option.count = 1;
            option.ids[0] = offer.lackSet * 16 + 1;
        }
        view.options.push_back(option);
    }
}

std::optional<GameResult> GameState::Result() const {
    if (stage != Stage::Over) return std::nullopt;
    GameResult result;
    result.lastTurn = turn;
    // Without any win the dealer stays.
    result.nextDealer = Pos(firstWinner.value_or(dealer));
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        const SeatData& data = seats[s];
        SeatResult seat;
        seat.seat = Pos(s);
        seat.victory = data.wins > 0;
        seat.wins = data.wins;
        seat.gain = data.gain;
        seat.loss = data.loss;
        seat.settle = data.gain - data.loss;
        seat.balance = data.balance;
        seat.maxFan = data.bestFan;
        // Zero fan means no win and must not reach the shift, which would be by -1; three fan give
        // 4.
        seat.maxRate = data.bestFan > 0 ? int64_t{1} << (data.bestFan - 1) : 0;
        seat.maxCombos = data.bestCombos;
        seat.maxComboName = data.bestPattern;
        seat.kongCount = data.addedKongs;
        seat.anKongCount = data.concealedKongs;
        seat.dianKongCount = data.discardKongs;
        // Nothing is masked or filtered here: the result shows closed hands with their ids, and
        // mirror copies too.
        for (const MajBlock& block : tiles)
            if (block.owner == Pos(s)) seat.blocks.push_back(block);
        result.seats.push_back(std::move(seat));
    }
    return result;
}

}  // namespace scmj::rules::detail
