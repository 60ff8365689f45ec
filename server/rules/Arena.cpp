/*
 * Plays whole games between computer policies and turns the final balances into statistics.
 * RunArena seats the policies, creates a Game, answers its pending seats one at a time until it is
 * over, and books each seat's balance change under the seat's policy. A policy's position in
 * `present` is its slot in the running sums and win counts, which become estimates after the last
 * game. A stalled, overlong or refused game throws, and the results gathered so far are lost with
 * it.
 */
#include "rules/Arena.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "rules/Game.h"

namespace scmj::rules {
namespace {

constexpr std::array<MajTablePosition, 4> kSeats{MajTablePosition::East, MajTablePosition::South,
                                                 MajTablePosition::West, MajTablePosition::North};
// Funds no hand can exhaust, so that every game is decided by play alone.
constexpr int64_t kFunds = int64_t{1} << 40;
// Far more answers than any hand takes.
constexpr int32_t kMostSteps = 20000;

// Running sums of one sample series.
struct Series {
    int64_t count = 0;
    double sum = 0;
    double squares = 0;

    void Add(double value) {
        ++count;
        sum += value;
        squares += value * value;
    }

    // The variance is the sample variance, (squares - sum * mean) / (count - 1). For the samples 1
    // and 3: sum 4, squares 10, mean 2, variance (10 - 8) / 1 = 2, half width 1.96 * sqrt(2 / 2) =
    // 1.96, so the interval runs from 0.04 to 3.96. Without samples every figure stays 0.
    ArenaEstimate Estimate() const {
        ArenaEstimate estimate;
        estimate.samples = count;
        if (count == 0) return estimate;
        estimate.mean = sum / static_cast<double>(count);
        // Rounding can push the difference slightly below zero, which would make the square root
        // NaN. A single sample gets variance 0, so its interval shrinks to the mean.
        const double variance =
            count > 1 ? std::max(0.0, (squares - sum * estimate.mean) / static_cast<double>(count - 1)) : 0.0;
        const double half = 1.96 * std::sqrt(variance / static_cast<double>(count));
        estimate.low = estimate.mean - half;
        estimate.high = estimate.mean + half;
        return estimate;
    }
};

SubmitResult Decide(Game& game, MajTablePosition seat, ArenaPolicy policy, std::mt19937_64& random) {
    switch (policy) {
        case ArenaPolicy::Basic: return game.AutoPlay(seat, SeasonRules::Computer::Basic);
        case ArenaPolicy::Strong: return game.AutoPlay(seat, SeasonRules::Computer::Strong);
        case ArenaPolicy::Random: break;
    }
    std::vector<MajOption> options = game.OptionsFor(seat);
    // A random player never picks ShowBlock. If nothing else is offered, the basic player answers
    // below, which also keeps the modulo from dividing by zero.
    std::erase_if(options, [](const MajOption& option) { return option.op == MajOperation::ShowBlock; });
    if (options.empty()) return game.AutoPlay(seat, SeasonRules::Computer::Basic);
    // The standard fixes the output of mt19937_64 but not that of its distributions, so a plain
    // modulo picks alike with every standard library; its bias over a short list is negligible.
    return game.Submit(seat, options[static_cast<std::size_t>(random() % options.size())]);
}

}  // namespace

// Names are compared through NameOf, so the two directions agree; a new policy has to be added to
// this list as well as to NameOf.
std::optional<ArenaPolicy> ArenaPolicyNamed(std::string_view name) {
    for (ArenaPolicy policy : {ArenaPolicy::Basic, ArenaPolicy::Strong, ArenaPolicy::Random})
        if (name == NameOf(policy)) return policy;
    return std::nullopt;
}

const char* NameOf(ArenaPolicy policy) {
    switch (policy) {
        case ArenaPolicy::Basic: return "basic";
        case ArenaPolicy::Strong: return "strong";
        case ArenaPolicy::Random: return "random";
    }
    return "?";
}

ArenaResult RunArena(const ArenaOptions& options) {
    if (options.games < 1) throw std::invalid_argument("an arena plays at least one game");
    ArenaResult result;
    result.games = options.games;
    std::vector<ArenaPolicy> present;
    for (ArenaPolicy policy : options.seats)
        if (std::find(present.begin(), present.end(), policy) == present.end()) present.push_back(policy);
    const auto has = [&present](ArenaPolicy policy) { return std::find(present.begin(), present.end(), policy) != present.end(); };
    // Strong comes first here even if basic has the earlier seat, so a positive difference favours
    // strong. With a single policy at the table both stay empty and no difference is sampled.
    if (has(ArenaPolicy::Strong) && has(ArenaPolicy::Basic)) {
        result.first = ArenaPolicy::Strong;
        result.second = ArenaPolicy::Basic;
    } else if (present.size() >= 2) {
        result.first = present[0];
        result.second = present[1];
    }
    std::vector<Series> money(present.size());
    std::vector<int64_t> wins(present.size(), 0);
    Series difference;
    // The xor keeps this seed apart from that of game 0, which is options.seed itself.
    std::mt19937_64 random(options.seed ^ 0x9e3779b97f4a7c15ull);
    const auto slotOf = [&present](ArenaPolicy policy) {
        return static_cast<std::size_t>(std::find(present.begin(), present.end(), policy) - present.begin());
    };
    for (int32_t g = 0; g < options.games; ++g) {
        std::array<ArenaPolicy, 4> at{};
        // In game 1, seat 0 gets seats[3] and seat 1 gets seats[0]. Adding 4 first keeps the
        // unsigned subtraction from wrapping. Places are shared evenly only when the number of
        // games is a multiple of four.
        for (std::size_t s = 0; s < 4; ++s) at[s] = options.seats[(s + 4 - static_cast<std::size_t>(g % 4)) % 4];
        Game game(options.rules, options.seed + static_cast<uint64_t>(g) * 0x2545f4914f6cdd1dull, MajTablePosition::East,
                  {kFunds, kFunds, kFunds, kFunds});
        for (int32_t steps = 0; !game.IsOver(); ++steps) {
            if (steps > kMostSteps) throw std::invalid_argument("an arena game did not end");
            // Asked again after each answer, because an answer can change who has to act.
            const std::vector<PendingSeat> pending = game.Pending();
            if (pending.empty()) throw std::invalid_argument("an arena game waits for nobody");
            const PendingSeat& next = pending.front();
            // Seat values count from 1, `at` from 0.
            const ArenaPolicy policy = at[static_cast<std::size_t>(next.seat) - 1];
            // Charging decisions are given up whatever the policy, so no policy gains or loses by
            // how it would handle them.
            const SubmitResult answer =
                next.kind == DecisionKind::Charging ? game.GiveUp(next.seat) : Decide(game, next.seat, policy, random);
            if (!answer.accepted) throw std::invalid_argument("an arena answer was refused: " + answer.reason);
        }
        const GameResult end = *game.Result();
        std::array<double, 3> sums{}, seats{};
        for (std::size_t s = 0; s < 4; ++s) {
            const std::size_t slot = slotOf(at[s]);
            const auto change = static_cast<double>(game.Balance(kSeats[s]) - kFunds) / static_cast<double>(options.rules.baseScore);
            // One sample per seat, not per game: in 1000 games of one strong seat against three
            // basic ones, strong gets 1000 samples and basic 3000.
            money[slot].Add(change);
            if (end.seats[s].victory) ++wins[slot];
            for (std::size_t k = 0; k < 2; ++k)
                if (result.first && at[s] == (k == 0 ? *result.first : *result.second)) {
                    sums[k] += change;
                    seats[k] += 1;
                }
        }
        // Averaging per seat makes unequal numbers comparable: strong at +6 against three basics
        // at -2 each gives 6 - (-6 / 3) = 8. It is one sample per game, since results within a
        // game depend on each other. Both policies sit in every game, so neither divisor is 0.
        if (result.first) difference.Add(sums[0] / seats[0] - sums[1] / seats[1]);
    }
    for (std::size_t slot = 0; slot < present.size(); ++slot) {
        ArenaPolicyResult policy;
        policy.policy = present[slot];
        policy.result = money[slot].Estimate();
        // The divisor is the number of seat-games and at least 1, because every policy in
        // `present` has a seat in each game.
        policy.winRate = static_cast<double>(wins[slot]) / static_cast<double>(money[slot].count);
        result.policies.push_back(policy);
    }
    result.difference = difference.Estimate();
    return result;
}

}  // namespace scmj::rules
