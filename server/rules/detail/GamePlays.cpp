// The answers carried out: the exchange and lacking suit, discards, kongs and wins on one's turn, claims
// on a discard and on an added kong.
#include "rules/detail/GameState.h"

#include <algorithm>

#include "rules/detail/GameSteps.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {

// The tiles leave all hands in a first pass and reach their receivers in a second, so what a seat
// gives is settled before anything new comes in. With a step of 2, seat 0's three tiles go to seat
// 2 and seat 2's to seat 0.
void GameState::ResolveExchange() {
    const int32_t step = ExchangeStep();
    std::array<std::array<int16_t, 3>, 4> given{};
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        const Offer& answer = answers[s];
        for (int32_t k = 0; k < 3; ++k) {
            given[s][static_cast<std::size_t>(k)] = answer.tiles[k];
            Erase(seats[s].hand, answer.tiles[k]);
        }
    }
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        const SeatIndex receiver = After(s, step);
        for (int16_t tile : given[s]) {
            // Move changes just the tile's own record, so its index has to be put into the
            // receiver's hand list as well.
            Move(tile, receiver, MajState::Hand);
            Insert(seats[receiver].hand, tile);
        }
    }
    // The dealer's fourteenth tile may have been given away; any tile of its hand will do.
    seats[dealer].lastDrawn = seats[dealer].hand.back();
    // The offers have to be in place before StartDecision, which waits for exactly those seats
    // whose offer list is not empty.
    OfferLacking();
    StartDecision(Stage::Lacking, rules.lackingSeconds);
}

void GameState::ResolveLacking() {
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        SeatData& data = seats[s];
        // RefreshWaits gives up while the lacking suit is unset, so the suit is stored first. The
        // Normal state matters too: Commit switches seats between Normal and Ting and leaves the
        // other states alone.
        data.lackingSet = answers[s].lackSet;
        data.state = MJSeatState::State::Normal;
        RefreshWaits(s);
    }
    current = dealer;
    for (auto& list : offers) list.clear();
    // The dealer acts on the fourteen tiles of the deal without drawing, so its draw count is
    // still 0 here; the heavenly win below is recognised by that.
    OfferAct(dealer, false);
    StartDecision(Stage::Act, rules.discardSeconds);
}

// Carries out the answer of the one seat whose turn it is. Apply has already stopped waiting for
// that seat, so each kind of answer must end by opening the next decision or by finishing the
// game, or nobody would be left to move.
void GameState::ResolveAct(SeatIndex seat, const Offer& offer) {
    SeatData& data = seats[seat];
    const int16_t first = offer.tiles[0];
    switch (offer.op) {
        case MajOperation::Discard: {
            Erase(data.hand, first);
            Move(first, seat, MajState::Discard);
            // ResolveClaim grants the earthly win on a discard only while this count is 1, that is
            // on the dealer's first discard.
            if (seat == dealer) ++dealerDiscards;
            RefreshWaits(seat);
            // The flag moves from the turn to the discard before it is cleared: ResolveClaim needs
            // to know later that this tile was thrown after a kong, while the turn's own flag must
            // not reach the next seat.
            discardAfterKong = afterKong;
            afterKong = false;
            OpenClaims(seat, first);
            return;
        }
        case MajOperation::Kong: {
            if (offer.count == 1) {
                // A ghost set aside as a flower kong, paid like a concealed kong.
                Erase(data.hand, first);
                Move(first, seat, MajState::Kong);
                // Kept apart from the melds, so CountsOf does not count a flower kong as one of
                // the hand's sets.
                data.flowers.push_back(first);
                ++data.concealedKongs;
                KongPayment(seat, 2 * rules.baseScore, "花杠", std::nullopt);
            } else if (Block(offer.tiles[1]).state == MajState::Hand) {
                MeldRecord meld;
                meld.kind = KindOf(Block(first).id);
                meld.kong = meld.concealed = true;
                for (int32_t k = 0; k < 4; ++k) {
                    const int16_t tile = offer.tiles[k];
                    Erase(data.hand, tile);
                    Move(tile, seat, MajState::Kong);
                    meld.tiles[meld.count++] = tile;
                }
                data.melds.push_back(meld);
                ++data.concealedKongs;
                // Closes the heavenly and earthly wins for all seats from here on.
                anyClaim = true;
                // With no single payer named, each other seat still in pays. At a base score of 5
                // that is 10 each, 30 from three seats.
                KongPayment(seat, 2 * rules.baseScore, "下雨", std::nullopt);
            } else {
                // The pong is remembered by its place in the list, because the kong may be
                // completed in a later step, after other seats have answered.
                const int32_t kind = KindOf(Block(first).id);
                int32_t meldIndex = 0;
                for (std::size_t m = 0; m < data.melds.size(); ++m)
                    if (!data.melds[m].kong && data.melds[m].kind == kind) meldIndex = static_cast<int32_t>(m);
                // The tile leaves the hand list before anyone is asked. CompleteAddedKong and the
                // winning path both rely on this and do not erase it again.
                Erase(data.hand, first);
                anyClaim = true;
                // Anyone who can win on the added tile may rob the kong first.
                for (auto& list : offers) list.clear();
                bool robbers = false;
                for (std::size_t k = 1; k < kSeatCount; ++k) {
                    const SeatIndex other = After(seat, k);
                    if (!Active(other) || IsGhost(Block(first).id)) continue;
                    WinContext context = BaseContext();
                    context.robbedKong = true;
                    // Besides the wait, this checks wins the seat has let go: the robbed kong must
                    // now be worth more than what it passed on.
                    if (!MayWinOn(other, kind, context)) continue;
                    robbers = true;
                    auto& list = offers[other];
                    list.push_back(MakeOffer(MajOperation::KongHu, {first}));
                    // Without this offer the win is the seat's sole choice, so near the end of the
                    // wall it cannot be declined.
                    if (!LastFour()) list.push_back(MakeOffer(MajOperation::Pass));
                }
                if (robbers) {
                    // The special state marks a kong that is declared but not complete. The tile,
                    // the meld index and the seat are stored because ResolveRob runs only after
                    // the last robber has answered.
                    Move(first, seat, MajState::MayKongHu);
                    claimTile = first;
                    robMeld = meldIndex;
                    current = seat;
                    StartDecision(Stage::RobKong, rules.claimSeconds);
                    return;
                }
                // This call draws the replacement itself, hence the return: falling through to
                // DrawReplacement below would do it twice.
                CompleteAddedKong(seat, first, meldIndex);
                return;
            }
            DrawReplacement(seat);
            return;
        }
        case MajOperation::SelfDrawn:
        case MajOperation::KongFlower: {
            WinContext context = BaseContext();
            context.selfDrawn = true;
            context.kongFlower = offer.op == MajOperation::KongFlower;
            // The dealer wins on the dealt tiles after 0 draws, any other seat on its first draw,
            // so with a count of 1. Any earlier claim or kong that set anyClaim rules out both.
            context.heavenly = seat == dealer && data.draws == 0 && !anyClaim;
            context.earthly = seat != dealer && data.draws == 1 && !anyClaim;
            // The winning tile is already in the hand, so the counts are used as they are; WinFan
            // would add one more tile.
            const FanResult fan = EvaluateCounts(CountsOf(seat), context);
            const bool noExtras = context.heavenly || context.earthly;
            const int64_t value = WinValue(fan, true, noExtras);
            // The last drawn tile may have left the hand since, in which case another tile is laid
            // down as the winning one. The fan is worked out above, so this choice does not change
            // the payment.
            int16_t won = data.lastDrawn;
            if (std::find(data.hand.begin(), data.hand.end(), won) == data.hand.end()) won = data.hand.back();
            Erase(data.hand, won);
            Move(won, seat, MajState::Win);
            MajBills bills = NewBills(fan.combines);
            if (!context.selfDrawAddsFan && !noExtras)
                bills.combines->back() = "自摸加底";
            // Each seat still in pays the full value. Seats that have already won are skipped and
            // pay nothing.
            for (std::size_t k = 1; k < kSeatCount; ++k) {
                const SeatIndex payer = After(seat, k);
                if (!Active(payer)) continue;
                Transfer(payer, seat, value, bills, true);
                AddAmount(bills, payer, 0);
            }
            // Reported even when no payer could pay anything: its patterns show in the settlement.
            AddAmount(bills, seat, 0);
            AddBills(std::move(bills), true);
            effects.emplace_back(context.kongFlower ? "gangshanghua" : "zimo");
            // This takes the seat out of play, so it has to precede AdvanceToDraw, which counts
            // the seats left and picks the next one.
            RecordWin(seat, fan);
            if (!firstWinner) firstWinner = seat;
            // Another seat's self-drawn win is no claim: the earthly win stays open.
            AdvanceToDraw(seat);
            return;
        }
        default: return;
    }
}

// Turns a pong into a kong, either at once when nobody could rob it or from ResolveRob when all
// robbers passed. The tile must already be out of the hand list.
void GameState::CompleteAddedKong(SeatIndex seat, int16_t tile, int32_t meldIndex) {
    SeatData& data = seats[seat];
    MeldRecord& meld = data.melds[static_cast<std::size_t>(meldIndex)];
    // Read before Move, which overwrites the state.
    const bool held = Block(tile).state == MajState::MayKongHu;
    Move(tile, seat, MajState::Kong);
    // A tile held open for robbing stayed in the hand on the table, and leaves the hand now.
    if (held) Block(tile).lastState = MajState::Hand;
    for (int32_t k = 0; k < 3; ++k) Move(meld.tiles[k], seat, MajState::Kong);
    meld.tiles[3] = tile;
    meld.count = 4;
    meld.kong = true;
    ++data.addedKongs;
    // Each seat still in pays one base score, half of what a concealed kong brings.
    KongPayment(seat, rules.baseScore, "刮风", std::nullopt);
    DrawReplacement(seat);
}

// Callers must first copy what they still need, since the answers and the claimed tile are gone
// afterwards.
void GameState::CloseClaims() {
    answers.fill(Offer{});
    for (auto& list : offers) list.clear();
    claimTile = -1;
}

// Must run after KongPayment: that method reads afterKong to see whether the kong continues a
// chain, and setting the flag earlier would make a fresh kong look like a chained one. No tile
// moves here; the seat gets a single Draw offer and Apply takes the tile when it is answered.
void GameState::DrawReplacement(SeatIndex seat) {
    RefreshWaits(seat);
    afterKong = true;
    for (auto& list : offers) list.clear();
    offers[seat].assign(1, MakeOffer(MajOperation::Draw));
    current = seat;
    StartDecision(Stage::Draw, rules.drawSeconds);
}

// Settles one winner on another seat's tile and returns the fan for RecordWin. The tile is not in
// the winner's hand list, so WinFan adds it to the counts. With several winners this runs once for
// each, and firstOnTile may be true for just one, who gets the real tile.
FanResult GameState::PayWinOnTile(SeatIndex winner, SeatIndex payer, int16_t tile, MajState fromState,
                                  const WinContext& context, bool firstOnTile) {
    const int32_t id = Block(tile).id;
    const FanResult fan = WinFan(winner, KindOf(id), context);
    LayWinningTile(tile, id, payer, winner, fromState, firstOnTile);
    MajBills bills = NewBills(fan.combines);
    Transfer(payer, winner, WinValue(fan, false, context.earthly), bills, true);
    // Reported even when the payer could pay nothing: its patterns show in the settlement.
    AddAmount(bills, payer, 0);
    AddAmount(bills, winner, 0);
    AddBills(std::move(bills), true);
    return fan;
}

// Expects at least one winner. If seats 1 and 3 win on seat 0's tile, seat 0 is noted and the
// multiple flag is set; later wins in the same hand change nothing.
void GameState::NoteFirstWin(const std::vector<SeatIndex>& winners, SeatIndex payer) {
    if (firstWinner) return;
    // Several winners on one tile: the next hand is dealt by the seat that gave it up.
    firstWinner = winners.size() == 1 ? winners[0] : payer;
    firstWinMultiple = winners.size() > 1;
}

// Runs once all asked seats have answered. Wins take precedence over a meld, a meld over the next
// draw, and winners are gathered in turn order from the discarder.
void GameState::ResolveClaim() {
    const SeatIndex discarder = current;
    const int16_t tile = claimTile;
    const int32_t kind = KindOf(Block(tile).id);
    SeatData& from = seats[discarder];
    std::vector<SeatIndex> winners;
    // At most one seat can claim the tile for a meld: only one other seat holds two of it.
    std::optional<SeatIndex> claimer;
    bool kong = false;
    for (std::size_t k = 1; k < kSeatCount; ++k) {
        const SeatIndex seat = After(discarder, k);
        if (!Active(seat)) continue;
        const MajOperation op = answers[seat].op;
        if (op == MajOperation::Win) winners.push_back(seat);
        if (op == MajOperation::Kong || op == MajOperation::Pong) {
            claimer = seat;
            kong = op == MajOperation::Kong;
        }
    }
    // Seats that let a win go by are held to it until their next draw.
    for (std::size_t k = 1; k < kSeatCount; ++k) {
        const SeatIndex seat = After(discarder, k);
        if (!Active(seat) || answers[seat].op == MajOperation::Win) continue;
        WinContext context = BaseContext();
        context.afterKongDiscard = discardAfterKong;
        // A seat that took the tile for a pong or kong has let the win go as well. The answers are
        // read here, so this loop has to stay ahead of CloseClaims.
        RecordPass(seat, kind, context);
    }
    CloseClaims();
    const bool afterKongDiscard = discardAfterKong;
    discardAfterKong = false;
    // Marks where the discarder's latest chain of kongs begins in its kong money. Resetting it
    // ends the chain whatever the outcome, so a later kong starts a new one.
    const int32_t kongFrom = from.lastKongMoneyFrom;
    from.lastKongMoneyFrom = -1;

    if (!winners.empty()) {
        // Adds up what the chain really brought in. Three payments of 10 and then three of 5 make
        // 45.
        int64_t kongMoney = 0;
        if (afterKongDiscard && kongFrom >= 0)
            for (std::size_t m = static_cast<std::size_t>(kongFrom); m < from.kongMoney.size(); ++m)
                if (!from.kongMoney[m].settled) kongMoney += from.kongMoney[m].amount;
        for (std::size_t w = 0; w < winners.size(); ++w) {
            const SeatIndex winner = winners[w];
            WinContext context = BaseContext();
            context.afterKongDiscard = afterKongDiscard;
            // anyClaim is set after the loop, so two seats winning on the dealer's first discard
            // can both have the earthly win.
            context.earthly = winner != dealer && discarder == dealer && dealerDiscards == 1 && !anyClaim;
            const FanResult fan = PayWinOnTile(winner, discarder, tile, MajState::Discard, context, w == 0);
            if (kongMoney > 0) {
                MajBills transfer = NewBills({"呼叫转移"});
                // Each winner receives the whole sum. It is not scaled, because the amounts were
                // recorded after any multiplier for shown hands.
                Transfer(discarder, winner, kongMoney, transfer, false);
                AddBills(std::move(transfer));
            }
            effects.emplace_back(afterKongDiscard ? "gangshangpao" : "hu");
            RecordWin(winner, fan);
        }
        // Settled entries are skipped by the refund in EndOfWall, so money handed on is not paid
        // back a second time.
        if (kongMoney > 0)
            for (std::size_t m = static_cast<std::size_t>(kongFrom); m < from.kongMoney.size(); ++m)
                from.kongMoney[m].settled = true;
        NoteFirstWin(winners, discarder);
        anyClaim = true;
        // Play goes on after the last winner in turn order: if seat 0 discards and seats 1 and 2
        // win, seat 3 draws next if still in.
        AdvanceToDraw(winners.back());
        return;
    }
    if (claimer) {
        ClaimMeld(*claimer, discarder, tile, kong);
        return;
    }
    AdvanceToDraw(discarder);
}

void GameState::ClaimMeld(SeatIndex seat, SeatIndex discarder, int16_t tile, bool kong) {
    SeatData& data = seats[seat];
    const int32_t id = Block(tile).id;
    const MajState state = kong ? MajState::Kong : MajState::Pong;
    MeldRecord meld;
    meld.kind = KindOf(id);
    meld.kong = kong;
    meld.fromDiscard = true;
    const int8_t fromHand = kong ? 3 : 2;
    // Loops over a copy, because Erase changes the hand on the way.
    for (int16_t held : std::vector<int16_t>(data.hand)) {
        // Ids are compared directly, so a ghost does not stand in for a matching tile. A pong made
        // from a hand with three of them takes two and leaves the third.
        if (Block(held).id != id || meld.count == fromHand) continue;
        Erase(data.hand, held);
        Move(held, seat, state);
        meld.tiles[static_cast<std::size_t>(meld.count++)] = held;
    }
    Move(tile, seat, state);
    meld.tiles[static_cast<std::size_t>(meld.count++)] = tile;
    data.melds.push_back(meld);
    anyClaim = true;
    current = seat;
    if (kong) {
        ++data.discardKongs;
        const int64_t each = rules.discardKongPay == SeasonRules::DiscardKongPay::TwoBase ? 2 * rules.baseScore
                                                                                           : rules.baseScore;
        KongPayment(seat, each, "刮风", discarder);
        DrawReplacement(seat);
        return;
    }
    // A pong leaves 11 - 3k tiles, no waiting hand until the discard.
    data.waits.clear();
    // A pong involves no draw, so the seat's record of passed wins stays in force; Apply clears it
    // on drawing.
    data.waitsValid = false;
    afterKong = false;
    OfferAct(seat, true);
    StartDecision(Stage::Act, rules.discardSeconds);
}

// The counterpart of ResolveClaim for an added kong. Until it decides, the meld is still a pong
// and no kong money has been paid.
void GameState::ResolveRob() {
    const SeatIndex robbed = current;
    const int16_t tile = claimTile;
    const int32_t kind = KindOf(Block(tile).id);
    std::vector<SeatIndex> winners;
    for (std::size_t k = 1; k < kSeatCount; ++k) {
        const SeatIndex seat = After(robbed, k);
        if (!Active(seat)) continue;
        const MajOperation op = answers[seat].op;
        if (op == MajOperation::KongHu) winners.push_back(seat);
        else if (op == MajOperation::Pass) {
            WinContext context = BaseContext();
            context.robbedKong = true;
            RecordPass(seat, kind, context);
        }
    }
    CloseClaims();
    if (winners.empty()) {
        CompleteAddedKong(robbed, tile, robMeld);
        return;
    }
    for (std::size_t w = 0; w < winners.size(); ++w) {
        const SeatIndex winner = winners[w];
        WinContext context = BaseContext();
        context.robbedKong = true;
        // The tile goes to the winners, and since CompleteAddedKong is not called, the robbed seat
        // keeps its pong and collects nothing for the kong.
        const FanResult fan = PayWinOnTile(winner, robbed, tile, MajState::MayKongHu, context, w == 0);
        effects.emplace_back("qiangganghu");
        RecordWin(winner, fan);
    }
    NoteFirstWin(winners, robbed);
    // The robbed seat lost a tile without discarding, so its waits have to be worked out again for
    // the smaller hand.
    RefreshWaits(robbed);
    AdvanceToDraw(winners.back());
}

}  // namespace scmj::rules::detail
