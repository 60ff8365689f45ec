// What each seat is offered: the exchange, the lacking suit, its acts on its turn, claims on a discard.
#include "rules/detail/GameState.h"

#include <algorithm>

#include "model/hand/StrongPlayer.h"
#include "rules/detail/GameSteps.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {

int32_t GameState::ExchangeStep() const {
    // The dice total modulo four: 1 clockwise (to the next seat), 2 counter-clockwise (to the
    // previous one), 3 across, 0 no exchange.
    const int32_t direction = (dice1 + dice2) % 4;
    // The result counts seats forward, so one seat back is three steps on: dice 2 and 4 total 6, 6
    // % 4 is 2, and the step is 3.
    return direction == 1 ? 1 : direction == 2 ? 3 : direction == 3 ? 2 : 0;
}

// Every three-tile choice of one suit, by face: copies of one face are the same choice, so each
// choice takes the lowest-indexed copies. A ghost counts as a tile of its face's suit, so that every
// hand has a choice (13 tiles hold at least 5 of one suit); the recommended choice comes first and
// keeps the ghosts when the hand can.
void GameState::OfferExchange() {
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        SeatData& data = seats[s];
        data.state = MJSeatState::State::Exchanging;
        // Two counts per kind: plain leaves ghosts out and serves the first recommendation, all
        // includes them and bounds the choices. The copies follow the order of data.hand, so
        // picking the lowest-indexed ones relies on the hand being in index order.
        std::array<uint8_t, 27> plain{}, all{};
        std::array<std::vector<int16_t>, 27> copies;
        for (int16_t tile : data.hand) {
            const int32_t id = Block(tile).id;
            const auto kind = static_cast<std::size_t>(KindOf(id));
            ++all[kind];
            if (!IsGhost(id)) ++plain[kind];
            copies[kind].push_back(tile);
        }
        std::array<int32_t, 3> recommended = StrongPlayer::ExchangeKinds(plain);
        // A negative first kind means no suit has three plain tiles, so the search is repeated
        // with ghosts counted.
        if (recommended[0] < 0) recommended = StrongPlayer::ExchangeKinds(all);
        // Ascending order is needed twice: offerOf spots repeated kinds by looking at neighbours,
        // and the comparison with {a, b, c} below expects sorted kinds.
        std::sort(recommended.begin(), recommended.end());
        const auto offerOf = [&copies](const std::array<int32_t, 3>& kinds) {
            Offer offer;
            offer.op = MajOperation::Exchange;
            for (std::size_t k = 0; k < 3; ++k) {
                // Picks a different copy for each repeat of a kind: {4, 4, 7} takes copies 0, 1
                // and 0, while {4, 4, 4} takes 0, 1 and 2.
                const std::size_t taken = k >= 1 && kinds[k] == kinds[k - 1] ? (k >= 2 && kinds[k] == kinds[k - 2] ? 2 : 1) : 0;
                offer.tiles[k] = copies[static_cast<std::size_t>(kinds[k])][taken];
            }
            offer.count = 3;
            return offer;
        };
        auto& list = offers[s];
        list.clear();
        list.push_back(offerOf(recommended));
        for (int32_t set = 0; set < 3; ++set) {
            // Kinds of one suit are contiguous, set 1 being 9 to 17. Keeping a <= b <= c visits
            // each combination once.
            const int32_t low = set * 9, high = set * 9 + 9;
            for (int32_t a = low; a < high; ++a)
                for (int32_t b = a; b < high; ++b)
                    for (int32_t c = b; c < high; ++c) {
                        // Counts repeats within the choice: {4, 4, 7} needs two of kind 4 and is
                        // skipped when the hand has one. Without this test offerOf would read past
                        // the end of copies.
                        std::array<uint8_t, 27> need{};
                        ++need[static_cast<std::size_t>(a)], ++need[static_cast<std::size_t>(b)], ++need[static_cast<std::size_t>(c)];
                        if (need[static_cast<std::size_t>(a)] > all[static_cast<std::size_t>(a)] ||
                            need[static_cast<std::size_t>(b)] > all[static_cast<std::size_t>(b)] ||
                            need[static_cast<std::size_t>(c)] > all[static_cast<std::size_t>(c)])
                            continue;
                        const std::array<int32_t, 3> kinds{a, b, c};
                        // The recommended choice already heads the list and must not appear twice.
                        if (kinds != recommended) list.push_back(offerOf(kinds));
                    }
        }
    }
}

// Each seat gets exactly three offers, in set order, whatever it holds. A suit is represented by
// one of the seat's tiles, or by no tile at all, in which case OptionsFor builds a block to name
// it.
void GameState::OfferLacking() {
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        SeatData& data = seats[s];
        data.state = MJSeatState::State::Lacking;
        auto& list = offers[s];
        list.clear();
        for (int32_t set = 0; set < 3; ++set) {
            Offer offer;
            offer.op = MajOperation::Lacking;
            offer.lackSet = static_cast<int8_t>(set);
            int16_t lowest = -1;
            for (int16_t tile : data.hand) {
                const int32_t id = Block(tile).id;
                // Compares tile indices directly, so hand order does not matter. Unlike in the
                // exchange, a ghost does not stand for its face's suit.
                if (!IsGhost(id) && SetOfKind(KindOf(id)) == set && (lowest < 0 || tile < lowest)) lowest = tile;
            }
            if (lowest >= 0) offer.tiles[offer.count++] = lowest;
            list.push_back(offer);
        }
    }
}

// Builds the list for a seat on its turn: a win first, then discards, kongs and showing the hand.
// After a pong nothing was drawn, so neither a win nor a kong is offered.
void GameState::OfferAct(SeatIndex seat, bool afterPong) {
    SeatData& data = seats[seat];
    auto& list = offers[seat];
    list.clear();
    const HandCounts counts = CountsOf(seat);
    // The waits of the hand before the draw answer for the drawn tile, unless ghosts are held.
    bool win = false;
    if (!afterPong) {
        const int32_t drawnId = data.lastDrawn >= 0 ? Block(data.lastDrawn).id : -1;
        // The shortcut holds only while the stored waits are valid and no ghost is in play; then
        // the hand wins exactly when the drawn id is among them. In other cases, including no
        // recorded draw, the full hand test decides.
        if (data.waitsValid && counts.ghosts == 0 && drawnId >= 0 && !IsGhost(drawnId)) {
            for (const WaitTile& wait : data.waits) win = win || wait.id == drawnId;
        } else {
            win = IsWinCounts(counts);
        }
    }
    if (win) {
        // The same winning hand is offered under a different operation when the tile was drawn
        // after a kong.
        const Offer win = MakeOffer(afterKong ? MajOperation::KongFlower : MajOperation::SelfDrawn, {data.lastDrawn});
        list.push_back(win);
        // Near the end of the wall a player who can win must.
        if (LastFour()) return;
    }
    const std::vector<int16_t>& hand = data.hand;
    // While a plain tile of the lacking suit is held, only such tiles may be discarded, and ghosts
    // are kept back too. Once they are gone every tile may go, ghosts included. Each tile has its
    // own offer, even when two share a face.
    bool holdsLacking = false;
    for (int16_t tile : hand) {
        const int32_t id = Block(tile).id;
        if (!IsGhost(id) && SetOfKind(KindOf(id)) == data.lackingSet) holdsLacking = true;
    }
    for (int16_t tile : hand) {
        const int32_t id = Block(tile).id;
        if (holdsLacking && (IsGhost(id) || SetOfKind(KindOf(id)) != data.lackingSet)) continue;
        list.push_back(MakeOffer(MajOperation::Discard, {tile}));
    }
    // A kong takes a replacement tile from the wall, so none is offered once the wall is empty.
    if (!afterPong && WallLeft() > 0) {
        for (int32_t kind = 0; kind < 27; ++kind) {
            if (SetOfKind(kind) == data.lackingSet || counts.concealed[static_cast<std::size_t>(kind)] < 4) continue;
            Offer kong = MakeOffer(MajOperation::Kong);
            // Fills at most four slots, since a face exists four times, as AuditTiles checks.
            for (int16_t tile : hand) {
                const int32_t id = Block(tile).id;
                if (!IsGhost(id) && KindOf(id) == kind) kong.tiles[kong.count++] = tile;
            }
            list.push_back(kong);
        }
        // A kong added to an earlier pong: the hand tile comes first, then the three laid tiles.
        // It may be any matching tile in hand, not just the one drawn. The lacking suit needs no
        // test, because OpenClaims offers no pong in it.
        for (const MeldRecord& meld : data.melds) {
            if (meld.kong) continue;
            for (int16_t tile : hand) {
                const int32_t id = Block(tile).id;
                if (IsGhost(id) || KindOf(id) != meld.kind) continue;
                list.push_back(MakeOffer(MajOperation::Kong, {tile, meld.tiles[0], meld.tiles[1], meld.tiles[2]}));
                break;
            }
        }
        // Each ghost gets its own kong offer of a single tile, where the other kongs list four.
        for (int16_t tile : hand)
            if (IsGhost(Block(tile).id)) list.push_back(MakeOffer(MajOperation::Kong, {tile}));
    }
    // Stays available on each turn, also after a pong, until the hand is shown; a forced win
    // returns before reaching it.
    if (rules.showHand && !data.visible) list.push_back(MakeOffer(MajOperation::ShowBlock));
}

// Works out what the other seats may do with a discard. If nobody can claim it, play moves
// straight on to the next draw; otherwise the game waits in the Claim stage.
void GameState::OpenClaims(SeatIndex discarder, int16_t tile) {
    const int32_t id = Block(tile).id;
    const int32_t kind = KindOf(id);
    bool any = false;
    // Clears all seats, the discarder included, so that no offer from its finished turn can still
    // be answered.
    for (auto& list : offers) list.clear();
    // A discarded ghost cannot be claimed: every list stays empty and the turn passes on.
    if (!IsGhost(id)) {
        // Starting at 1 leaves out the discarder and visits the others in seat order after it.
        for (std::size_t k = 1; k < kSeatCount; ++k) {
            const SeatIndex seat = After(discarder, k);
            if (!Active(seat)) continue;
            SeatData& data = seats[seat];
            auto& list = offers[seat];
            WinContext context = BaseContext();
            // Read before the flag is reset further down, so a win on a discard that follows a
            // kong is judged as such.
            context.afterKongDiscard = discardAfterKong;
            const bool win = MayWinOn(seat, kind, context);
            if (win) list.push_back(MakeOffer(MajOperation::Win, {tile}));
            // Near the end of the wall the win is the only offer, without even a pass. The flag
            // must be set here because continue skips the usual place below.
            if (win && LastFour()) {
                any = true;
                continue;
            }
            if (SetOfKind(kind) != data.lackingSet) {
                // Collects up to three matching tiles. With three the seat may kong or pong, with
                // two only pong; on an empty wall three still allow the pong.
                std::array<int16_t, 3> same{};
                int32_t count = 0;
                for (int16_t held : data.hand) {
                    const int32_t heldId = Block(held).id;
                    if (heldId == id && count < 3) same[static_cast<std::size_t>(count++)] = held;
                }
                if (count == 3 && WallLeft() > 0)
                    list.push_back(MakeOffer(MajOperation::Kong, {same[0], same[1], same[2], tile}));
                if (count >= 2) list.push_back(MakeOffer(MajOperation::Pong, {same[0], same[1], tile}));
            }
            // Pass is added only beside a real claim, so a seat with nothing to claim keeps an
            // empty list and is not counted.
            if (!list.empty()) {
                list.push_back(MakeOffer(MajOperation::Pass));
                any = true;
            }
        }
    }
    if (!any) {
        // With no claim possible, the kong bookkeeping tied to this discard is dropped before the
        // next draw. When claims are open it is left in place.
        seats[discarder].lastKongMoneyFrom = -1;
        discardAfterKong = false;
        AdvanceToDraw(discarder);
        return;
    }
    claimTile = tile;
    // The turn stays with the discarder while the others answer.
    current = discarder;
    StartDecision(Stage::Claim, rules.claimSeconds);
}

// Turns the stored offers into options on request, nothing being offered when the game is over or
// a seat is charging. Blocks are looked up at that moment, so they show the tiles' present
// records.
std::vector<MajOption> GameState::OptionsFor(SeatIndex seat) const {
    std::vector<MajOption> result;
    if (stage == Stage::Over || Charging()) return result;
    for (const Offer& offer : offers[seat]) {
        MajOption option;
        option.op = offer.op;
        // Stamped with the present turn, not the one on which the decision opened.
        option.turn = turn;
        if (offer.count > 0) {
            auto& blocks = option.blocks.emplace();
            for (int32_t k = 0; k < offer.count; ++k) blocks.push_back(Block(offer.tiles[k]));
        } else if (offer.op == MajOperation::Lacking) {
            // No tile of that suit in hand: the option names the suit by its lowest tile id.
            MajBlock suit;
            suit.index = -1;
            // Sets are 16 ids apart: set 2 gives 2 * 16 + 1 = 33. The index of -1 marks a block
            // that is no real tile.
            suit.id = offer.lackSet * 16 + 1;
            suit.owner = suit.lastOwner = Pos(seat);
            option.blocks.emplace().push_back(suit);
        }
        result.push_back(std::move(option));
    }
    return result;
}

}  // namespace scmj::rules::detail
