// The stage machine: dealing, accepting answers, handing the turn on.
#include "rules/detail/GameState.h"

#include <algorithm>
#include <stdexcept>

#include "model/ShuffleExtensions.h"
#include "model/SichuanMajRule.h"
#include "model/hand/StrongPlayer.h"
#include "rules/BotPolicy.h"
#include "rules/detail/GameSteps.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {
namespace {

// The first tile of each wall run as the table lays the runs out (East, North, West, South).
constexpr std::array<int32_t, 4> kWallBase{0, 84, 56, 28};

}  // namespace

// One generator serves the dice first and then the shuffle, so a seed fixes the whole deal;
// changing the order of these calls would give different games for the same seed. Throws when the
// dealer is not one of the four seats.
GameState::GameState(const SeasonRules& seasonRules, uint64_t gameSeed, MajTablePosition dealerSeat,
                     const std::array<int64_t, 4>& balances)
    : rules(seasonRules), seed(gameSeed) {
    rules.Validate();
    const auto dealerValue = static_cast<int32_t>(dealerSeat);
    if (dealerValue < 1 || dealerValue > 4) throw std::invalid_argument("the dealer must be a seat");
    // Table positions run from 1 to 4, seat indexes from 0 to 3.
    dealer = dealerValue - 1;
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<int32_t> die(1, 6);
    dice1 = die(generator);
    dice2 = die(generator);
    std::vector<int32_t> ids = SichuanMajRule().AllMajBlockId;
    ShuffleExtensions::Shuffle(ids, generator);
    // Leaves room beyond the 108 wall tiles for the display copies that LayWinningTile appends.
    tiles.reserve(116);
    for (int32_t i = 0; i < 108; ++i) {
        MajBlock block;
        // The index equals the tile's place in the list. Hands, melds and the wall order store
        // these indexes, not the ids.
        block.index = i;
        block.id = ids[static_cast<std::size_t>(i)];
        tiles.push_back(block);
    }
    // The dice count seats from the dealer to the wall that is broken, then pairs of tiles into it.
    const int32_t total = dice1 + dice2;
    const SeatIndex wallSeat = After(dealer, static_cast<std::size_t>(total - 1));
    // With dealer 0 and dice 3 and 4, the total of 7 leads to seat 2, whose run starts at 56, so
    // the deal begins at tile 70. The remainder wraps a start past the last tile round to the
    // front.
    const int32_t start = (kWallBase[wallSeat] + 2 * total) % 108;
    for (int32_t k = 0; k < 108; ++k) wallOrder[static_cast<std::size_t>(k)] = static_cast<int16_t>((start + k) % 108);

    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        seats[s].balance = balances[s];
        seats[s].hand.reserve(16);
    }
    // Three rounds of four tiles from the dealer on, one more each, and the dealer's fourteenth.
    const auto dealTo = [this](SeatIndex seat) {
        const int16_t tile = wallOrder[static_cast<std::size_t>(drawPos++)];
        Move(tile, seat, MajState::Hand);
        Insert(seats[seat].hand, tile);
        seats[seat].lastDrawn = tile;
    };
    for (int32_t round = 0; round < 3; ++round)
        for (std::size_t k = 0; k < kSeatCount; ++k)
            for (int32_t n = 0; n < 4; ++n) dealTo(After(dealer, k));
    for (int32_t k = 0; k < 4; ++k) dealTo(After(dealer, k));
    dealTo(dealer);
    current = dealer;
    // A step of 0 would hand the tiles back to their givers, so the exchange is left out.
    if (rules.exchangeThree && ExchangeStep() != 0) {
        OfferExchange();
        StartDecision(Stage::Exchange, rules.exchangeSeconds);
    } else {
        OfferLacking();
        StartDecision(Stage::Lacking, rules.lackingSeconds);
    }
    Commit();
}

bool GameState::Active(SeatIndex seat) const {
    const auto state = seats[seat].state;
    return state != MJSeatState::State::Hu && state != MJSeatState::State::Lose;
}

int32_t GameState::ActiveCount() const {
    int32_t count = 0;
    for (SeatIndex s = 0; s < kSeatCount; ++s) count += Active(s) ? 1 : 0;
    return count;
}

int32_t GameState::NextActive(SeatIndex seat) const {
    // The last round of the loop comes back to the seat itself, so a seat that is alone in the
    // game follows itself.
    for (std::size_t k = 1; k <= kSeatCount; ++k) {
        const SeatIndex next = After(seat, k);
        if (Active(next)) return next;
    }
    return seat;
}

bool GameState::IsGhost(int32_t id) const {
    return std::find(rules.ghosts.begin(), rules.ghosts.end(), id) != rules.ghosts.end();
}

bool GameState::Charging() const {
    for (const SeatData& seat : seats)
        if (seat.charging) return true;
    return false;
}

// Ghosts are counted apart from the ordinary kinds. Flower kongs are not included, nor is a tile
// held open for robbing, since it has left the hand list.
HandCounts GameState::CountsOf(SeatIndex seat) const {
    const SeatData& data = seats[seat];
    HandCounts counts;
    counts.lackingSet = data.lackingSet;
    for (int16_t tile : data.hand) {
        const int32_t id = Block(tile).id;
        if (IsGhost(id)) ++counts.ghosts;
        else ++counts.concealed[static_cast<std::size_t>(KindOf(id))];
    }
    for (const MeldRecord& meld : data.melds) {
        counts.meldKinds[static_cast<std::size_t>(counts.meldCount)] = static_cast<uint8_t>(meld.kind);
        counts.meldKongs[static_cast<std::size_t>(counts.meldCount)] = meld.kong;
        ++counts.meldCount;
    }
    return counts;
}

// Leaves waitsValid false when the hand is not at a point where waits make sense. True with an
// empty list means the hand was examined and is not ready.
void GameState::RefreshWaits(SeatIndex seat) {
    SeatData& data = seats[seat];
    data.waitsValid = false;
    data.waits.clear();
    if (!Active(seat) || data.lackingSet < 0) return;
    const HandCounts counts = CountsOf(seat);
    // Each meld counts as three tiles, kongs included: ten concealed tiles and one pong make 13. A
    // hand that still has to discard fails this test.
    if (counts.ConcealedTotal() + counts.meldCount * 3 != 13) return;
    data.waitsValid = true;
    // Tiles of the lacking suit rule a win out; far from ready there is nothing to list either.
    for (int32_t k = 0; k < 9; ++k)
        if (counts.concealed[static_cast<std::size_t>(data.lackingSet * 9 + k)]) return;
    if (ShantenCounts(counts) > 0) return;
    WaitsCounts(counts, data.waits, BaseContext());
}

// The first winner takes the tile itself; each later winner on the same tile gets a display copy
// with an index above the wall's.
void GameState::LayWinningTile(int16_t tile, int32_t id, int32_t from, SeatIndex winner, MajState fromState,
                               bool firstWinner) {
    if (firstWinner) {
        Move(tile, winner, MajState::Win);
        return;
    }
    MajBlock copy;
    // Copies are numbered on from the end of the list, so the first one after the 108 wall tiles
    // gets 108. They bypass Move, which keeps the real tile from being counted twice in
    // openCounts.
    copy.index = static_cast<int32_t>(tiles.size());
    copy.id = id;
    copy.lastOwner = Pos(from);
    copy.owner = Pos(winner);
    copy.lastState = fromState;
    copy.state = MajState::Win;
    copy.turn = turn;
    copy.mirror = true;
    tiles.push_back(copy);
}

// Updates the tile's record and the count of open tiles, but not the hand lists; callers pair it
// with Erase or Insert. A negative owner puts the tile in the center.
void GameState::Move(int16_t tile, int32_t owner, MajState state) {
    MajBlock& block = Block(tile);
    const auto open = [](const MajBlock& b) { return b.owner != MajTablePosition::Center && b.state != MajState::Hand; };
    // Has to be read before the fields change. A discard raises the count of its kind by one; a
    // pong then made with that tile leaves its share as it is, because it was open already.
    const bool wasOpen = open(block);
    block.lastOwner = block.owner;
    block.lastState = block.state;
    block.owner = owner < 0 ? MajTablePosition::Center : Pos(owner);
    block.state = state;
    block.turn = turn;
    if (open(block) != wasOpen) {
        auto& count = openCounts[static_cast<std::size_t>(KindOf(block.id))];
        count = static_cast<uint8_t>(wasOpen ? count - 1 : count + 1);
    }
}

void GameState::TouchHand(SeatIndex seat) {
    // Laid open: every concealed tile is touched in place, which the table reads as a shown hand.
    SeatData& data = seats[seat];
    // From now on Transfer applies the shown-hand multiplier to scaled payments this seat makes or
    // receives.
    data.visible = true;
    for (int16_t tile : data.hand) Move(tile, seat, MajState::Hand);
}

// The offers must be filled in beforehand, as they determine who is awaited. The starting turn is
// kept as the oldest one that Submit accepts.
void GameState::StartDecision(Stage next, int32_t seconds) {
    stage = next;
    decisionTurn = turn;
    decisionSeconds = seconds;
    timeout = seconds;
    for (SeatIndex s = 0; s < kSeatCount; ++s) awaiting[s] = !offers[s].empty();
}

// Shortfalls come first because they can put a seat out of the game. Only then are the balances
// copied into the trade and the states brought in line with the waits.
void GameState::Commit() {
    SettleShortfalls();
    if (trade) {
        auto& balances = trade->balances.emplace();
        for (SeatIndex s = 0; s < kSeatCount; ++s)
            balances.push_back(MajSeatBalance{Pos(s), std::to_string(seats[s].balance)});
    }
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        SeatData& data = seats[s];
        if (data.state == MJSeatState::State::Normal || data.state == MJSeatState::State::Ting)
            data.state = data.waits.empty() ? MJSeatState::State::Normal : MJSeatState::State::Ting;
    }
    // Replaces just the visible timeout. decisionSeconds keeps its value, so ResumeAfterCharging
    // can restart the decision with the proper time.
    if (Charging()) timeout = rules.reviveSeconds;
}

SubmitResult GameState::Refuse(std::string reason) const {
    return SubmitResult{false, std::move(reason), turn};
}

SubmitResult GameState::Accept() const { return SubmitResult{true, {}, turn}; }

// Accepts an answer only if it matches one of the seat's offers, and then applies the stored offer
// rather than the data sent in. A refusal changes nothing.
SubmitResult GameState::Submit(SeatIndex seat, const MajOption& option, bool showBlock) {
    if (stage == Stage::Over) return Refuse("the game is over");
    if (Charging()) return Refuse("the game waits for a seat to revive");
    if (!awaiting[seat]) return Refuse("this seat has nothing to decide now");
    // The turn can move on while a seat is still thinking. For a decision opened at turn 20 with
    // the game now at 22, options from 20 to 22 are accepted.
    if (option.turn < decisionTurn || option.turn > turn)
        return Refuse("the option belongs to turn " + std::to_string(option.turn) + ", not to turn " +
                      std::to_string(turn));
    const auto& list = offers[seat];
    const std::size_t sent = option.blocks ? option.blocks->size() : 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Offer& offer = list[i];
        if (offer.op != option.op) continue;
        bool same = true;
        if (offer.count > 0) {
            // The tiles must agree in number, order, index and id.
            same = sent == static_cast<std::size_t>(offer.count);
            for (std::size_t k = 0; same && k < sent; ++k) {
                const MajBlock& block = (*option.blocks)[k];
                const MajBlock& real = Block(offer.tiles[k]);
                same = block.index == real.index && block.id == real.id;
            }
        } else if (offer.op == MajOperation::Lacking) {
            // A lacking suit is sent as one made-up tile with index -1; suit 2 is expected as id
            // 33.
            same = sent == 1 && (*option.blocks)[0].index == -1 && (*option.blocks)[0].id == offer.lackSet * 16 + 1;
        } else {
            same = sent == 0;
        }
        if (!same) continue;
        // Copied, because Apply clears the list this offer lives in.
        const Offer chosen = offer;
        return Step([&] {
            // The hand is shown before the answer is applied, so payments made in this same step
            // already use the multiplier.
            if (showBlock && rules.showHand && !seats[seat].visible) TouchHand(seat);
            Apply(seat, chosen);
        });
    }
    return Refuse(std::string("option ") + ToString(option.op) + " with these tiles was not offered");
}

SubmitResult GameState::AutoPlay(SeatIndex seat, SeasonRules::Computer computer) {
    if (stage == Stage::Over) return Refuse("the game is over");
    if (Charging()) return Refuse("the game waits for a seat to revive");
    if (!awaiting[seat]) return Refuse("this seat has nothing to decide now");
    thread_local SeatView view;
    BuildView(seat, view);
    const int32_t index =
        computer == SeasonRules::Computer::Strong ? StrongPlayer::ChooseIndex(view) : BotPolicy::ChooseIndex(view);
    const auto& list = offers[seat];
    // An awaited seat has at least one offer, so clamping yields a valid place; an index of -1
    // becomes 0.
    const Offer chosen = list[static_cast<std::size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size()) - 1))];
    return Step([&] {
        Apply(seat, chosen);
    });
}

void GameState::Apply(SeatIndex seat, const Offer& chosen) {
    SeatData& data = seats[seat];
    if (chosen.op == MajOperation::ShowBlock) {
        if (!data.visible) TouchHand(seat);
        auto& list = offers[seat];
        // Showing the hand does not use up the decision. Only this offer disappears, and the seat
        // is still awaited for its real answer.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const Offer& offer) { return offer.op == MajOperation::ShowBlock; }),
                   list.end());
        return;
    }
    switch (stage) {
        case Stage::Exchange:
        case Stage::Lacking:
        case Stage::Claim:
        case Stage::RobKong:
            // In these stages several seats may decide at once. Answers are collected and nothing
            // is carried out until the last one is in, so the order of arrival does not affect the
            // result.
            answers[seat] = chosen;
            awaiting[seat] = false;
            offers[seat].clear();
            for (bool waiting : awaiting)
                if (waiting) return;
            if (stage == Stage::Exchange) ResolveExchange();
            else if (stage == Stage::Lacking) ResolveLacking();
            else if (stage == Stage::Claim) ResolveClaim();
            else ResolveRob();
            return;
        case Stage::Draw: {
            awaiting[seat] = false;
            const int16_t tile = wallOrder[static_cast<std::size_t>(drawPos++)];
            Move(tile, seat, MajState::Hand);
            Insert(data.hand, tile);
            data.lastDrawn = tile;
            ++data.draws;
            // Drawing lifts the limits set by wins the seat let go earlier.
            data.passedFan = NoPasses();
            OfferAct(seat, false);
            StartDecision(Stage::Act, rules.discardSeconds);
            return;
        }
        case Stage::Act:
            awaiting[seat] = false;
            ResolveAct(seat, chosen);
            return;
        case Stage::Over: return;
    }
}

// Hands the turn to the next seat still in after fromSeat, or ends the game. With at most one seat
// left it finishes without the empty-wall checks.
void GameState::AdvanceToDraw(SeatIndex fromSeat) {
    for (auto& list : offers) list.clear();
    afterKong = false;
    if (ActiveCount() <= 1) {
        Finish();
        return;
    }
    if (WallLeft() == 0) {
        // The hand ends in this step: what the win just made left unpaid is written off first, so
        // that its payer no longer counts as in when the empty-wall checks pay out.
        Finish();
        SettleShortfalls();
        EndOfWall();
        return;
    }
    current = NextActive(fromSeat);
    offers[current].assign(1, MakeOffer(MajOperation::Draw));
    StartDecision(Stage::Draw, rules.drawSeconds);
}

void GameState::Finish() {
    stage = Stage::Over;
    for (auto& list : offers) list.clear();
    awaiting.fill(false);
    timeout = 0;
}

std::vector<PendingSeat> GameState::Pending() const {
    std::vector<PendingSeat> pending;
    if (stage == Stage::Over) return pending;
    // While a seat is short of money it is reported alone, since Submit refuses all other answers
    // until that is settled.
    if (Charging()) {
        for (SeatIndex s = 0; s < kSeatCount; ++s)
            if (seats[s].charging)
                pending.push_back(PendingSeat{Pos(s), DecisionKind::Charging, rules.reviveSeconds, turn});
        return pending;
    }
    DecisionKind kind = DecisionKind::Draw;
    switch (stage) {
        case Stage::Exchange: kind = DecisionKind::Exchange; break;
        case Stage::Lacking: kind = DecisionKind::Lacking; break;
        case Stage::Draw: kind = DecisionKind::Draw; break;
        case Stage::Act: kind = DecisionKind::Act; break;
        case Stage::Claim: kind = DecisionKind::Claim; break;
        case Stage::RobKong: kind = DecisionKind::RobKong; break;
        case Stage::Over: break;
    }
    for (SeatIndex s = 0; s < kSeatCount; ++s)
        if (awaiting[s]) pending.push_back(PendingSeat{Pos(s), kind, decisionSeconds, decisionTurn});
    return pending;
}

}  // namespace scmj::rules::detail
