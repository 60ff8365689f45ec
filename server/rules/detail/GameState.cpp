#include "rules/detail/GameState.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "model/ShuffleExtensions.h"
#include "model/SichuanMajRule.h"
#include "rules/BotPolicy.h"
#include "rules/detail/TileIndex.h"

namespace scmj::rules::detail {
namespace {

MajTablePosition Pos(int32_t seat) { return static_cast<MajTablePosition>(seat + 1); }

Offer MakeOffer(MajOperation op, std::initializer_list<int16_t> tiles = {}) {
    Offer offer;
    offer.op = op;
    for (int16_t tile : tiles) offer.tiles[offer.count++] = tile;
    return offer;
}

// Hands are kept in ascending index order, so offers come out in a stable order without sorting.
void Insert(std::vector<int16_t>& list, int16_t tile) {
    list.insert(std::upper_bound(list.begin(), list.end(), tile), tile);
}

void Erase(std::vector<int16_t>& list, int16_t tile) {
    const auto found = std::find(list.begin(), list.end(), tile);
    if (found != list.end()) list.erase(found);
}

// Per-seat amounts of one scoring event, each seat once, summing to zero.
void AddAmount(MajBills& bills, int32_t seat, int64_t amount) {
    auto& list = *bills.bills;
    for (MajBill& bill : list)
        if (bill.seat == Pos(seat)) {
            bill.amount += amount;
            return;
        }
    list.push_back(MajBill{Pos(seat), amount});
}

MajBills NewBills(std::vector<std::string> combines) {
    MajBills bills;
    bills.bills.emplace();
    bills.combines = std::move(combines);
    return bills;
}

// The first tile of each wall run as the table lays the runs out (East, North, West, South).
constexpr std::array<int32_t, 4> kWallBase{0, 84, 56, 28};

}  // namespace

GameState::GameState(const SeasonRules& seasonRules, uint64_t gameSeed, MajTablePosition dealerSeat,
                     const std::array<int64_t, 4>& balances)
    : rules(seasonRules), seed(gameSeed) {
    rules.Validate();
    const auto dealerValue = static_cast<int32_t>(dealerSeat);
    if (dealerValue < 1 || dealerValue > 4) throw std::invalid_argument("the dealer must be a seat");
    dealer = dealerValue - 1;
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<int32_t> die(1, 6);
    dice1 = die(generator);
    dice2 = die(generator);
    std::vector<int32_t> ids = SichuanMajRule().AllMajBlockId;
    ShuffleExtensions::Shuffle(ids, generator);
    tiles.reserve(116);
    for (int32_t i = 0; i < 108; ++i) {
        MajBlock block;
        block.index = i;
        block.id = ids[static_cast<std::size_t>(i)];
        tiles.push_back(block);
    }
    // The dice count seats from the dealer to the wall that is broken, then pairs of tiles into it.
    const int32_t total = dice1 + dice2;
    const int32_t wallSeat = (dealer + total - 1) % 4;
    const int32_t start = (kWallBase[static_cast<std::size_t>(wallSeat)] + 2 * total) % 108;
    for (int32_t k = 0; k < 108; ++k) wallOrder[static_cast<std::size_t>(k)] = static_cast<int16_t>((start + k) % 108);

    for (int32_t s = 0; s < 4; ++s) {
        seats[static_cast<std::size_t>(s)].balance = balances[static_cast<std::size_t>(s)];
        seats[static_cast<std::size_t>(s)].hand.reserve(16);
    }
    // Three rounds of four tiles from the dealer on, one more each, and the dealer's fourteenth.
    const auto dealTo = [this](int32_t seat) {
        const int16_t tile = wallOrder[static_cast<std::size_t>(drawPos++)];
        Move(tile, seat, MajState::Hand);
        Insert(seats[static_cast<std::size_t>(seat)].hand, tile);
        seats[static_cast<std::size_t>(seat)].lastDrawn = tile;
    };
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t k = 0; k < 4; ++k)
            for (int32_t n = 0; n < 4; ++n) dealTo((dealer + k) % 4);
    for (int32_t k = 0; k < 4; ++k) dealTo((dealer + k) % 4);
    dealTo(dealer);
    current = dealer;
    if (rules.exchangeThree && ExchangeStep() != 0) {
        OfferExchange();
        StartDecision(Stage::Exchange, rules.exchangeSeconds);
    } else {
        OfferLacking();
        StartDecision(Stage::Lacking, rules.lackingSeconds);
    }
    Commit();
}

// ---- Small queries

bool GameState::Active(int32_t seat) const {
    const auto state = seats[static_cast<std::size_t>(seat)].state;
    return state != MJSeatState::State::Hu && state != MJSeatState::State::Lose;
}

int32_t GameState::ActiveCount() const {
    int32_t count = 0;
    for (int32_t s = 0; s < 4; ++s) count += Active(s) ? 1 : 0;
    return count;
}

int32_t GameState::NextActive(int32_t seat) const {
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t next = (seat + k) % 4;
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

HandCounts GameState::CountsOf(int32_t seat) const {
    const SeatData& data = seats[static_cast<std::size_t>(seat)];
    HandCounts counts;
    counts.lackingSet = data.lackingSet;
    for (int16_t tile : data.hand) {
        const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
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

void GameState::RefreshWaits(int32_t seat) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    data.waitsValid = false;
    data.waits.clear();
    if (!Active(seat) || data.lackingSet < 0) return;
    const HandCounts counts = CountsOf(seat);
    if (counts.ConcealedTotal() + counts.meldCount * 3 != 13) return;
    data.waitsValid = true;
    // Tiles of the lacking suit rule a win out; far from ready there is nothing to list either.
    for (int32_t k = 0; k < 9; ++k)
        if (counts.concealed[static_cast<std::size_t>(data.lackingSet * 9 + k)]) return;
    if (ShantenCounts(counts) > 0) return;
    WaitsCounts(counts, data.waits, BaseContext());
}

std::vector<int32_t> GameState::VisibleCounts(int32_t seat) const {
    std::vector<int32_t> counts(27, 0);
    for (const MajBlock& block : tiles) {
        if (block.mirror || block.owner == MajTablePosition::Center) continue;
        const int32_t owner = static_cast<int32_t>(block.owner) - 1;
        const bool concealed = block.state == MajState::Hand && owner != seat &&
                               !seats[static_cast<std::size_t>(owner)].visible;
        if (!concealed) ++counts[static_cast<std::size_t>(KindOf(block.id))];
    }
    return counts;
}

// ---- Commits

// The first winner takes the tile itself; each later winner on the same tile gets a display copy
// with an index above the wall's.
void GameState::LayWinningTile(int16_t tile, int32_t id, int32_t from, int32_t winner, MajState fromState,
                               bool firstWinner) {
    if (firstWinner) {
        Move(tile, winner, MajState::Win);
        return;
    }
    MajBlock copy;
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

void GameState::Move(int16_t tile, int32_t owner, MajState state) {
    MajBlock& block = tiles[static_cast<std::size_t>(tile)];
    const auto open = [](const MajBlock& b) { return b.owner != MajTablePosition::Center && b.state != MajState::Hand; };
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

void GameState::TouchHand(int32_t seat) {
    // Laid open: every concealed tile is touched in place, which the table reads as a shown hand.
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    data.visible = true;
    for (int16_t tile : data.hand) Move(tile, seat, MajState::Hand);
}

void GameState::StartDecision(Stage next, int32_t seconds) {
    stage = next;
    decisionTurn = turn;
    decisionSeconds = seconds;
    timeout = seconds;
    for (int32_t s = 0; s < 4; ++s) awaiting[static_cast<std::size_t>(s)] = !offers[static_cast<std::size_t>(s)].empty();
}

void GameState::Commit() {
    SettleShortfalls();
    if (trade) {
        auto& balances = trade->balances.emplace();
        for (int32_t s = 0; s < 4; ++s)
            balances.push_back(MajSeatBalance{Pos(s), std::to_string(seats[static_cast<std::size_t>(s)].balance)});
    }
    for (int32_t s = 0; s < 4; ++s) {
        SeatData& data = seats[static_cast<std::size_t>(s)];
        if (data.state == MJSeatState::State::Normal || data.state == MJSeatState::State::Ting)
            data.state = data.waits.empty() ? MJSeatState::State::Normal : MJSeatState::State::Ting;
    }
    if (Charging()) timeout = rules.reviveSeconds;
}

void GameState::AddBills(MajBills bills) {
    if (!bills.bills) return;
    bool moved = false;
    for (const MajBill& bill : *bills.bills) moved = moved || bill.amount != 0;
    if (!moved) return;
    if (!trade) {
        trade.emplace();
        trade->pType = rules.currency;
        trade->bills.emplace();
    }
    trade->bills->push_back(std::move(bills));
}

int64_t GameState::Transfer(int32_t payer, int32_t receiver, int64_t amount, MajBills& bills, bool scaled,
                            int32_t kongMoney) {
    SeatData& from = seats[static_cast<std::size_t>(payer)];
    SeatData& to = seats[static_cast<std::size_t>(receiver)];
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
    if (rest > 0) from.debts.push_back(Debt{receiver, rest, kongMoney});
    return paid;
}

void GameState::SettleShortfalls() {
    for (int32_t s = 0; s < 4; ++s) {
        SeatData& data = seats[static_cast<std::size_t>(s)];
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
        if (Active(s)) data.state = MJSeatState::State::Lose;
        data.waits.clear();
        fundChanges.push_back(FundChange{Pos(s), FundAction::Lose, data.balance, owed, turn});
    }
}

void GameState::KongPayment(int32_t seat, int64_t each, const char* name, int32_t onlyPayer) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    MajBills bills = NewBills({name});
    data.lastKongMoneyFrom = static_cast<int32_t>(data.kongMoney.size());
    for (int32_t k = 1; k < 4; ++k) {
        const int32_t payer = (seat + k) % 4;
        if (onlyPayer >= 0 ? payer != onlyPayer : !Active(payer)) continue;
        const auto entry = static_cast<int32_t>(data.kongMoney.size());
        const int64_t paid = Transfer(payer, seat, each, bills, true, entry);
        data.kongMoney.push_back(KongMoney{payer, paid, false});
    }
    AddBills(std::move(bills));
}

// ---- Offers

// Every three-tile choice of one suit, by face: copies of one face are the same choice, so each
// choice takes the lowest-indexed copies. A ghost counts as a tile of its face's suit, so that every
// hand has a choice (13 tiles hold at least 5 of one suit); the recommended choice comes first and
// keeps the ghosts when the hand can.
void GameState::OfferExchange() {
    for (int32_t s = 0; s < 4; ++s) {
        SeatData& data = seats[static_cast<std::size_t>(s)];
        data.state = MJSeatState::State::Exchanging;
        std::array<uint8_t, 27> plain{}, all{};
        std::array<std::vector<int16_t>, 27> copies;
        for (int16_t tile : data.hand) {
            const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
            const auto kind = static_cast<std::size_t>(KindOf(id));
            ++all[kind];
            if (!IsGhost(id)) ++plain[kind];
            copies[kind].push_back(tile);
        }
        std::array<int32_t, 3> recommended = BotPolicy::ExchangeKinds(plain);
        if (recommended[0] < 0) recommended = BotPolicy::ExchangeKinds(all);
        std::sort(recommended.begin(), recommended.end());
        const auto offerOf = [&copies](const std::array<int32_t, 3>& kinds) {
            Offer offer;
            offer.op = MajOperation::Exchange;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t taken = k >= 1 && kinds[k] == kinds[k - 1] ? (k >= 2 && kinds[k] == kinds[k - 2] ? 2 : 1) : 0;
                offer.tiles[k] = copies[static_cast<std::size_t>(kinds[k])][taken];
            }
            offer.count = 3;
            return offer;
        };
        auto& list = offers[static_cast<std::size_t>(s)];
        list.clear();
        list.push_back(offerOf(recommended));
        for (int32_t set = 0; set < 3; ++set) {
            const int32_t low = set * 9, high = set * 9 + 9;
            for (int32_t a = low; a < high; ++a)
                for (int32_t b = a; b < high; ++b)
                    for (int32_t c = b; c < high; ++c) {
                        std::array<uint8_t, 27> need{};
                        ++need[static_cast<std::size_t>(a)], ++need[static_cast<std::size_t>(b)], ++need[static_cast<std::size_t>(c)];
                        if (need[static_cast<std::size_t>(a)] > all[static_cast<std::size_t>(a)] ||
                            need[static_cast<std::size_t>(b)] > all[static_cast<std::size_t>(b)] ||
                            need[static_cast<std::size_t>(c)] > all[static_cast<std::size_t>(c)])
                            continue;
                        const std::array<int32_t, 3> kinds{a, b, c};
                        if (kinds != recommended) list.push_back(offerOf(kinds));
                    }
        }
    }
}

void GameState::OfferLacking() {
    for (int32_t s = 0; s < 4; ++s) {
        SeatData& data = seats[static_cast<std::size_t>(s)];
        data.state = MJSeatState::State::Lacking;
        auto& list = offers[static_cast<std::size_t>(s)];
        list.clear();
        for (int32_t set = 0; set < 3; ++set) {
            Offer offer;
            offer.op = MajOperation::Lacking;
            offer.lackSet = static_cast<int8_t>(set);
            int16_t lowest = -1;
            for (int16_t tile : data.hand) {
                const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
                if (!IsGhost(id) && SetOfKind(KindOf(id)) == set && (lowest < 0 || tile < lowest)) lowest = tile;
            }
            if (lowest >= 0) offer.tiles[static_cast<std::size_t>(offer.count++)] = lowest;
            list.push_back(offer);
        }
    }
}

void GameState::OfferAct(int32_t seat, bool afterPong) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    auto& list = offers[static_cast<std::size_t>(seat)];
    list.clear();
    const HandCounts counts = CountsOf(seat);
    // The waits of the hand before the draw answer for the drawn tile, unless ghosts are held.
    bool win = false;
    if (!afterPong) {
        const int32_t drawnId = data.lastDrawn >= 0 ? tiles[static_cast<std::size_t>(data.lastDrawn)].id : -1;
        if (data.waitsValid && counts.ghosts == 0 && drawnId >= 0 && !IsGhost(drawnId)) {
            for (const WaitTile& wait : data.waits) win = win || wait.id == drawnId;
        } else {
            win = IsWinCounts(counts);
        }
    }
    if (win) {
        const Offer win = MakeOffer(afterKong ? MajOperation::KongFlower : MajOperation::SelfDrawn, {data.lastDrawn});
        list.push_back(win);
        // Near the end of the wall a player who can win must.
        if (LastFour()) return;
    }
    const std::vector<int16_t>& hand = data.hand;
    bool holdsLacking = false;
    for (int16_t tile : hand) {
        const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
        if (!IsGhost(id) && SetOfKind(KindOf(id)) == data.lackingSet) holdsLacking = true;
    }
    for (int16_t tile : hand) {
        const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
        if (holdsLacking && (IsGhost(id) || SetOfKind(KindOf(id)) != data.lackingSet)) continue;
        list.push_back(MakeOffer(MajOperation::Discard, {tile}));
    }
    if (!afterPong && WallLeft() > 0) {
        for (int32_t kind = 0; kind < 27; ++kind) {
            if (SetOfKind(kind) == data.lackingSet || counts.concealed[static_cast<std::size_t>(kind)] < 4) continue;
            Offer kong = MakeOffer(MajOperation::Kong);
            for (int16_t tile : hand) {
                const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
                if (!IsGhost(id) && KindOf(id) == kind) kong.tiles[static_cast<std::size_t>(kong.count++)] = tile;
            }
            list.push_back(kong);
        }
        for (const MeldRecord& meld : data.melds) {
            if (meld.kong) continue;
            for (int16_t tile : hand) {
                const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
                if (IsGhost(id) || KindOf(id) != meld.kind) continue;
                list.push_back(MakeOffer(MajOperation::Kong, {tile, meld.tiles[0], meld.tiles[1], meld.tiles[2]}));
                break;
            }
        }
        for (int16_t tile : hand)
            if (IsGhost(tiles[static_cast<std::size_t>(tile)].id)) list.push_back(MakeOffer(MajOperation::Kong, {tile}));
    }
    if (rules.showHand && !data.visible) list.push_back(MakeOffer(MajOperation::ShowBlock));
}

WinContext GameState::BaseContext() const {
    WinContext context;
    context.selfDrawAddsFan = rules.selfDrawBonus == SeasonRules::SelfDrawBonus::OneFan;
    context.goldenSingleWait = rules.goldenSingleWait;
    context.lastTile = rules.lastTileExtra && WallLeft() == 0;
    return context;
}

FanResult GameState::WinFan(int32_t seat, int32_t kind, const WinContext& context) const {
    HandCounts counts = CountsOf(seat);
    ++counts.concealed[static_cast<std::size_t>(kind)];
    return EvaluateCounts(counts, context);
}

bool GameState::MayWinOn(int32_t seat, int32_t kind, const WinContext& context) const {
    const SeatData& data = seats[static_cast<std::size_t>(seat)];
    const bool waits = std::any_of(data.waits.begin(), data.waits.end(), [kind](const WaitTile& wait) { return KindOf(wait.id) == kind; });
    if (!waits) return false;
    const int8_t passed = data.passedFan[static_cast<std::size_t>(kind)];
    return passed < 0 || std::min(WinFan(seat, kind, context).fan, rules.fanCap) > passed;
}

void GameState::RecordPass(int32_t seat, int32_t kind, const WinContext& context) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    const bool waits = std::any_of(data.waits.begin(), data.waits.end(), [kind](const WaitTile& wait) { return KindOf(wait.id) == kind; });
    if (!waits) return;
    const auto fan = static_cast<int8_t>(std::min(WinFan(seat, kind, context).fan, rules.fanCap));
    auto& passed = data.passedFan[static_cast<std::size_t>(kind)];
    passed = std::max(passed, fan);
}

int64_t GameState::WinValue(const FanResult& fan, bool selfDrawn, bool noExtras) const {
    const int32_t capped = std::clamp(fan.fan, 1, rules.fanCap);
    int64_t value = rules.baseScore << (capped - 1);
    if (selfDrawn && !noExtras && rules.selfDrawBonus == SeasonRules::SelfDrawBonus::OneBase)
        value += rules.baseScore;
    return value;
}

void GameState::RecordWin(int32_t seat, const FanResult& fan) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    ++data.wins;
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

void GameState::OpenClaims(int32_t discarder, int16_t tile) {
    const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
    const int32_t kind = KindOf(id);
    bool any = false;
    for (auto& list : offers) list.clear();
    if (!IsGhost(id)) {
        for (int32_t k = 1; k < 4; ++k) {
            const int32_t seat = (discarder + k) % 4;
            if (!Active(seat)) continue;
            SeatData& data = seats[static_cast<std::size_t>(seat)];
            auto& list = offers[static_cast<std::size_t>(seat)];
            WinContext context = BaseContext();
            context.afterKongDiscard = discardAfterKong;
            const bool win = MayWinOn(seat, kind, context);
            if (win) list.push_back(MakeOffer(MajOperation::Win, {tile}));
            if (win && LastFour()) {
                any = true;
                continue;
            }
            if (SetOfKind(kind) != data.lackingSet) {
                std::array<int16_t, 3> same{};
                int32_t count = 0;
                for (int16_t held : data.hand) {
                    const int32_t heldId = tiles[static_cast<std::size_t>(held)].id;
                    if (heldId == id && count < 3) same[static_cast<std::size_t>(count++)] = held;
                }
                if (count == 3 && WallLeft() > 0)
                    list.push_back(MakeOffer(MajOperation::Kong, {same[0], same[1], same[2], tile}));
                if (count >= 2) list.push_back(MakeOffer(MajOperation::Pong, {same[0], same[1], tile}));
            }
            if (!list.empty()) {
                list.push_back(MakeOffer(MajOperation::Pass));
                any = true;
            }
        }
    }
    if (!any) {
        seats[static_cast<std::size_t>(discarder)].lastKongMoneyFrom = -1;
        discardAfterKong = false;
        AdvanceToDraw(discarder);
        return;
    }
    claimTile = tile;
    current = discarder;
    StartDecision(Stage::Claim, rules.claimSeconds);
}

void GameState::AdvanceToDraw(int32_t fromSeat) {
    for (auto& list : offers) list.clear();
    afterKong = false;
    if (ActiveCount() <= 1) {
        Finish();
        return;
    }
    if (WallLeft() == 0) {
        EndOfWall();
        Finish();
        return;
    }
    current = NextActive(fromSeat);
    offers[static_cast<std::size_t>(current)].assign(1, MakeOffer(MajOperation::Draw));
    StartDecision(Stage::Draw, rules.drawSeconds);
}

void GameState::Finish() {
    stage = Stage::Over;
    for (auto& list : offers) list.clear();
    awaiting.fill(false);
    timeout = 0;
}

void GameState::EndOfWall() {
    if (ActiveCount() < 2) return;
    std::array<bool, 4> pig{};
    std::array<bool, 4> ready{};
    for (int32_t s = 0; s < 4; ++s) {
        if (!Active(s)) continue;
        const SeatData& data = seats[static_cast<std::size_t>(s)];
        std::array<bool, 3> suits{};
        for (int16_t tile : data.hand) {
            const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
            if (!IsGhost(id)) suits[static_cast<std::size_t>(SetOfKind(KindOf(id)))] = true;
        }
        for (const MeldRecord& meld : data.melds) suits[static_cast<std::size_t>(SetOfKind(meld.kind))] = true;
        pig[static_cast<std::size_t>(s)] = suits[0] && suits[1] && suits[2];
        ready[static_cast<std::size_t>(s)] = !pig[static_cast<std::size_t>(s)] && !data.waits.empty();
    }
    const int64_t capValue = rules.baseScore << (rules.fanCap - 1);
    for (int32_t s = 0; s < 4; ++s) {
        if (!Active(s) || !pig[static_cast<std::size_t>(s)]) continue;
        MajBills bills = NewBills({"查花猪"});
        for (int32_t k = 1; k < 4; ++k) {
            const int32_t other = (s + k) % 4;
            if (Active(other) && !pig[static_cast<std::size_t>(other)]) Transfer(s, other, capValue, bills, true);
        }
        AddBills(std::move(bills));
    }
    for (int32_t s = 0; s < 4; ++s) {
        if (!Active(s) || pig[static_cast<std::size_t>(s)] || ready[static_cast<std::size_t>(s)]) continue;
        MajBills bills = NewBills({"查大叫"});
        for (int32_t k = 1; k < 4; ++k) {
            const int32_t other = (s + k) % 4;
            if (!Active(other) || !ready[static_cast<std::size_t>(other)]) continue;
            int32_t best = 1;
            for (const WaitTile& wait : seats[static_cast<std::size_t>(other)].waits) best = std::max(best, wait.fan);
            const int64_t value = rules.baseScore << (std::min(best, rules.fanCap) - 1);
            Transfer(s, other, value, bills, true);
        }
        AddBills(std::move(bills));
    }
    for (int32_t s = 0; s < 4; ++s) {
        if (!Active(s) || ready[static_cast<std::size_t>(s)]) continue;
        SeatData& data = seats[static_cast<std::size_t>(s)];
        MajBills bills = NewBills({"退税"});
        for (KongMoney& money : data.kongMoney) {
            if (money.settled || money.amount == 0) continue;
            money.settled = true;
            Transfer(s, money.payer, money.amount, bills, false);
        }
        AddBills(std::move(bills));
    }
}

// ---- Answers

SubmitResult GameState::Refuse(std::string reason) const {
    return SubmitResult{false, std::move(reason), turn};
}

SubmitResult GameState::Accept() const { return SubmitResult{true, {}, turn}; }

std::vector<MajOption> GameState::OptionsFor(int32_t seat) const {
    std::vector<MajOption> result;
    if (stage == Stage::Over || Charging()) return result;
    for (const Offer& offer : offers[static_cast<std::size_t>(seat)]) {
        MajOption option;
        option.op = offer.op;
        option.turn = turn;
        if (offer.count > 0) {
            auto& blocks = option.blocks.emplace();
            for (int32_t k = 0; k < offer.count; ++k) blocks.push_back(tiles[static_cast<std::size_t>(offer.tiles[static_cast<std::size_t>(k)])]);
        } else if (offer.op == MajOperation::Lacking) {
            // No tile of that suit in hand: the option names the suit by its lowest tile id.
            MajBlock suit;
            suit.index = -1;
            suit.id = offer.lackSet * 16 + 1;
            suit.owner = suit.lastOwner = Pos(seat);
            option.blocks.emplace().push_back(suit);
        }
        result.push_back(std::move(option));
    }
    return result;
}

SubmitResult GameState::Submit(int32_t seat, const MajOption& option, bool showBlock) {
    if (stage == Stage::Over) return Refuse("the game is over");
    if (Charging()) return Refuse("the game waits for a seat to revive");
    if (!awaiting[static_cast<std::size_t>(seat)]) return Refuse("this seat has nothing to decide now");
    if (option.turn < decisionTurn || option.turn > turn)
        return Refuse("the option belongs to turn " + std::to_string(option.turn) + ", not to turn " +
                      std::to_string(turn));
    const auto& list = offers[static_cast<std::size_t>(seat)];
    const std::size_t sent = option.blocks ? option.blocks->size() : 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Offer& offer = list[i];
        if (offer.op != option.op) continue;
        bool same = true;
        if (offer.count > 0) {
            same = sent == static_cast<std::size_t>(offer.count);
            for (std::size_t k = 0; same && k < sent; ++k) {
                const MajBlock& block = (*option.blocks)[k];
                const MajBlock& real = tiles[static_cast<std::size_t>(offer.tiles[k])];
                same = block.index == real.index && block.id == real.id;
            }
        } else if (offer.op == MajOperation::Lacking) {
            same = sent == 1 && (*option.blocks)[0].index == -1 && (*option.blocks)[0].id == offer.lackSet * 16 + 1;
        } else {
            same = sent == 0;
        }
        if (!same) continue;
        const Offer chosen = offer;
        ++turn;
        trade.reset();
        effects.clear();
        timeout = 0;
        if (showBlock && rules.showHand && !seats[static_cast<std::size_t>(seat)].visible) TouchHand(seat);
        Apply(seat, chosen);
        Commit();
        return Accept();
    }
    return Refuse(std::string("option ") + ToString(option.op) + " with these tiles was not offered");
}

SubmitResult GameState::AutoPlay(int32_t seat) {
    if (stage == Stage::Over) return Refuse("the game is over");
    if (Charging()) return Refuse("the game waits for a seat to revive");
    if (!awaiting[static_cast<std::size_t>(seat)]) return Refuse("this seat has nothing to decide now");
    thread_local SeatView view;
    BuildView(seat, view);
    const int32_t index = BotPolicy::ChooseIndex(view);
    const auto& list = offers[static_cast<std::size_t>(seat)];
    const Offer chosen = list[static_cast<std::size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size()) - 1))];
    ++turn;
    trade.reset();
    effects.clear();
    timeout = 0;
    Apply(seat, chosen);
    Commit();
    return Accept();
}

void GameState::Apply(int32_t seat, const Offer& chosen) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    if (chosen.op == MajOperation::ShowBlock) {
        if (!data.visible) TouchHand(seat);
        auto& list = offers[static_cast<std::size_t>(seat)];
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
            answers[static_cast<std::size_t>(seat)] = chosen;
            awaiting[static_cast<std::size_t>(seat)] = false;
            offers[static_cast<std::size_t>(seat)].clear();
            for (bool waiting : awaiting)
                if (waiting) return;
            if (stage == Stage::Exchange) ResolveExchange();
            else if (stage == Stage::Lacking) ResolveLacking();
            else if (stage == Stage::Claim) ResolveClaim();
            else ResolveRob();
            return;
        case Stage::Draw: {
            awaiting[static_cast<std::size_t>(seat)] = false;
            const int16_t tile = wallOrder[static_cast<std::size_t>(drawPos++)];
            Move(tile, seat, MajState::Hand);
            Insert(data.hand, tile);
            data.lastDrawn = tile;
            ++data.draws;
            data.passedFan = NoPasses();
            OfferAct(seat, false);
            StartDecision(Stage::Act, rules.discardSeconds);
            return;
        }
        case Stage::Act:
            awaiting[static_cast<std::size_t>(seat)] = false;
            ResolveAct(seat, chosen);
            return;
        case Stage::Over: return;
    }
}

int32_t GameState::ExchangeStep() const {
    // The dice total modulo four: 1 clockwise (to the next seat), 2 counter-clockwise (to the
    // previous one), 3 across, 0 no exchange.
    const int32_t direction = (dice1 + dice2) % 4;
    return direction == 1 ? 1 : direction == 2 ? 3 : direction == 3 ? 2 : 0;
}

void GameState::ResolveExchange() {
    const int32_t step = ExchangeStep();
    std::array<std::array<int16_t, 3>, 4> given{};
    for (int32_t s = 0; s < 4; ++s) {
        const Offer& answer = answers[static_cast<std::size_t>(s)];
        for (int32_t k = 0; k < 3; ++k) {
            given[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] = answer.tiles[static_cast<std::size_t>(k)];
            Erase(seats[static_cast<std::size_t>(s)].hand, answer.tiles[static_cast<std::size_t>(k)]);
        }
    }
    for (int32_t s = 0; s < 4; ++s) {
        const int32_t receiver = (s + step) % 4;
        for (int16_t tile : given[static_cast<std::size_t>(s)]) {
            Move(tile, receiver, MajState::Hand);
            Insert(seats[static_cast<std::size_t>(receiver)].hand, tile);
        }
    }
    // The dealer's fourteenth tile may have been given away; any tile of its hand will do.
    seats[static_cast<std::size_t>(dealer)].lastDrawn = seats[static_cast<std::size_t>(dealer)].hand.back();
    OfferLacking();
    StartDecision(Stage::Lacking, rules.lackingSeconds);
}

void GameState::ResolveLacking() {
    for (int32_t s = 0; s < 4; ++s) {
        SeatData& data = seats[static_cast<std::size_t>(s)];
        data.lackingSet = answers[static_cast<std::size_t>(s)].lackSet;
        data.state = MJSeatState::State::Normal;
        RefreshWaits(s);
    }
    current = dealer;
    for (auto& list : offers) list.clear();
    OfferAct(dealer, false);
    StartDecision(Stage::Act, rules.discardSeconds);
}

void GameState::ResolveAct(int32_t seat, const Offer& offer) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    const int16_t first = offer.tiles[0];
    switch (offer.op) {
        case MajOperation::Discard: {
            Erase(data.hand, first);
            Move(first, seat, MajState::Discard);
            if (seat == dealer) ++dealerDiscards;
            RefreshWaits(seat);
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
                data.flowers.push_back(first);
                ++data.concealedKongs;
                KongPayment(seat, 2 * rules.baseScore, "花杠", -1);
                RefreshWaits(seat);
            } else if (tiles[static_cast<std::size_t>(offer.tiles[1])].state == MajState::Hand) {
                MeldRecord meld;
                meld.kind = KindOf(tiles[static_cast<std::size_t>(first)].id);
                meld.kong = meld.concealed = true;
                for (int32_t k = 0; k < 4; ++k) {
                    const int16_t tile = offer.tiles[static_cast<std::size_t>(k)];
                    Erase(data.hand, tile);
                    Move(tile, seat, MajState::Kong);
                    meld.tiles[static_cast<std::size_t>(meld.count++)] = tile;
                }
                data.melds.push_back(meld);
                ++data.concealedKongs;
                anyClaim = true;
                KongPayment(seat, 2 * rules.baseScore, "下雨", -1);
                RefreshWaits(seat);
            } else {
                const int32_t kind = KindOf(tiles[static_cast<std::size_t>(first)].id);
                int32_t meldIndex = 0;
                for (std::size_t m = 0; m < data.melds.size(); ++m)
                    if (!data.melds[m].kong && data.melds[m].kind == kind) meldIndex = static_cast<int32_t>(m);
                Erase(data.hand, first);
                anyClaim = true;
                // Anyone who can win on the added tile may rob the kong first.
                for (auto& list : offers) list.clear();
                bool robbers = false;
                for (int32_t k = 1; k < 4; ++k) {
                    const int32_t other = (seat + k) % 4;
                    if (!Active(other) || IsGhost(tiles[static_cast<std::size_t>(first)].id)) continue;
                    WinContext context = BaseContext();
                    context.robbedKong = true;
                    if (!MayWinOn(other, kind, context)) continue;
                    robbers = true;
                    auto& list = offers[static_cast<std::size_t>(other)];
                    list.push_back(MakeOffer(MajOperation::KongHu, {first}));
                    if (!LastFour()) list.push_back(MakeOffer(MajOperation::Pass));
                }
                if (robbers) {
                    Move(first, seat, MajState::MayKongHu);
                    claimTile = first;
                    robMeld = meldIndex;
                    current = seat;
                    StartDecision(Stage::RobKong, rules.claimSeconds);
                    return;
                }
                CompleteAddedKong(seat, first, meldIndex);
                return;
            }
            afterKong = true;
            offers[static_cast<std::size_t>(seat)].assign(1, MakeOffer(MajOperation::Draw));
            current = seat;
            StartDecision(Stage::Draw, rules.drawSeconds);
            return;
        }
        case MajOperation::SelfDrawn:
        case MajOperation::KongFlower: {
            WinContext context = BaseContext();
            context.selfDrawn = true;
            context.kongFlower = offer.op == MajOperation::KongFlower;
            context.heavenly = seat == dealer && data.draws == 0 && !anyClaim;
            context.earthly = seat != dealer && data.draws == 1 && !anyClaim;
            const FanResult fan = EvaluateCounts(CountsOf(seat), context);
            const bool noExtras = context.heavenly || context.earthly;
            const int64_t value = WinValue(fan, true, noExtras);
            int16_t won = data.lastDrawn;
            if (std::find(data.hand.begin(), data.hand.end(), won) == data.hand.end()) won = data.hand.back();
            Erase(data.hand, won);
            Move(won, seat, MajState::Win);
            MajBills bills = NewBills(fan.combines);
            if (!context.selfDrawAddsFan && !noExtras)
                bills.combines->back() = "自摸加底";
            for (int32_t k = 1; k < 4; ++k) {
                const int32_t payer = (seat + k) % 4;
                if (Active(payer)) Transfer(payer, seat, value, bills, true);
            }
            AddBills(std::move(bills));
            effects.emplace_back(context.kongFlower ? "gangshanghua" : "zimo");
            RecordWin(seat, fan);
            if (firstWinner < 0) firstWinner = seat;
            // Another seat's self-drawn win is no claim: the earthly win stays open.
            AdvanceToDraw(seat);
            return;
        }
        default: return;
    }
}

void GameState::CompleteAddedKong(int32_t seat, int16_t tile, int32_t meldIndex) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    MeldRecord& meld = data.melds[static_cast<std::size_t>(meldIndex)];
    const bool held = tiles[static_cast<std::size_t>(tile)].state == MajState::MayKongHu;
    Move(tile, seat, MajState::Kong);
    // A tile held open for robbing stayed in the hand on the table, and leaves the hand now.
    if (held) tiles[static_cast<std::size_t>(tile)].lastState = MajState::Hand;
    for (int32_t k = 0; k < 3; ++k) Move(meld.tiles[static_cast<std::size_t>(k)], seat, MajState::Kong);
    meld.tiles[3] = tile;
    meld.count = 4;
    meld.kong = true;
    ++data.addedKongs;
    KongPayment(seat, rules.baseScore, "刮风", -1);
    RefreshWaits(seat);
    afterKong = true;
    for (auto& list : offers) list.clear();
    offers[static_cast<std::size_t>(seat)].assign(1, MakeOffer(MajOperation::Draw));
    current = seat;
    StartDecision(Stage::Draw, rules.drawSeconds);
}

void GameState::ResolveClaim() {
    const int32_t discarder = current;
    const int16_t tile = claimTile;
    const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
    const int32_t kind = KindOf(id);
    SeatData& from = seats[static_cast<std::size_t>(discarder)];
    std::vector<int32_t> winners;
    int32_t konger = -1, ponger = -1;
    for (int32_t k = 1; k < 4; ++k) {
        const int32_t seat = (discarder + k) % 4;
        if (!Active(seat)) continue;
        const MajOperation op = answers[static_cast<std::size_t>(seat)].op;
        if (op == MajOperation::Win) winners.push_back(seat);
        if (op == MajOperation::Kong) konger = seat;
        if (op == MajOperation::Pong) ponger = seat;
    }
    // Seats that let a win go by are held to it until their next draw.
    for (int32_t k = 1; k < 4; ++k) {
        const int32_t seat = (discarder + k) % 4;
        if (!Active(seat) || answers[static_cast<std::size_t>(seat)].op == MajOperation::Win) continue;
        WinContext context = BaseContext();
        context.afterKongDiscard = discardAfterKong;
        RecordPass(seat, kind, context);
    }
    answers.fill(Offer{});
    for (auto& list : offers) list.clear();
    claimTile = -1;
    const bool afterKongDiscard = discardAfterKong;
    discardAfterKong = false;
    const int32_t kongFrom = from.lastKongMoneyFrom;
    from.lastKongMoneyFrom = -1;

    if (!winners.empty()) {
        int64_t kongMoney = 0;
        if (afterKongDiscard && kongFrom >= 0)
            for (std::size_t m = static_cast<std::size_t>(kongFrom); m < from.kongMoney.size(); ++m)
                if (!from.kongMoney[m].settled) kongMoney += from.kongMoney[m].amount;
        for (std::size_t w = 0; w < winners.size(); ++w) {
            const int32_t winner = winners[w];
            WinContext context = BaseContext();
            context.afterKongDiscard = afterKongDiscard;
            context.earthly = winner != dealer && discarder == dealer && dealerDiscards == 1 && !anyClaim;
            const FanResult fan = WinFan(winner, kind, context);
            LayWinningTile(tile, id, discarder, winner, MajState::Discard, w == 0);
            MajBills bills = NewBills(fan.combines);
            Transfer(discarder, winner, WinValue(fan, false, context.earthly), bills, true);
            AddBills(std::move(bills));
            if (kongMoney > 0) {
                MajBills transfer = NewBills({"呼叫转移"});
                Transfer(discarder, winner, kongMoney, transfer, false);
                AddBills(std::move(transfer));
            }
            effects.emplace_back(afterKongDiscard ? "gangshangpao" : "hu");
            RecordWin(winner, fan);
        }
        if (kongMoney > 0)
            for (std::size_t m = static_cast<std::size_t>(kongFrom); m < from.kongMoney.size(); ++m)
                from.kongMoney[m].settled = true;
        if (firstWinner < 0) {
            firstWinner = winners.size() == 1 ? winners[0] : discarder;
            firstWinMultiple = winners.size() > 1;
        }
        anyClaim = true;
        AdvanceToDraw(winners.back());
        return;
    }
    if (konger >= 0) {
        SeatData& data = seats[static_cast<std::size_t>(konger)];
        MeldRecord meld;
        meld.kind = kind;
        meld.kong = true;
        meld.fromDiscard = true;
        for (int16_t held : std::vector<int16_t>(data.hand)) {
            if (tiles[static_cast<std::size_t>(held)].id != id || meld.count == 3) continue;
            Erase(data.hand, held);
            Move(held, konger, MajState::Kong);
            meld.tiles[static_cast<std::size_t>(meld.count++)] = held;
        }
        Move(tile, konger, MajState::Kong);
        meld.tiles[static_cast<std::size_t>(meld.count++)] = tile;
        data.melds.push_back(meld);
        ++data.discardKongs;
        anyClaim = true;
        const int64_t each = rules.discardKongPay == SeasonRules::DiscardKongPay::TwoBase ? 2 * rules.baseScore
                                                                                           : rules.baseScore;
        KongPayment(konger, each, "刮风", discarder);
        RefreshWaits(konger);
        afterKong = true;
        current = konger;
        offers[static_cast<std::size_t>(konger)].assign(1, MakeOffer(MajOperation::Draw));
        StartDecision(Stage::Draw, rules.drawSeconds);
        return;
    }
    if (ponger >= 0) {
        SeatData& data = seats[static_cast<std::size_t>(ponger)];
        MeldRecord meld;
        meld.kind = kind;
        for (int16_t held : std::vector<int16_t>(data.hand)) {
            if (tiles[static_cast<std::size_t>(held)].id != id || meld.count == 2) continue;
            Erase(data.hand, held);
            Move(held, ponger, MajState::Pong);
            meld.tiles[static_cast<std::size_t>(meld.count++)] = held;
        }
        Move(tile, ponger, MajState::Pong);
        meld.tiles[static_cast<std::size_t>(meld.count++)] = tile;
        data.melds.push_back(meld);
        data.waits.clear();
        data.waitsValid = false;
        anyClaim = true;
        afterKong = false;
        current = ponger;
        OfferAct(ponger, true);
        StartDecision(Stage::Act, rules.discardSeconds);
        return;
    }
    AdvanceToDraw(discarder);
}

void GameState::ResolveRob() {
    const int32_t robbed = current;
    const int16_t tile = claimTile;
    const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
    const int32_t kind = KindOf(id);
    std::vector<int32_t> winners;
    for (int32_t k = 1; k < 4; ++k) {
        const int32_t seat = (robbed + k) % 4;
        if (!Active(seat)) continue;
        const MajOperation op = answers[static_cast<std::size_t>(seat)].op;
        if (op == MajOperation::KongHu) winners.push_back(seat);
        else if (op == MajOperation::Pass) {
            WinContext context = BaseContext();
            context.robbedKong = true;
            RecordPass(seat, kind, context);
        }
    }
    answers.fill(Offer{});
    for (auto& list : offers) list.clear();
    claimTile = -1;
    if (winners.empty()) {
        CompleteAddedKong(robbed, tile, robMeld);
        return;
    }
    for (std::size_t w = 0; w < winners.size(); ++w) {
        const int32_t winner = winners[w];
        WinContext context = BaseContext();
        context.robbedKong = true;
        const FanResult fan = WinFan(winner, kind, context);
        LayWinningTile(tile, id, robbed, winner, MajState::MayKongHu, w == 0);
        MajBills bills = NewBills(fan.combines);
        Transfer(robbed, winner, WinValue(fan, false, false), bills, true);
        AddBills(std::move(bills));
        effects.emplace_back("qiangganghu");
        RecordWin(winner, fan);
    }
    if (firstWinner < 0) {
        firstWinner = winners.size() == 1 ? winners[0] : robbed;
        firstWinMultiple = winners.size() > 1;
    }
    RefreshWaits(robbed);
    AdvanceToDraw(winners.back());
}

// ---- Bankruptcy

std::vector<PendingSeat> GameState::Pending() const {
    std::vector<PendingSeat> pending;
    if (stage == Stage::Over) return pending;
    if (Charging()) {
        for (int32_t s = 0; s < 4; ++s)
            if (seats[static_cast<std::size_t>(s)].charging)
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
    for (int32_t s = 0; s < 4; ++s)
        if (awaiting[static_cast<std::size_t>(s)]) pending.push_back(PendingSeat{Pos(s), kind, decisionSeconds, decisionTurn});
    return pending;
}

SubmitResult GameState::Revive(int32_t seat, int64_t amount) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    if (!data.charging) return Refuse("this seat is not waiting for a revive");
    if (amount < 0) return Refuse("a revive cannot take money away");
    if (amount > std::numeric_limits<int64_t>::max() - data.balance) return Refuse("the amount is too large");
    ++turn;
    trade.reset();
    effects.clear();
    timeout = 0;
    data.balance += amount;
    MajBills bills = NewBills({"补缴"});
    for (Debt& debt : data.debts) {
        const int64_t paid = std::min(debt.amount, data.balance);
        if (paid <= 0) break;
        SeatData& receiver = seats[static_cast<std::size_t>(debt.receiver)];
        data.balance -= paid;
        receiver.balance += paid;
        data.loss += paid;
        receiver.gain += paid;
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
        if (!Charging()) ResumeAfterCharging();
    }
    Commit();
    return Accept();
}

SubmitResult GameState::GiveUp(int32_t seat) {
    SeatData& data = seats[static_cast<std::size_t>(seat)];
    if (!data.charging) return Refuse("this seat is not waiting for a revive");
    ++turn;
    trade.reset();
    effects.clear();
    timeout = 0;
    int64_t owed = 0;
    for (const Debt& debt : data.debts) owed += debt.amount;
    data.debts.clear();
    data.charging = false;
    data.state = MJSeatState::State::Lose;
    data.waits.clear();
    offers[static_cast<std::size_t>(seat)].clear();
    awaiting[static_cast<std::size_t>(seat)] = false;
    fundChanges.push_back(FundChange{Pos(seat), FundAction::Lose, data.balance, owed, turn});
    if (!Charging()) ResumeAfterCharging();
    Commit();
    return Accept();
}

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
    taken.swap(fundChanges);
    return taken;
}

// ---- Views

MajGame GameState::Snapshot(MajTablePosition viewer, bool masked) const {
    const int32_t seat = static_cast<int32_t>(viewer) - 1;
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
    auto& blocks = table.majBlocks.emplace(tiles);
    if (masked) {
        for (MajBlock& block : blocks) {
            if (block.owner == MajTablePosition::Center) {
                block.id = -1;
                continue;
            }
            const int32_t owner = static_cast<int32_t>(block.owner) - 1;
            if (block.state == MajState::Hand && owner != seat && !seats[static_cast<std::size_t>(owner)].visible)
                block.id = -1;
        }
    }
    auto& states = table.seats.emplace();
    for (int32_t s = 0; s < 4; ++s) {
        const SeatData& data = seats[static_cast<std::size_t>(s)];
        MJSeatState state;
        state.seat = Pos(s);
        state.state = data.state;
        state.lacking = data.lackingSet < 0 ? MJSeatState::Lack::None
                                            : static_cast<MJSeatState::Lack>(data.lackingSet + 1);
        state.action = data.charging ? MJSeatState::Action::Charging : MJSeatState::Action::Playing;
        state.blockVisible = data.visible;
        states.push_back(state);
    }
    if (seat < 0 || seat > 3) return game;
    std::vector<MajOption> options = OptionsFor(seat);
    if (!options.empty()) game.options = std::move(options);
    const SeatData& own = seats[static_cast<std::size_t>(seat)];
    if (Active(seat) && !own.waits.empty() && own.hand.size() % 3 == 1) {
        const std::vector<int32_t> visible = VisibleCounts(seat);
        WinState state;
        auto& ting = state.ting.emplace();
        for (const WaitTile& wait : own.waits) {
            const int32_t remain = std::max(0, 4 - visible[static_cast<std::size_t>(KindOf(wait.id))]);
            const int64_t pow = int64_t{1} << (std::clamp(wait.fan, 1, rules.fanCap) - 1);
            ting.push_back(TingBlock{wait.id, remain, pow});
            state.winBlockCount += remain;
            state.rate = std::max(state.rate, pow);
        }
        const int64_t multiple = own.visible ? rules.showHandMultiplier : 1;
        state.amount = std::to_string(state.rate * rules.baseScore * multiple);
        game.winState = std::move(state);
    }
    return game;
}

void GameState::BuildView(int32_t seat, SeatView& view) const {
    const SeatData& data = seats[static_cast<std::size_t>(seat)];
    view.seat = Pos(seat);
    view.lackingSet = data.lackingSet;
    view.hand.fill(0);
    view.visible.fill(0);
    view.ghostsInHand = 0;
    view.meldCount = 0;
    for (int16_t tile : data.hand) {
        const int32_t id = tiles[static_cast<std::size_t>(tile)].id;
        if (IsGhost(id)) ++view.ghostsInHand;
        else ++view.hand[static_cast<std::size_t>(KindOf(id))];
    }
    for (const MeldRecord& meld : data.melds) {
        if (view.meldCount >= 4) break;
        view.meldKinds[static_cast<std::size_t>(view.meldCount)] = static_cast<uint8_t>(meld.kind);
        view.meldKongs[static_cast<std::size_t>(view.meldCount)] = meld.kong;
        ++view.meldCount;
    }
    view.visible = openCounts;
    for (int32_t s = 0; s < 4; ++s) {
        if (s != seat && !seats[static_cast<std::size_t>(s)].visible) continue;
        for (int16_t tile : seats[static_cast<std::size_t>(s)].hand)
            ++view.visible[static_cast<std::size_t>(KindOf(tiles[static_cast<std::size_t>(tile)].id))];
    }
    if (view.ghosts != rules.ghosts) view.ghosts = rules.ghosts;
    view.wallCount = WallLeft();
    view.options.clear();
    for (const Offer& offer : offers[static_cast<std::size_t>(seat)]) {
        SeatOption option;
        option.op = offer.op;
        option.count = offer.count;
        for (int32_t k = 0; k < offer.count; ++k)
            option.ids[static_cast<std::size_t>(k)] = tiles[static_cast<std::size_t>(offer.tiles[static_cast<std::size_t>(k)])].id;
        if (offer.op == MajOperation::Lacking && offer.count == 0) {
            option.count = 1;
            option.ids[0] = offer.lackSet * 16 + 1;
        }
        view.options.push_back(option);
    }
}

// ---- Result

std::optional<GameResult> GameState::Result() const {
    if (stage != Stage::Over) return std::nullopt;
    GameResult result;
    result.lastTurn = turn;
    result.nextDealer = firstWinner < 0 ? Pos(dealer) : Pos(firstWinner);
    for (int32_t s = 0; s < 4; ++s) {
        const SeatData& data = seats[static_cast<std::size_t>(s)];
        SeatResult seat;
        seat.seat = Pos(s);
        seat.victory = data.wins > 0;
        seat.wins = data.wins;
        seat.gain = data.gain;
        seat.loss = data.loss;
        seat.settle = data.gain - data.loss;
        seat.balance = data.balance;
        seat.maxFan = data.bestFan;
        seat.maxRate = data.bestFan > 0 ? int64_t{1} << (data.bestFan - 1) : 0;
        seat.maxCombos = data.bestCombos;
        seat.maxComboName = data.bestPattern;
        seat.kongCount = data.addedKongs;
        seat.anKongCount = data.concealedKongs;
        seat.dianKongCount = data.discardKongs;
        for (const MajBlock& block : tiles)
            if (block.owner == Pos(s)) seat.blocks.push_back(block);
        result.seats.push_back(std::move(seat));
    }
    return result;
}

}  // namespace scmj::rules::detail
