/*
 * Plays seeded mahjong games from deal to end with bots and checks after each accepted call that
 * tiles, money, turn order and offered options still agree. PlayOut drives a game by answering its
 * first pending decision, and an InvariantChecker then compares the new state with what it
 * remembers from the turn before. That memory means the checker must be created before the first
 * step and called after every single step. The remaining tests look at single points: equal seeds,
 * the deal, refused answers, turn numbering, the final result and rules out of range.
 */
#include "rules/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "rules/BotPolicy.h"
#include "model/hand/HandEvaluator.h"
#include "rules/detail/GameAudit.h"

namespace scmj::rules {
namespace {

// The values are used as 1 to 4, so subtracting one gives the index into arrays held per seat,
// here and below.
constexpr std::array<MajTablePosition, 4> kSeats{MajTablePosition::East, MajTablePosition::South,
                                                 MajTablePosition::West, MajTablePosition::North};
// Ample balances for the tests that are not about running out of money; the poor-seat test passes
// its own small ones.
constexpr std::array<int64_t, 4> kRich{1'000'000, 1'000'000, 1'000'000, 1'000'000};

// The set is the high nibble of a tile id: 0x25 gives 2 and 0x07 gives 0. A hidden tile's id of -1
// gives 15, which matches no lacking set.
int32_t SetOf(int32_t id) { return (id >> 4) & 15; }

// Checks one state of a game against what must hold at every turn.
class InvariantChecker {
public:
    // Records the opening balances as the baseline for the first Check, so no call may reach the
    // game in between. The game is held by reference and must outlive the checker.
    explicit InvariantChecker(const Game& game) : _game(game) {
        for (MajTablePosition seat : kSeats) {
            _total += game.Balance(seat);
            _last[static_cast<std::size_t>(seat) - 1] = game.Balance(seat);
        }
    }

    // `toppedUp` is what a revive brought into the game in the step just taken.
    void Check(int64_t toppedUp = 0) {
        // A revive is the one step that brings money in, so the expected total is raised before it
        // is compared.
        _total += toppedUp;
        const MajGame full = _game.FullSnapshot(MajTablePosition::East);
        // A failed ASSERT only leaves this function; PlayOut has to ask for fatal failures itself
        // to stop the game.
        ASSERT_TRUE(full.tableData && full.tableData->majBlocks && full.tableData->seats);
        // Each tile in exactly one place of the engine, agreeing with its record.
        ASSERT_EQ(detail::AuditTiles(detail::StateOf(_game)), "") << "turn " << full.turn;
        // Runs on every turn, even when nobody draws or acts, because it carries the last
        // discarder, konger, ponger and drawer from one call to the next.
        CheckTurnOrder(full);
        const auto& blocks = *full.tableData->majBlocks;
        std::map<int32_t, int32_t> ids;
        std::set<int32_t> indices;
        for (const MajBlock& block : blocks) {
            // Mirror entries are numbered from 108 up and are left out of the counts, which cover
            // the 108 real tiles only.
            if (block.mirror) {
                EXPECT_GE(block.index, 108);
                EXPECT_EQ(block.state, MajState::Win);
                continue;
            }
            ASSERT_TRUE(indices.insert(block.index).second) << "tile " << block.index << " twice";
            ++ids[block.id];
        }
        // With 108 distinct indices and a highest of 107, the real tiles fill 0 to 107 without a
        // gap. The 27 ids with four tiles each give the same 108.
        ASSERT_EQ(indices.size(), 108u);
        EXPECT_EQ(*indices.rbegin(), 107);
        EXPECT_EQ(ids.size(), 27u);
        for (const auto& [id, count] : ids) EXPECT_EQ(count, 4) << "id " << id;

        // Money is only moved, never made; each event's bills sum to zero.
        int64_t total = 0;
        for (MajTablePosition seat : kSeats) total += _game.Balance(seat);
        EXPECT_EQ(total, _total);
        if (full.trade && full.trade->bills) {
            for (const MajBills& bills : *full.trade->bills) {
                int64_t sum = 0;
                for (const MajBill& bill : *bills.bills) sum += bill.amount;
                EXPECT_EQ(sum, 0) << bills.ToString();
                EXPECT_TRUE(bills.combines && !bills.combines->empty());
            }
            // The snapshot carries balances as decimal text, so the engine's number is turned into
            // a string for the comparison.
            ASSERT_TRUE(full.trade->balances);
            for (const MajSeatBalance& balance : *full.trade->balances)
                EXPECT_EQ(*balance.balance, std::to_string(_game.Balance(balance.seat)));
        }
        // Every change of a balance is a bill of this turn (a top-up comes on top).
        std::array<int64_t, 4> billed{};
        if (full.trade && full.trade->bills)
            for (const MajBills& bills : *full.trade->bills)
                for (const MajBill& bill : *bills.bills) billed[static_cast<std::size_t>(bill.seat) - 1] += bill.amount;
        // Sums the changes that no bill explains. A seat billed -300 and topped up by 1000 moves
        // by 700, and 700 - (-300) leaves the 1000 that was brought in.
        int64_t unbilled = 0;
        for (MajTablePosition seat : kSeats) {
            const std::size_t i = static_cast<std::size_t>(seat) - 1;
            unbilled += _game.Balance(seat) - _last[i] - billed[i];
            // Check is told the amount of a top-up but not the seat, so after a revive only the
            // sum over all seats can be compared.
            if (toppedUp == 0) {
                EXPECT_EQ(_game.Balance(seat) - _last[i], billed[i]) << ToString(seat);
            }
            // Moved forward only after both comparisons, so the next Check measures a single step.
            _last[i] = _game.Balance(seat);
        }
        EXPECT_EQ(unbilled, toppedUp);

        const auto pending = _game.Pending();
        for (MajTablePosition seat : kSeats) CheckSeat(seat, blocks, full, pending);
    }

    // At the end: what each seat won and lost sums to zero, and accounts for its balance.
    void CheckResult(const std::array<int64_t, 4>& start, const std::array<int64_t, 4>& toppedUp) {
        const auto result = _game.Result();
        ASSERT_TRUE(result);
        int64_t settled = 0;
        for (const SeatResult& seat : result->seats) {
            const std::size_t i = static_cast<std::size_t>(seat.seat) - 1;
            settled += seat.settle;
            // A seat that starts with 400, settles at -30 and was topped up by 1000 must end with
            // 1370. Top-ups stay out of the settlement, which is why the settlements alone sum to
            // zero below.
            EXPECT_EQ(seat.balance, start[i] + seat.settle + toppedUp[i]) << ToString(seat.seat);
            EXPECT_EQ(seat.balance, _game.Balance(seat.seat));
        }
        EXPECT_EQ(settled, 0);
    }

private:
    // Turns go round in seat order, told from the tiles alone: after a discard nobody claims, the
    // next seat still in draws; after a win, the seat after the (last) winner; after a kong, the
    // konger draws its replacement; after a pong, the ponger acts; a draw is followed by the
    // drawer's own act.
    void CheckTurnOrder(const MajGame& full) {
        const auto& blocks = *full.tableData->majBlocks;
        const auto& states = *full.tableData->seats;
        // Seats are counted from 0 here. A seat that has won or lost is passed over when looking
        // for the next one to draw.
        const auto active = [&states](int32_t seat) {
            const auto state = states[static_cast<std::size_t>(seat)].state;
            return state != MJSeatState::State::Hu && state != MJSeatState::State::Lose;
        };
        // These describe the current turn only, while the members keep what earlier turns
        // established.
        int32_t winSource = -1, drawer = -1;
        std::vector<int32_t> winners;
        for (const MajBlock& block : blocks) {
            // A tile carries the turn in which it last changed, so this leaves just the tiles
            // touched by the latest step. Wall tiles say nothing about whose turn it is.
            if (block.turn != full.turn || block.owner == MajTablePosition::Center) continue;
            const int32_t owner = static_cast<int32_t>(block.owner) - 1;
            // A discard ends any claim to a replacement tile, so the next draw is worked out from
            // the discarder's seat again.
            if (block.state == MajState::Discard && block.lastState == MajState::Hand) _pivot = owner, _konger = -1;
            // Tiles that were already in a kong are ignored, so only a newly made one gives its
            // owner the next draw.
            if (block.state == MajState::Kong && block.lastState != MajState::Kong) _konger = owner;
            if (block.state == MajState::Pong && block.lastState == MajState::Discard) _ponger = owner;
            // On turn 1 every dealt tile has just come from the wall, which would make each seat
            // look like a drawer.
            if (block.state == MajState::Hand && block.lastOwner == MajTablePosition::Center && full.turn > 1) drawer = owner;
            if (block.state == MajState::Win) {
                winners.push_back(owner);
                // A tile won out of the winner's own hand was self-drawn, so the winner is its own
                // source; otherwise the source is the seat that last owned the tile.
                winSource = block.lastState == MajState::Hand ? owner : static_cast<int32_t>(block.lastOwner) - 1;
            }
        }
        if (!winners.empty()) {
            // Play goes on after the winner farthest round from the tile's source.
            _pivot = winSource;
            // Distance is counted in seat order from the source. With source 1 and winners 2 and 0
            // the distances are 1 and 3, so play goes on after seat 0.
            for (int32_t winner : winners)
                if ((winner - winSource + 4) % 4 > (_pivot - winSource + 4) % 4 || _pivot == winSource) _pivot = winner;
            // After a win the next draw goes by seat order, even if a kong was waiting for its
            // replacement.
            _konger = -1;
        }
        // The drawer is remembered for the act that follows, and a konger's right to the
        // replacement is used up by the draw.
        if (drawer >= 0) _drawer = drawer, _konger = -1;
        for (const PendingSeat& pending : _game.Pending()) {
            // A decision may stay open over several turns while other seats answer. The trackers
            // describe the present turn, so only decisions made in it are compared with them.
            if (pending.turn != full.turn) continue;
            const int32_t seat = static_cast<int32_t>(pending.seat) - 1;
            if (pending.kind == DecisionKind::Draw) {
                // A waiting konger comes first; otherwise the search starts one seat after the
                // pivot and can come full circle to it. With pivot 2 and seat 3 out of play, k = 1
                // is skipped and k = 2 gives seat 0.
                int32_t expected = _konger;
                for (int32_t k = 1; expected < 0 && k <= 4; ++k)
                    if (active((_pivot + k) % 4)) expected = (_pivot + k) % 4;
                EXPECT_EQ(seat, expected) << "turn " << full.turn << ": the wrong seat draws";
                // The ponger acts without drawing, so the mark holds until somebody draws and must
                // then give way to the drawer.
                _ponger = -1;
            }
            if (pending.kind == DecisionKind::Act) {
                // A pong outranks the latest draw, which belongs to an earlier turn. Before the
                // first draw neither is set, and the dealer opens with the extra tile of the deal.
                const int32_t expected = _ponger >= 0 ? _ponger : _drawer >= 0 ? _drawer : static_cast<int32_t>(full.tableData->dealerPosition) - 1;
                EXPECT_EQ(seat, expected) << "turn " << full.turn << ": the wrong seat acts";
            }
            if (pending.kind == DecisionKind::Claim || pending.kind == DecisionKind::RobKong) {
                EXPECT_TRUE(active(seat));
                EXPECT_NE(pending.seat, full.onTurn) << "a seat claims its own tile";
            }
        }
    }

    // Checks one seat in three steps: the size of its hand, what its own snapshot reveals, and
    // whether each offered option is legal for the tiles it really holds. The hand is read from
    // the full snapshot, so hidden faces do not disturb the checks.
    void CheckSeat(MajTablePosition seat, const std::vector<MajBlock>& blocks, const MajGame& full,
                   const std::vector<PendingSeat>& pending) {
        const MJSeatState& state = (*full.tableData->seats)[static_cast<std::size_t>(seat) - 1];
        std::vector<int32_t> hand;
        std::map<int32_t, int32_t> meldTiles;
        for (const MajBlock& block : blocks) {
            if (block.owner != seat || block.mirror) continue;
            if (block.state == MajState::Hand) hand.push_back(block.id);
            // A ghost set aside is no meld of its own, so counting it would add three tiles too
            // many to the hand size.
            if ((block.state == MajState::Pong || block.state == MajState::Kong) && !IsGhost(block.id))
                ++meldTiles[block.id];
        }
        const int32_t melds = static_cast<int32_t>(meldTiles.size());
        // Every meld counts as three, because a kong's fourth tile is made up for by a replacement
        // draw. Seven tiles in hand with one pong and one kong give 7 + 3 * 2 = 13.
        const int32_t size = static_cast<int32_t>(hand.size()) + 3 * melds;
        // A tile in this state is counted neither in the hand nor in a meld, so its owner may come
        // out one lower, at 12.
        const bool mayKongHu = std::any_of(blocks.begin(), blocks.end(), [seat](const MajBlock& block) {
            return block.owner == seat && block.state == MajState::MayKongHu;
        });
        EXPECT_TRUE(size == 13 || size == 14 || (mayKongHu && size == 12)) << "seat " << ToString(seat) << " holds " << size;

        // What the seat sees: no wall tile and no concealed tile of another unopened hand.
        const MajGame own = _game.SnapshotFor(seat);
        EXPECT_EQ(own.turn, full.turn);
        for (const MajBlock& block : *own.tableData->majBlocks) {
            if (block.owner == MajTablePosition::Center) {
                EXPECT_EQ(block.id, -1);
                continue;
            }
            const bool shown = (*own.tableData->seats)[static_cast<std::size_t>(block.owner) - 1].blockVisible;
            const bool hidden = block.owner != seat && block.state == MajState::Hand && !shown;
            // Compared both ways: a concealed tile that shows its face fails, and so does an open
            // tile that is hidden.
            EXPECT_EQ(block.id == -1, hidden) << block.ToString();
        }

        const bool isPending = std::any_of(pending.begin(), pending.end(),
                                           [seat](const PendingSeat& p) { return p.seat == seat; });
        const auto options = own.options.value_or(std::vector<MajOption>{});
        if (!isPending) {
            EXPECT_TRUE(options.empty()) << ToString(seat) << " is offered options without a decision";
            return;
        }
        // Looks at all seats, not just this one: while any seat has to settle a shortage, nobody
        // is offered options.
        const bool charging = std::any_of(pending.begin(), pending.end(),
                                          [](const PendingSeat& p) { return p.kind == DecisionKind::Charging; });
        if (charging) {
            EXPECT_TRUE(options.empty());
            return;
        }
        EXPECT_FALSE(options.empty());
        // The enum value is one above the set number of SetOf, so a value of 3 means set 2. With
        // no lacking set, -1 matches no tile.
        const int32_t lacking = state.lacking == MJSeatState::Lack::None ? -1 : static_cast<int32_t>(state.lacking) - 1;
        // Ghosts are exempt: a ghost whose id lies in the lacking set does not force the seat to
        // discard it.
        const bool holdsLacking = lacking >= 0 && std::any_of(hand.begin(), hand.end(), [&](int32_t id) {
            return SetOf(id) == lacking && !IsGhost(id);
        });
        for (const MajOption& option : options) {
            EXPECT_EQ(option.turn, full.turn);
            EXPECT_NE(state.state, MJSeatState::State::Hu) << "a winner is offered " << option.ToString();
            switch (option.op) {
                case MajOperation::Discard:
                    ASSERT_TRUE(option.blocks && option.blocks->size() == 1);
                    EXPECT_EQ(option.blocks->front().owner, seat);
                    EXPECT_EQ(option.blocks->front().state, MajState::Hand);
                    // While tiles of the lacking set are in hand, nothing else may be offered as a
                    // discard.
                    if (holdsLacking) {
                        EXPECT_EQ(SetOf(option.blocks->front().id), lacking) << option.ToString();
                    }
                    break;
                case MajOperation::Pong:
                case MajOperation::Kong:
                    ASSERT_TRUE(option.blocks);
                    for (const MajBlock& block : *option.blocks) {
                        if (!IsGhost(block.id)) {
                            EXPECT_NE(SetOf(block.id), lacking) << option.ToString();
                        }
                    }
                    if (option.op == MajOperation::Kong) {
                        // A kong is followed by a replacement draw, so at least one tile must be
                        // left in the wall.
                        EXPECT_GT(WallLeft(blocks), 0);
                    }
                    break;
                case MajOperation::Win:
                case MajOperation::SelfDrawn:
                case MajOperation::KongFlower:
                case MajOperation::KongHu: {
                    ASSERT_TRUE(option.blocks && option.blocks->size() == 1);
                    // Rebuilds the hand from the tiles and asks the evaluator again, so an offered
                    // win is confirmed apart from the engine's own option list.
                    HandInput input;
                    input.concealed = hand;
                    input.lackingSet = lacking;
                    input.ghosts = _game.Rules().ghosts;
                    // In these two cases the winning tile still belongs to another seat and has to
                    // be added. For the self-drawn kinds it is already in the hand, and adding it
                    // would count it twice.
                    if (option.op == MajOperation::Win || option.op == MajOperation::KongHu)
                        input.concealed.push_back(option.blocks->front().id);
                    // An id counted four times is a kong; otherwise it is passed on as a pong.
                    for (const auto& [id, count] : meldTiles) input.melds.push_back(Meld{id, count == 4, false});
                    EXPECT_TRUE(HandEvaluator::IsWin(input)) << option.ToString();
                    break;
                }
                default: break;
            }
        }
    }

    bool IsGhost(int32_t id) const {
        const auto& ghosts = _game.Rules().ghosts;
        return std::find(ghosts.begin(), ghosts.end(), id) != ghosts.end();
    }

    static int32_t WallLeft(const std::vector<MajBlock>& blocks) {
        return static_cast<int32_t>(std::count_if(blocks.begin(), blocks.end(), [](const MajBlock& block) {
            return block.owner == MajTablePosition::Center;
        }));
    }

    const Game& _game;
    // The sum of all balances that must hold, raised only by top-ups.
    int64_t _total = 0;
    std::array<int64_t, 4> _last{};
    // What decides the next turn: the seat play goes on after, a konger about to draw its
    // replacement, a ponger about to act, the latest drawer.
    int32_t _pivot = -1, _konger = -1, _ponger = -1, _drawer = -1;
};

// What the bot games went through, to prove that they covered it.
struct Coverage {
    // Counts each bankruptcy decision answered, whether by reviving or by giving up.
    int32_t charges = 0;
    int32_t revives = 0;
    int32_t shownHands = 0;
    int32_t flowerKongs = 0;
};

// Plays a game to its end: bots answer, alternately through AutoPlay and through the snapshot path,
// now and then laying their hands open; seats that cannot pay revive or give up in turn.
// Returns the number of accepted calls.
int32_t PlayOut(Game& game, bool check, Coverage& coverage, int32_t limit = 3000) {
    // Created before the first call so that its baseline is the untouched game.
    InvariantChecker checker(game);
    std::array<int64_t, 4> start{}, toppedUp{};
    for (MajTablePosition seat : kSeats) start[static_cast<std::size_t>(seat) - 1] = game.Balance(seat);
    // Also chooses how each decision is answered: even steps use AutoPlay, odd ones the snapshot
    // path.
    int32_t steps = 0;
    bool revive = false;
    while (!game.IsOver() && steps < limit) {
        const auto pending = game.Pending();
        if (pending.empty()) {
            ADD_FAILURE() << "a running game waits for nobody";
            break;
        }
        // Refers into the local copy of the list, so the seat can still be read after the game has
        // moved on.
        const PendingSeat& next = pending.front();
        const int32_t before = game.Turn();
        SubmitResult result;
        int64_t added = 0;
        if (next.kind == DecisionKind::Charging) {
            // The flag starts false in every game and flips at each charge, so the first bankrupt
            // seat gives up and the second revives.
            if (revive) added = 1000;
            result = revive ? game.Revive(next.seat, 1000) : game.GiveUp(next.seat);
            toppedUp[static_cast<std::size_t>(next.seat) - 1] += added;
            coverage.revives += revive ? 1 : 0;
            revive = !revive;
            ++coverage.charges;
        } else if (steps % 2 == 0) {
            result = game.AutoPlay(next.seat);
        } else {
            const auto option = BotPolicy::Choose(game.SnapshotFor(next.seat));
            if (!option) {
                ADD_FAILURE() << "the bot found nothing to answer";
                break;
            }
            const auto offered = game.OptionsFor(next.seat);
            // Only odd steps get here, so the hand is laid open at steps 1, 15, 29 and so on,
            // provided the option is offered.
            const bool show = steps % 7 == 1 && std::any_of(offered.begin(), offered.end(), [](const MajOption& o) {
                                  return o.op == MajOperation::ShowBlock;
                              });
            coverage.shownHands += show ? 1 : 0;
            // The bot keeps its ghosts; now and then one is set aside as a flower kong instead.
            MajOption chosen = *option;
            // A kong naming a single tile is the flower kong; it replaces the bot's choice at odd
            // multiples of three, such as steps 3, 9 and 15.
            const auto flower = std::find_if(offered.begin(), offered.end(), [](const MajOption& o) {
                return o.op == MajOperation::Kong && o.blocks && o.blocks->size() == 1;
            });
            if (flower != offered.end() && steps % 3 == 0) {
                chosen = *flower;
                ++coverage.flowerKongs;
            }
            result = game.Submit(next.seat, chosen, show);
        }
        EXPECT_TRUE(result.accepted) << result.reason;
        // Every accepted call moves the game by exactly one turn, which is what lets the checker
        // match tiles and bills to the latest step.
        EXPECT_EQ(game.Turn(), before + 1);
        ++steps;
        if (check) {
            checker.Check(added);
            // Later checks would compare against a baseline that was never brought up to date, so
            // the game is abandoned.
            if (::testing::Test::HasFatalFailure()) break;
        }
    }
    // There is no result to check if the loop stopped at the step limit or on a failure.
    if (check && game.IsOver()) checker.CheckResult(start, toppedUp);
    return steps;
}

// The season variants the bot games run under: the defaults, then each setting changed.
struct RulesVariant {
    const char* name;
    SeasonRules rules;
};

std::vector<RulesVariant> Variants() {
    std::vector<RulesVariant> variants;
    // Each variant starts from fresh default rules, so a change made for one never reaches the
    // next.
    const auto add = [&variants](const char* name, auto change) {
        SeasonRules rules;
        change(rules);
        variants.push_back({name, rules});
    };
    add("defaults", [](SeasonRules&) {});
    add("no exchange", [](SeasonRules& r) { r.exchangeThree = false; });
    add("kong on a discard pays 1B", [](SeasonRules& r) { r.discardKongPay = SeasonRules::DiscardKongPay::OneBase; });
    add("self-draw adds 1B", [](SeasonRules& r) { r.selfDrawBonus = SeasonRules::SelfDrawBonus::OneBase; });
    add("cap 3", [](SeasonRules& r) { r.fanCap = 3; });
    add("cap 6", [](SeasonRules& r) { r.fanCap = 6; });
    add("no showing the hand", [](SeasonRules& r) { r.showHand = false; });
    add("shown hands count x3", [](SeasonRules& r) { r.showHandMultiplier = 3; });
    add("two ghosts", [](SeasonRules& r) { r.ghosts = {0x25, 0x01}; });
    // Switches off both extras in a single variant.
    add("no last-tile or golden-single extras", [](SeasonRules& r) { r.lastTileExtra = r.goldenSingleWait = false; });
    return variants;
}

TEST(Game, EverySeededGameKeepsItsInvariantsAndEndsUnderEverySetting) {
    const auto variants = Variants();
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        // Ten variants over 60 seeds give each one six games. The dealer follows seed % 4, so the
        // second variant, with seeds 1, 11, 21 and so on, alternates between South and North.
        const RulesVariant& variant = variants[seed % variants.size()];
        Game game(variant.rules, seed, kSeats[seed % 4], kRich);
        Coverage coverage;
        PlayOut(game, true, coverage);
        ASSERT_TRUE(game.IsOver()) << "seed " << seed << ", " << variant.name;
        ASSERT_TRUE(game.Result());
        // EXPECT failures do not end the loop by themselves; this stops at the first bad game and
        // names the seed that replays it.
        if (HasFailure()) FAIL() << "seed " << seed << ", " << variant.name;
    }
}

TEST(Game, GamesWithGhostsShownHandsAndPoorSeatsKeepTheirInvariants) {
    // Shared by all games of the loop, because no single game is required to show every event.
    Coverage coverage;
    for (uint64_t seed = 100; seed < 124; ++seed) {
        SeasonRules rules;
        // Even seeds play with one ghost, odd seeds with four.
        rules.ghosts = seed % 2 == 0 ? std::vector<int32_t>{0x25} : std::vector<int32_t>{0x25, 0x13, 0x07, 0x29};
        rules.baseScore = 5;
        // Balances are in seat order from East. At a base score of 5, West's 6 covers one base and
        // leaves 1, so shortages come quickly.
        Game game(rules, seed, MajTablePosition::South, {12, 400, 6, 25});
        PlayOut(game, true, coverage);
        ASSERT_TRUE(game.IsOver()) << "seed " << seed;
        if (HasFailure()) FAIL() << "seed " << seed;
    }
    // Poor seats do run out and both ways out of a bankruptcy were taken; hands were laid open and
    // ghosts set aside.
    EXPECT_GE(coverage.charges, 2);
    // Needs two charges within one game, since the first charge of each game is answered by giving
    // up.
    EXPECT_GE(coverage.revives, 1);
    EXPECT_GT(coverage.shownHands, 0);
    EXPECT_GT(coverage.flowerKongs, 0);
}

TEST(Game, TheSameSeedGivesTheSameGame) {
    SeasonRules rules;
    Game first(rules, 4242, MajTablePosition::West, kRich);
    Game second(rules, 4242, MajTablePosition::West, kRich);
    while (!first.IsOver()) {
        // Compared before every move, so a difference is reported at the turn where it first
        // shows.
        ASSERT_EQ(first.FullSnapshot(MajTablePosition::East), second.FullSnapshot(MajTablePosition::East));
        const auto seat = first.Pending().front().seat;
        first.AutoPlay(seat);
        // Both games are moved by the seat that the first one waits for, which is the same seat as
        // long as the snapshots agree.
        second.AutoPlay(seat);
    }
    EXPECT_TRUE(second.IsOver());
    EXPECT_EQ(first.Result()->seats[0].settle, second.Result()->seats[0].settle);
    Game other(rules, 4243, MajTablePosition::West, kRich);
    // Only the tiles are compared, both games standing at their opening deal. The temporary game
    // lives until the end of this statement, long enough for the comparison.
    EXPECT_NE(other.FullSnapshot(MajTablePosition::East).tableData->majBlocks,
              Game(rules, 4242, MajTablePosition::West, kRich).FullSnapshot(MajTablePosition::East).tableData->majBlocks);
}

TEST(Game, DealsFourteenToTheDealerAndOffersTheExchange) {
    Game game(SeasonRules{}, 7, MajTablePosition::South, kRich);
    EXPECT_EQ(game.Turn(), 1);
    const MajGame snapshot = game.SnapshotFor(MajTablePosition::South);
    std::map<MajTablePosition, int32_t> held;
    for (const MajBlock& block : *snapshot.tableData->majBlocks) {
        if (block.owner == MajTablePosition::Center) continue;
        // The owner of a tile stays visible even when its face is hidden, so South's snapshot is
        // enough to count East's hand.
        ++held[block.owner];
        EXPECT_EQ(block.lastOwner, MajTablePosition::Center);
        EXPECT_EQ(block.state, MajState::Hand);
        EXPECT_EQ(block.turn, 1);
    }
    EXPECT_EQ(held[MajTablePosition::South], 14);
    EXPECT_EQ(held[MajTablePosition::East], 13);
    EXPECT_EQ(snapshot.tableData->dealerPosition, MajTablePosition::South);
    ASSERT_TRUE(snapshot.options);
    ASSERT_GT(snapshot.options->size(), 1u);
    const MajOption& exchange = snapshot.options->front();
    EXPECT_EQ(exchange.op, MajOperation::Exchange);
    ASSERT_EQ(exchange.blocks->size(), 3u);
    // The three tiles proposed for the exchange must all come from one set.
    for (const MajBlock& block : *exchange.blocks) EXPECT_EQ(SetOf(block.id), SetOf(exchange.blocks->front().id));
    EXPECT_EQ(snapshot.timeout, SeasonRules{}.exchangeSeconds);
    for (const MJSeatState& state : *snapshot.tableData->seats) EXPECT_EQ(state.state, MJSeatState::State::Exchanging);
    EXPECT_FALSE(snapshot.winState);
}

TEST(Game, RefusesAnythingItDidNotOffer) {
    Game game(SeasonRules{}, 9, MajTablePosition::East, kRich);
    const MajOption offered = game.OptionsFor(MajTablePosition::East).front();

    // Each variant below spoils a single part of a valid option, so a refusal shows that this part
    // is checked by itself.
    MajOption wrongOp = offered;
    wrongOp.op = MajOperation::Lacking;
    // The remainder keeps the index among the real tiles: 107 becomes 0. It is a plausible tile,
    // only not the one offered.
    MajOption wrongTile = offered;
    (*wrongTile.blocks)[0].index = ((*wrongTile.blocks)[0].index + 1) % 108;
    // Flips the lowest bit of the id, so the index still names the offered tile but the face no
    // longer fits it.
    MajOption wrongFace = offered;
    (*wrongFace.blocks)[0].id ^= 1;
    MajOption stale = offered;
    stale.turn = 0;
    MajOption missing = offered;
    missing.blocks.reset();
    for (const MajOption& option : {wrongOp, wrongTile, wrongFace, stale, missing}) {
        const SubmitResult result = game.Submit(MajTablePosition::East, option);
        EXPECT_FALSE(result.accepted) << option.ToString();
        EXPECT_FALSE(result.reason.empty());
        // A refused answer must not use up a turn.
        EXPECT_EQ(game.Turn(), 1);
    }
    // The centre is not a seat that can answer, and a revive is refused while no seat is being
    // charged.
    EXPECT_FALSE(game.Submit(MajTablePosition::Center, offered).accepted);
    EXPECT_FALSE(game.Revive(MajTablePosition::East, 5).accepted);

    // Accepted once; the same answer again is refused, and the seat's options are gone.
    EXPECT_TRUE(game.Submit(MajTablePosition::East, offered).accepted);
    EXPECT_EQ(game.Turn(), 2);
    EXPECT_FALSE(game.Submit(MajTablePosition::East, offered).accepted);
    EXPECT_TRUE(game.OptionsFor(MajTablePosition::East).empty());
    // Another seat's option from the first turn is still good: its decision has not changed.
    const MajOption south = game.OptionsFor(MajTablePosition::South).front();
    MajOption southFirst = south;
    southFirst.turn = 1;
    EXPECT_TRUE(game.Submit(MajTablePosition::South, southFirst).accepted);
    // West is still waiting for its own answer, but the tiles named here are the ones offered to
    // East.
    EXPECT_FALSE(game.Submit(MajTablePosition::West, offered).accepted);
}

TEST(Game, TurnsGrowByOneAndTheSeatOnTurnIsNamed) {
    Game game(SeasonRules{}, 31, MajTablePosition::East, kRich);
    int32_t last = game.Turn();
    while (!game.IsOver()) {
        // Taken before the move, because the decision just answered is needed afterwards to tell
        // whether it was a draw.
        const auto pending = game.Pending();
        game.AutoPlay(pending.front().seat);
        const MajGame snapshot = game.SnapshotFor(MajTablePosition::North);
        EXPECT_EQ(snapshot.turn, last + 1);
        last = snapshot.turn;
        for (const MajBlock& block : *snapshot.tableData->majBlocks) EXPECT_LE(block.turn, snapshot.turn);
        if (pending.front().kind == DecisionKind::Draw) {
            EXPECT_EQ(snapshot.onTurn, pending.front().seat);
        }
    }
    const GameResult result = *game.Result();
    ASSERT_EQ(result.seats.size(), 4u);
    int64_t settle = 0;
    for (const SeatResult& seat : result.seats) {
        settle += seat.settle;
        EXPECT_EQ(seat.settle, seat.gain - seat.loss);
        EXPECT_EQ(seat.victory, seat.wins > 0);
        if (seat.wins > 0) {
            EXPECT_GT(seat.maxFan, 0);
            EXPECT_FALSE(seat.maxCombos.empty());
            // The rate doubles with each fan beyond the first: 1 fan gives 1, 3 fans give 4.
            EXPECT_EQ(seat.maxRate, int64_t{1} << (seat.maxFan - 1));
        }
    }
    EXPECT_EQ(settle, 0);
    EXPECT_TRUE(game.Pending().empty());
    // Once the game is over nobody is waited for, and a further call is refused.
    EXPECT_FALSE(game.AutoPlay(MajTablePosition::East).accepted);
}

TEST(Game, RejectsRulesOutOfRange) {
    SeasonRules cap;
    // One above the highest cap that the variants play with.
    cap.fanCap = 7;
    SeasonRules ghost;
    // The high nibble gives set 3, while the tiles in play use sets 0 to 2.
    ghost.ghosts = {0x31};
    SeasonRules base;
    base.baseScore = 0;
    // Each of the three breaks one setting and leaves the others at their defaults, so the
    // constructor has to catch each by itself.
    for (const SeasonRules& rules : {cap, ghost, base})
        EXPECT_THROW(Game(rules, 1, MajTablePosition::East, kRich), std::invalid_argument);
    EXPECT_THROW(Game(SeasonRules{}, 1, MajTablePosition::Center, kRich), std::invalid_argument);
}

}  // namespace
}  // namespace scmj::rules
