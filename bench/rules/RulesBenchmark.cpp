// Speed of the referee: the hand evaluator per hand, and whole bot games per game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <vector>

#include "rules/Game.h"
#include "rules/HandEvaluator.h"

namespace {

using scmj::MajTablePosition;
using namespace scmj::rules;

struct EvaluatorCase {
    HandInput hand;
    bool waits = false;  // a 13-tile hand: list its waits; otherwise evaluate the 14 tiles
};

int32_t IdOf(int32_t kind) { return (kind / 9) * 16 + kind % 9 + 1; }

// Hands of two suits as players hold them after choosing the lacking one: complete hands built from
// random melds, ready hands (one tile taken out of those), and random draws from the wall.
std::vector<EvaluatorCase> MakeCases() {
    std::mt19937_64 random(20260101);
    std::vector<EvaluatorCase> cases;
    while (cases.size() < 384) {
        const int32_t lacking = static_cast<int32_t>(random() % 3);
        std::vector<int32_t> kinds;
        for (int32_t k = 0; k < 27; ++k)
            if (k / 9 != lacking) kinds.push_back(k);
        std::array<int32_t, 27> used{};
        std::vector<int32_t> tiles;
        const auto take = [&](int32_t kind) {
            if (used[static_cast<std::size_t>(kind)] >= 4) return false;
            ++used[static_cast<std::size_t>(kind)];
            tiles.push_back(IdOf(kind));
            return true;
        };
        const int32_t shape = static_cast<int32_t>(cases.size() % 3);
        if (shape == 2) {
            while (tiles.size() < 14) take(kinds[random() % kinds.size()]);
        } else {
            for (int32_t meld = 0; meld < 4; ++meld) {
                const int32_t kind = kinds[random() % kinds.size()];
                if (random() % 2 == 0 && kind % 9 <= 6) {
                    take(kind), take(kind + 1), take(kind + 2);
                } else {
                    take(kind), take(kind), take(kind);
                }
            }
            const int32_t pair = kinds[random() % kinds.size()];
            take(pair), take(pair);
        }
        if (tiles.size() != 14) continue;
        EvaluatorCase c;
        c.hand.lackingSet = lacking;
        c.hand.concealed = tiles;
        if (shape == 1) {
            c.hand.concealed.erase(c.hand.concealed.begin() + static_cast<std::ptrdiff_t>(random() % 14));
            c.waits = true;
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

void BM_HandEvaluator(benchmark::State& state) {
    const std::vector<EvaluatorCase> cases = MakeCases();
    std::size_t next = 0;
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

// What every benchmarked game must satisfy at its end; a broken game stops the run.
void CheckGame(const Game& game, int32_t steps, int64_t money) {
    if (!game.IsOver() || !game.Result()) throw std::runtime_error("a game did not end");
    if (game.Turn() != steps + 1) throw std::runtime_error("a call did not add exactly one turn");
    const scmj::MajGame end = game.FullSnapshot(MajTablePosition::East);
    std::array<int32_t, 64> copies{};
    int32_t real = 0;
    for (const scmj::MajBlock& block : *end.tableData->majBlocks) {
        if (block.mirror) continue;
        ++real;
        ++copies[static_cast<std::size_t>(block.id & 63)];
    }
    if (real != 108) throw std::runtime_error("a tile went missing");
    for (int32_t kind = 0; kind < 27; ++kind)
        if (copies[static_cast<std::size_t>(IdOf(kind))] != 4) throw std::runtime_error("a tile id is not there four times");
    int64_t total = 0, settle = 0;
    const GameResult result = *game.Result();
    for (const SeatResult& seat : result.seats) {
        total += seat.balance;
        settle += seat.settle;
    }
    if (total != money || settle != 0) throw std::runtime_error("money was made or lost");
}

// The baseline: dealing a game and answering its first decision, without playing it.
void BM_GameDeal(benchmark::State& state) {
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
            const auto pending = game.Pending();
            if (!game.AutoPlay(pending.front().seat).accepted) throw std::runtime_error("a bot answer was refused");
            ++steps;
        }
        CheckGame(game, steps, 4'000'000);
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotGames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
