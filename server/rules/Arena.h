#pragma once
// Computer players against each other over many deals, in-process (`scmj arena`): the seats rotate
// each game so that every policy sits at every place, and each policy's money per game is summed
// into a mean with its 95 % confidence interval.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/SeasonRules.h"

namespace scmj::rules {

enum class ArenaPolicy : int32_t {
    Basic = 0,   // today's simple computer player
    Strong = 1,  // the player that counts its way to a win
    Random = 2,  // any offered option, at random
};

// "basic", "strong" or "random"; absent for any other name.
std::optional<ArenaPolicy> ArenaPolicyNamed(std::string_view name);
const char* NameOf(ArenaPolicy policy);

// A mean over samples with its 95 % confidence interval (normal approximation).
struct ArenaEstimate {
    int64_t samples = 0;
    double mean = 0;
    double low = 0;
    double high = 0;
};

struct ArenaPolicyResult {
    ArenaPolicy policy = ArenaPolicy::Basic;
    // Per seat and game: the balance change, in base scores.
    ArenaEstimate result;
    // Of its seats' games, the share in which it won a hand.
    double winRate = 0;
};

struct ArenaOptions {
    int32_t games = 1000;
    // The policies at East, South, West and North in the first game; game g moves them g seats on.
    std::array<ArenaPolicy, 4> seats{ArenaPolicy::Strong, ArenaPolicy::Basic, ArenaPolicy::Basic, ArenaPolicy::Basic};
    uint64_t seed = 1;
    SeasonRules rules;
};

struct ArenaResult {
    int32_t games = 0;
    // Each policy at the table, in order of its first seat.
    std::vector<ArenaPolicyResult> policies;
    // Strong against basic when both sit at the table, otherwise the first two policies: per game
    // the first one's mean result less the second one's.
    std::optional<ArenaPolicy> first, second;
    ArenaEstimate difference;
};

// Plays the games; throws std::invalid_argument for a count below one or a game that does not end.
ArenaResult RunArena(const ArenaOptions& options);

}  // namespace scmj::rules
