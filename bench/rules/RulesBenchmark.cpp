// Speed of the referee: the hand evaluator per hand, and whole bot games per game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <vector>

#include "model/hand/StrongPlayer.h"
#include "rules/BotPolicy.h"
#include "rules/Game.h"
#include "rules/detail/GameState.h"
#include "model/hand/HandEvaluator.h"
#include "rules/detail/GameAudit.h"

namespace {

using scmj::MajTablePosition;
using namespace scmj::rules;

// One prepared input for BM_HandEvaluator. The flag picks the evaluator call, so it has to agree
// with the number of concealed tiles.
struct EvaluatorCase {
    HandInput hand;
    bool waits = false;  // a 13-tile hand: list its waits; otherwise evaluate the 14 tiles
};

// Turns a kind from 0 to 26 (nine per suit) into a tile id with the suit in the high four bits and
// the rank from 1 to 9 in the low four. Kind 22 gives 2 * 16 + 4 + 1 = 37, which is 0x25; kind 11
// gives 0x13.
int32_t IdOf(int32_t kind) { return (kind / 9) * 16 + kind % 9 + 1; }

// Hands of two suits as players hold them after choosing the lacking one: complete hands built from
// random melds, ready hands (one tile taken out of those), and random draws from the wall.
std::vector<EvaluatorCase> MakeCases() {
    // The fixed seed makes each call build the same hands, so repeated runs of the benchmark
    // measure equal work. Any added or removed draw below changes all the hands after it.
    std::mt19937_64 random(20260101);
    std::vector<EvaluatorCase> cases;
    while (cases.size() < 384) {
        const int32_t lacking = static_cast<int32_t>(random() % 3);
        std::vector<int32_t> kinds;
        // Leaves the 18 kinds of the two suits that are not lacking.
        for (int32_t k = 0; k < 27; ++k)
            if (k / 9 != lacking) kinds.push_back(k);
        std::array<int32_t, 27> used{};
        std::vector<int32_t> tiles;
        // Adds one tile unless four of its kind are already in the hand. The melds ignore the
        // result: a refused tile leaves the hand short, and the size check further down throws
        // that hand away.
        const auto take = [&](int32_t kind) {
            if (used[static_cast<std::size_t>(kind)] >= 4) return false;
            ++used[static_cast<std::size_t>(kind)];
            tiles.push_back(IdOf(kind));
            return true;
        };
        // The shapes rotate with the number of finished cases: 0 is a complete hand, 1 a ready
        // hand, 2 a random draw, 128 of each in the end. A rejected hand does not advance the
        // count, so the same shape is tried again with new draws.
        const int32_t shape = static_cast<int32_t>(cases.size() % 3);
        if (shape == 2) {
            while (tiles.size() < 14) take(kinds[random() % kinds.size()]);
        } else {
            for (int32_t meld = 0; meld < 4; ++meld) {
                const int32_t kind = kinds[random() % kinds.size()];
                // A run may start at rank index 6 at most (6, 7, 8); from 7 on, kind + 2 would
                // fall into the next suit. Those kinds become triplets whatever the coin says.
                if (random() % 2 == 0 && kind % 9 <= 6) {
                    take(kind), take(kind + 1), take(kind + 2);
                } else {
                    take(kind), take(kind), take(kind);
                }
            }
            const int32_t pair = kinds[random() % kinds.size()];
            take(pair), take(pair);
        }
        // Only the built shapes can fail here, for example when two triplets of the same kind ask
        // for six copies. The random draw repeats until it has 14.
        if (tiles.size() != 14) continue;
        EvaluatorCase c;
        c.hand.lackingSet = lacking;
        c.hand.concealed = tiles;
        if (shape == 1) {
            // Taking any one tile out of a complete hand leaves 13 tiles that wait at least for
            // the removed one.
            c.hand.concealed.erase(c.hand.concealed.begin() + static_cast<std::ptrdiff_t>(random() % 14));
            c.waits = true;
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

// The hands are made before the timed loop, which then cycles through them in order, so the time
// per iteration is an average over the three shapes.
void BM_HandEvaluator(benchmark::State& state) {
    const std::vector<EvaluatorCase> cases = MakeCases();
    std::size_t next = 0;
    // Adds up the number of waits of 13-tile hands and one for each winning 14-tile hand. Reported
    // per iteration, it shows whether a change to the evaluator altered its answers along with its
    // speed.
    int64_t wins = 0;
    for (auto _ : state) {
        const EvaluatorCase& c = cases[next];
        next = next + 1 == cases.size() ? 0 : next + 1;
        if (c.waits) {
            const auto waits = HandEvaluator::Waits(c.hand);
            wins += static_cast<int64_t>(waits.size());
            benchmark::DoNotOptimize(waits.data());
        } else {
            const FanResult result = HandEvaluator::Evaluate(c.hand);
            wins += result.win ? 1 : 0;
            benchmark::DoNotOptimize(result.fan);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["wins_and_waits"] = benchmark::Counter(static_cast<double>(wins), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HandEvaluator);

// What every benchmarked game must satisfy at its end; a broken game stops the run. `money` is the
// seats' funds at the start plus what revives brought in.
void CheckGame(const Game& game, int32_t steps, int64_t money) {
    // Has to come first, because the result is dereferenced below.
    if (!game.IsOver() || !game.Result()) throw std::runtime_error("a game did not end");
    // The turn starts at 1 and each accepted answer adds one, so a game of 80 answers must end at
    // turn 81.
    if (game.Turn() != steps + 1) throw std::runtime_error("a call did not add exactly one turn");
    if (const std::string fault = detail::AuditTiles(detail::StateOf(game)); !fault.empty()) throw std::runtime_error(fault);
    int64_t total = 0, settle = 0;
    const GameResult result = *game.Result();
    for (const SeatResult& seat : result.seats) {
        total += seat.balance;
        settle += seat.settle;
    }
    // Settlements only move money between seats, so they cancel out to zero and the final balances
    // add up to what was put in.
    if (total != money || settle != 0) throw std::runtime_error("money was made or lost");
}

// The baseline: dealing a game and answering its first decision, without playing it.
void BM_GameDeal(benchmark::State& state) {
    // Each iteration deals from a new seed, so the time covers many different walls.
    uint64_t seed = 1;
    for (auto _ : state) {
        Game game(SeasonRules{}, seed++, MajTablePosition::East, {1'000'000, 1'000'000, 1'000'000, 1'000'000});
        benchmark::DoNotOptimize(game.AutoPlay(MajTablePosition::East).turn);
    }
}
BENCHMARK(BM_GameDeal);

void BM_BotGames(benchmark::State& state) {
    uint64_t seed = 1;
    const std::array<int64_t, 4> balances{1'000'000, 1'000'000, 1'000'000, 1'000'000};
    for (auto _ : state) {
        Game game(SeasonRules{}, seed++, MajTablePosition::East, balances);
        int32_t steps = 0;
        while (!game.IsOver()) {
            // Several seats may be pending at once. Only the first is answered, and the list is
            // fetched again since each answer can change who is asked next.
            const auto pending = game.Pending();
            if (!game.AutoPlay(pending.front().seat).accepted) throw std::runtime_error("a bot answer was refused");
            ++steps;
        }
        // Runs inside the timed loop, so the checks are part of the time per game. With no
        // revives, the money is still the four starting millions.
        CheckGame(game, steps, 4'000'000);
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotGames)->Unit(benchmark::kMicrosecond);

// Games with two ghosts, poor seats that go bankrupt (revived and given up in turn) and East laying
// its hand open whenever it may.
void BM_BotGamesGhostsBankruptciesShownHands(benchmark::State& state) {
    uint64_t seed = 1;
    SeasonRules rules;
    rules.ghosts = {0x25, 0x13};
    rules.baseScore = 5;
    const std::array<int64_t, 4> balances{10, 100, 5, 15};
    int64_t bankruptcies = 0, shown = 0;
    for (auto _ : state) {
        Game game(rules, seed++, MajTablePosition::East, balances);
        int32_t steps = 0;
        // The sum of the starting balances, 10 + 100 + 5 + 15. It must follow any change to them,
        // or CheckGame throws.
        int64_t money = 130;
        bool revive = true;
        while (!game.IsOver()) {
            const PendingSeat next = game.Pending().front();
            SubmitResult result;
            if (next.kind == DecisionKind::Charging) {
                // Each game starts with a revive and then alternates. After one revive the
                // expected total is 230; giving up leaves it as it is.
                result = revive ? game.Revive(next.seat, 100) : game.GiveUp(next.seat);
                money += revive ? 100 : 0;
                revive = !revive;
                // Counts every charging decision, whether the seat is revived or given up.
                ++bankruptcies;
            } else if (next.kind == DecisionKind::Act && next.seat == MajTablePosition::East) {
                const auto options = game.OptionsFor(next.seat);
                const auto show = std::find_if(options.begin(), options.end(),
                                               [](const scmj::MajOption& o) { return o.op == scmj::MajOperation::ShowBlock; });
                // Showing is taken as soon as it is offered; otherwise East plays like the other
                // seats.
                result = show != options.end() ? game.Submit(next.seat, *show) : game.AutoPlay(next.seat);
                shown += show != options.end() ? 1 : 0;
            } else {
                result = game.AutoPlay(next.seat);
            }
            if (!result.accepted) throw std::runtime_error("an answer was refused: " + result.reason);
            ++steps;
        }
        CheckGame(game, steps, money);
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bankruptcies_per_game"] = benchmark::Counter(static_cast<double>(bankruptcies), benchmark::Counter::kAvgIterations);
    state.counters["shown_hands_per_game"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BotGamesGhostsBankruptciesShownHands)->Unit(benchmark::kMicrosecond);

// One decision of each computer player on the same seat views, taken from strong games wherever
// a seat had more than one option: today's simple player is the baseline of the strong one.
const std::vector<SeatView>& DecisionViews() {
    // Built once, on the first call, and kept for the life of the process, so both players are
    // measured on identical views and the games are not replayed for each run.
    static const std::vector<SeatView> views = [] {
        std::vector<SeatView> collected;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Game game(SeasonRules{}, seed, MajTablePosition::East, {1'000'000, 1'000'000, 1'000'000, 1'000'000});
            while (!game.IsOver()) {
                const PendingSeat next = game.Pending().front();
                SeatView view;
                // Seats are numbered from 1 and the state's index from 0. The view has to be built
                // before AutoPlay, which moves the game past this decision.
                detail::StateOf(game).BuildView(static_cast<std::size_t>(next.seat) - 1, view);
                if (view.options.size() > 1) collected.push_back(view);
                if (!game.AutoPlay(next.seat, SeasonRules::Computer::Strong).accepted) throw std::runtime_error("refused");
            }
        }
        return collected;
    }();
    return views;
}

// The player is a template argument, so each one gets its own instance of the same loop.
template <int32_t (*Choose)(const SeatView&)>
void BM_Decision(benchmark::State& state) {
    // Fetched before the timed loop, which keeps the playing of the 40 games out of the
    // measurement.
    const auto& views = DecisionViews();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Choose(views[next]));
        next = next + 1 == views.size() ? 0 : next + 1;
    }
    state.counters["views"] = static_cast<double>(views.size());
}
BENCHMARK(BM_Decision<BotPolicy::ChooseIndex>)->Name("BM_DecisionBasic")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decision<StrongPlayer::ChooseIndex>)->Name("BM_DecisionStrong")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
