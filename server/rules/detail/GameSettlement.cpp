// Money: the worth of a win, transfers and their bills, kong money, the empty-wall checks, shortfalls,
// revives and seats that are out.
#include "rules/detail/GameState.h"

#include <algorithm>
#include <limits>

#include "rules/detail/GameSteps.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {

// Fills in what follows from the rules and the wall at this moment; callers set the flags of their
// own case on the returned copy. The last-tile flag depends on when this is called, so a context
// should not be kept across a draw.
WinContext GameState::BaseContext() const {
    WinContext context;
    context.selfDrawAddsFan = rules.selfDrawBonus == SeasonRules::SelfDrawBonus::OneFan;
    context.goldenSingleWait = rules.goldenSingleWait;
    context.lastTile = rules.lastTileExtra && WallLeft() == 0;
    return context;
}

// Values the hand as if it held one more tile of this kind, without touching the seat. Callers
// check the waits first, as nothing here tests whether the hand is complete.
FanResult GameState::WinFan(SeatIndex seat, int32_t kind, const WinContext& context) const {
    HandCounts counts = CountsOf(seat);
    ++counts.concealed[static_cast<std::size_t>(kind)];
    return EvaluateCounts(counts, context);
}

bool GameState::MayWinOn(SeatIndex seat, int32_t kind, const WinContext& context) const {
    const SeatData& data = seats[seat];
    const bool waits = std::any_of(data.waits.begin(), data.waits.end(), [kind](const WaitTile& wait) { return KindOf(wait.id) == kind; });
    if (!waits) return false;
    // A negative entry means no win on this kind has been passed. After passing at 2 fan the seat
    // needs at least 3; after passing at the cap it cannot win on the kind until its next draw
    // clears the record.
    const int8_t passed = data.passedFan[static_cast<std::size_t>(kind)];
    return passed < 0 || std::min(WinFan(seat, kind, context).fan, rules.fanCap) > passed;
}

void GameState::RecordPass(SeatIndex seat, int32_t kind, const WinContext& context) {
    SeatData& data = seats[seat];
    const bool waits = std::any_of(data.waits.begin(), data.waits.end(), [kind](const WaitTile& wait) { return KindOf(wait.id) == kind; });
    if (!waits) return;
    const auto fan = static_cast<int8_t>(std::min(WinFan(seat, kind, context).fan, rules.fanCap));
    auto& passed = data.passedFan[static_cast<std::size_t>(kind)];
    // The highest value passed counts: after 1, 3 and 2 fan the bar stays at 3.
    passed = std::max(passed, fan);
}

// The value doubles with each fan after the first. With a base score of 5 and a cap of 4, 1 fan is
// worth 5, 3 fan 20 and 6 fan 40; 0 fan is paid as 1. The one-base bonus would raise a self-drawn
// 20 to 25, whereas a one-fan bonus comes in through the context instead.
int64_t GameState::WinValue(const FanResult& fan, bool selfDrawn, bool noExtras) const {
    const int32_t capped = std::clamp(fan.fan, 1, rules.fanCap);
    int64_t value = rules.baseScore << (capped - 1);
    if (selfDrawn && !noExtras && rules.selfDrawBonus == SeasonRules::SelfDrawBonus::OneBase)
        value += rules.baseScore;
    return value;
}

void GameState::RecordWin(SeatIndex seat, const FanResult& fan) {
    SeatData& data = seats[seat];
    ++data.wins;
    // From here on Active is false for the seat: it neither draws nor pays for other seats' wins.
    data.state = MJSeatState::State::Hu;
    data.waits.clear();
    const int32_t capped = std::min(fan.fan, rules.fanCap);
    if (capped > data.bestFan) {
        data.bestFan = capped;
        data.bestCombos = fan.combines;
        data.bestPattern = fan.pattern;
    }
    if (capped >= rules.fanCap) effects.emplace_back(MajBigEffects::Win);
}

// Drops a bill in which no money moved unless evenUnpaid is set. The trade is created by the first
// bill that is kept, and Commit adds balances only when there is one.
void GameState::AddBills(MajBills bills, bool evenUnpaid) {
    if (!bills.bills) return;
    bool moved = evenUnpaid;
    for (const MajBill& bill : *bills.bills) moved = moved || bill.amount != 0;
    if (!moved) return;
    if (!trade) {
        trade.emplace();
        trade->pType = rules.currency;
        trade->bills.emplace();
    }
    trade->bills->push_back(std::move(bills));
}

// Pays what the balance allows and notes the rest as a debt: 40 owed from a balance of 30 moves 30
// and leaves 10. The amount must not be negative. The return value is what really moved, not what
// was due.
int64_t GameState::Transfer(SeatIndex payer, SeatIndex receiver, int64_t amount, MajBills& bills, bool scaled,
                            int32_t kongMoney) {
    SeatData& from = seats[payer];
    SeatData& to = seats[receiver];
    // Applied once even if both hands are shown. Callers pass scaled as false for money that has
    // already been through this.
    if (scaled && (from.visible || to.visible)) amount *= rules.showHandMultiplier;
    const int64_t paid = std::clamp<int64_t>(from.balance, 0, amount);
    const int64_t rest = amount - paid;
    from.balance -= paid;
    to.balance += paid;
    from.loss += paid;
    to.gain += paid;
    if (paid != 0) {
        AddAmount(bills, payer, -paid);
        AddAmount(bills, receiver, paid);
    }
    // The index points into the receiver's kong money, so that Revive can credit a late payment to
    // the right entry.
    if (rest > 0) from.debts.push_back(Debt{receiver, rest, kongMoney});
    return paid;
}

void GameState::SettleShortfalls() {
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        SeatData& data = seats[s];
        // A seat already waiting for money is skipped, so its shortfall is announced once and not
        // on each later step.
        if (data.debts.empty() || data.charging) continue;
        int64_t owed = 0;
        for (const Debt& debt : data.debts) owed += debt.amount;
        if (stage != Stage::Over) {
            data.charging = true;
            fundChanges.push_back(FundChange{Pos(s), FundAction::WaitCharging, data.balance, owed, turn});
            continue;
        }
        // Nobody waits for a revive after the game: the rest is written off at once.
        data.debts.clear();
        // A seat that has won keeps that state even when a debt of its own is written off.
        if (Active(s)) data.state = MJSeatState::State::Lose;
        data.waits.clear();
        fundChanges.push_back(FundChange{Pos(s), FundAction::Lose, data.balance, owed, turn});
    }
}

void GameState::KongPayment(SeatIndex seat, int64_t each, const char* name, std::optional<SeatIndex> onlyPayer) {
    SeatData& data = seats[seat];
    MajBills bills = NewBills({name});
    // A kong made on the replacement tile of the seat's own kong goes on with that kong's chain: a
    // discard lost after the chain hands on the money of every kong in it.
    const bool chained = afterKong && current == seat && data.lastKongMoneyFrom >= 0;
    // Holds the index of the chain's first entry. With three entries in the list a new kong stores
    // 3 and fills 3 to 5; a kong chained to it fills 6 to 8 and leaves the 3.
    if (!chained) data.lastKongMoneyFrom = static_cast<int32_t>(data.kongMoney.size());
    for (std::size_t k = 1; k < kSeatCount; ++k) {
        const SeatIndex payer = After(seat, k);
        if (onlyPayer ? payer != *onlyPayer : !Active(payer)) continue;
        // Taken before the transfer, so a debt can refer to the entry pushed right after it. The
        // entry is added even when nothing was paid, or that index would point to the wrong place.
        const auto entry = static_cast<int32_t>(data.kongMoney.size());
        const int64_t paid = Transfer(payer, seat, each, bills, true, entry);
        data.kongMoney.push_back(KongMoney{payer, paid, false});
    }
    AddBills(std::move(bills));
}

void GameState::EndOfWall() {
    // Each check settles its own shortfalls before the next one: a seat written off is out and
    // neither pays nor collects in the checks after it.
    if (ActiveCount() < 2) return;
    // Both tables are fixed before any money moves, and the checks below combine them with Active
    // to leave out seats written off in between.
    std::array<bool, 4> pig{};
    std::array<bool, 4> ready{};
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        if (!Active(s)) continue;
        const SeatData& data = seats[s];
        std::array<bool, 3> suits{};
        for (int16_t tile : data.hand) {
            const int32_t id = Block(tile).id;
            // Ghosts belong to no suit here. A seat with all three suits among its other tiles and
            // its melds is a pig and cannot count as ready.
            if (!IsGhost(id)) suits[static_cast<std::size_t>(SetOfKind(KindOf(id)))] = true;
        }
        for (const MeldRecord& meld : data.melds) suits[static_cast<std::size_t>(SetOfKind(meld.kind))] = true;
        pig[s] = suits[0] && suits[1] && suits[2];
        ready[s] = !pig[s] && !data.waits.empty();
    }
    const int64_t capValue = rules.baseScore << (rules.fanCap - 1);
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        if (!Active(s) || !pig[s]) continue;
        MajBills bills = NewBills({"查花猪"});
        // Goes round in turn order, so when the payer's money runs out the seats nearest after it
        // have been paid first.
        for (std::size_t k = 1; k < kSeatCount; ++k) {
            const SeatIndex other = After(s, k);
            if (Active(other) && !pig[other]) Transfer(s, other, capValue, bills, true);
        }
        AddBills(std::move(bills));
    }
    SettleShortfalls();
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        if (!Active(s) || pig[s] || ready[s]) continue;
        MajBills bills = NewBills({"查大叫"});
        for (std::size_t k = 1; k < kSeatCount; ++k) {
            const SeatIndex other = After(s, k);
            if (!Active(other) || !ready[other]) continue;
            // Starts at 1 and takes the best wait up to the cap. Waits of 1 and 3 fan at a base
            // score of 5 give 20.
            int32_t best = 1;
            for (const WaitTile& wait : seats[other].waits) best = std::max(best, wait.fan);
            const int64_t value = rules.baseScore << (std::min(best, rules.fanCap) - 1);
            Transfer(s, other, value, bills, true);
        }
        AddBills(std::move(bills));
    }
    SettleShortfalls();
    for (SeatIndex s = 0; s < kSeatCount; ++s) {
        // Pigs are covered too, since they are never ready. The money goes back to whoever paid
        // it, even a seat that has since won or dropped out.
        if (!Active(s) || ready[s]) continue;
        SeatData& data = seats[s];
        MajBills bills = NewBills({"退税"});
        for (KongMoney& money : data.kongMoney) {
            if (money.settled || money.amount == 0) continue;
            money.settled = true;
            Transfer(s, money.payer, money.amount, bills, false);
        }
        AddBills(std::move(bills));
    }
}

SubmitResult GameState::Revive(SeatIndex seat, int64_t amount) {
    SeatData& data = seats[seat];
    if (!data.charging) return Refuse("this seat is not waiting for a revive");
    if (amount < 0) return Refuse("a revive cannot take money away");
    // Compared by subtraction, as adding first could overflow.
    if (amount > std::numeric_limits<int64_t>::max() - data.balance) return Refuse("the amount is too large");
    return Step([&] {
        data.balance += amount;
        MajBills bills = NewBills({"补缴"});
        // Debts are paid in the order they arose. With 15 available and debts of 10 and 20, the
        // first is cleared, the second falls to 15 and the seat goes on waiting.
        for (Debt& debt : data.debts) {
            const int64_t paid = std::min(debt.amount, data.balance);
            if (paid <= 0) break;
            SeatData& receiver = seats[debt.receiver];
            data.balance -= paid;
            receiver.balance += paid;
            data.loss += paid;
            receiver.gain += paid;
            // Late kong money raises the receiver's entry, so a later hand-on or refund covers it
            // as well.
            if (debt.kongMoney >= 0) receiver.kongMoney[static_cast<std::size_t>(debt.kongMoney)].amount += paid;
            AddAmount(bills, seat, -paid);
            AddAmount(bills, debt.receiver, paid);
            debt.amount -= paid;
        }
        std::erase_if(data.debts, [](const Debt& debt) { return debt.amount == 0; });
        AddBills(std::move(bills));
        if (data.debts.empty()) {
            data.charging = false;
            fundChanges.push_back(FundChange{Pos(seat), FundAction::ChargeDone, data.balance, 0, turn});
            // The game resumes only when no other seat is still waiting for money.
            if (!Charging()) ResumeAfterCharging();
        }
    });
}

// Writes off the debts and takes the seat out of the game; the receivers do not get the rest.
SubmitResult GameState::GiveUp(SeatIndex seat) {
    SeatData& data = seats[seat];
    if (!data.charging) return Refuse("this seat is not waiting for a revive");
    return Step([&] {
        int64_t owed = 0;
        for (const Debt& debt : data.debts) owed += debt.amount;
        data.debts.clear();
        data.charging = false;
        data.state = MJSeatState::State::Lose;
        data.waits.clear();
        // ResumeAfterCharging restarts the decision from the offer lists, so an offer left here
        // would make the game wait for a seat that is out.
        offers[seat].clear();
        awaiting[seat] = false;
        fundChanges.push_back(FundChange{Pos(seat), FundAction::Lose, data.balance, owed, turn});
        if (!Charging()) ResumeAfterCharging();
    });
}

// Reopens the interrupted decision with its full time. If the seat due to draw has given up, its
// offers are gone, so the turn passes on instead.
void GameState::ResumeAfterCharging() {
    if (stage == Stage::Over) return;
    if (ActiveCount() <= 1) {
        Finish();
        return;
    }
    if (stage == Stage::Draw && !Active(current)) {
        AdvanceToDraw(current);
        return;
    }
    StartDecision(stage, decisionSeconds);
}

std::vector<FundChange> GameState::TakeFundChanges() {
    std::vector<FundChange> taken;
    // The swap empties the member, so each change is handed out once.
    taken.swap(fundChanges);
    return taken;
}

}  // namespace scmj::rules::detail
