/*
 * Plays short arena runs between bot policies and checks the bookkeeping of the result: samples
 * per policy, the range around each mean, win rates, the comparison of two policies and
 * repeatability. It does not judge which policy plays better.
 */
#include "rules/Arena.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace scmj::rules {
namespace {

TEST(Arena, EveryPolicySitsAtEverySeatAndTheMoneyOnlyMoves) {
    ArenaOptions options;
    options.games = 12;
    // Basic holds two seats, so four seats yield three policies, and 12 games give it 24 samples
    // where the others have 12.
    options.seats = {ArenaPolicy::Random, ArenaPolicy::Strong, ArenaPolicy::Basic, ArenaPolicy::Basic};
    const ArenaResult result = RunArena(options);
    ASSERT_EQ(result.policies.size(), 3u);
    EXPECT_EQ(result.policies[0].policy, ArenaPolicy::Random);
    EXPECT_EQ(result.policies[0].result.samples, 12);
    EXPECT_EQ(result.policies[2].result.samples, 24);
    double total = 0;
    for (const ArenaPolicyResult& policy : result.policies) {
        // Mean times samples restores each policy's sum; what one seat wins another loses, so the
        // sums cancel to zero.
        total += policy.result.mean * static_cast<double>(policy.result.samples);
        EXPECT_LE(policy.result.low, policy.result.mean);
        EXPECT_GE(policy.result.high, policy.result.mean);
        EXPECT_GE(policy.winRate, 0.0);
        EXPECT_LE(policy.winRate, 1.0);
    }
    EXPECT_NEAR(total, 0.0, 1e-6);
    // Strong against basic, whatever the order of the seats.
    EXPECT_EQ(result.first, ArenaPolicy::Strong);
    EXPECT_EQ(result.second, ArenaPolicy::Basic);
    EXPECT_EQ(result.difference.samples, 12);
    const double strong = result.policies[1].result.mean, basic = result.policies[2].result.mean;
    // Random is left out: the difference is between the means of the two policies named above.
    EXPECT_NEAR(result.difference.mean, strong - basic, 1e-9);
    // The same seed plays the same games.
    EXPECT_EQ(RunArena(options).difference.mean, result.difference.mean);
}

TEST(Arena, NamesItsPoliciesAndRefusesAnEmptyRun) {
    EXPECT_EQ(ArenaPolicyNamed("strong"), ArenaPolicy::Strong);
    EXPECT_EQ(ArenaPolicyNamed("random"), ArenaPolicy::Random);
    // An unknown name gives no policy rather than a default one.
    EXPECT_EQ(ArenaPolicyNamed("best"), std::nullopt);
    ArenaOptions options;
    options.games = 0;
    EXPECT_THROW(RunArena(options), std::invalid_argument);
}

}  // namespace
}  // namespace scmj::rules
