/*
 * Range checks for a season's settings, run in a fixed order and stopped by the exception of the
 * first one that fails.
 */
#include "rules/SeasonRules.h"

#include <stdexcept>
#include <string>

#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {

void SeasonRules::Validate() const {
    const auto fail = [](const std::string& what) { throw std::invalid_argument(what); };
    if (baseScore < 1) fail("baseScore must be at least 1");
    // The cap keeps 2^(C-1) and its multiples well inside 64 bits as well.
    if (fanCap < 3 || fanCap > 6) fail("fanCap must be 3 to 6");
    // With the largest values allowed, 2^40 * 2^5 for six fan * 16 for a shown hand is 2^49, far
    // below the 2^63 limit.
    if (baseScore > (int64_t{1} << 40)) fail("baseScore is too large");
    if (showHandMultiplier < 1 || showHandMultiplier > 16) fail("showHandMultiplier must be 1 to 16");
    // An empty list passes, and repeated ids are not refused.
    for (int32_t id : ghosts)
        if (!detail::IsSuitId(id)) fail("ghost " + std::to_string(id) + " is not a suit tile");
    for (int32_t seconds : {exchangeSeconds, lackingSeconds, drawSeconds, discardSeconds,
                            claimSeconds, reviveSeconds})
        if (seconds < 1) fail("every time limit must be at least one second");
}

}  // namespace scmj::rules
