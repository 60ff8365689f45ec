/*
 * Prepares a hand once, with its lacking suit emptied, each suit packed into a shape and its pairs
 * counted, then answers what the count would be with one tile out and one in. A query repacks only
 * the suits it touches, on local copies, so the stored hand serves any number of queries.
 */
#include "model/hand/detail/ShantenProbe.h"

#include <algorithm>

#include "model/hand/detail/TileIndex.h"

namespace scmj::rules::detail {

ShantenProbe::ShantenProbe(const HandCounts& counts) : _counts(counts) {
    if (_counts.lackingSet >= 0)
        for (int32_t k = 0; k < 9; ++k) _counts.concealed[static_cast<std::size_t>(_counts.lackingSet * 9 + k)] = 0;
    for (int32_t s = 0; s < 3; ++s) _shapes[static_cast<std::size_t>(s)] = SuitShape(_counts.concealed.data() + s * 9);
    for (uint8_t n : _counts.concealed) _pairs += n / 2;
    _base = ShantenCounts(counts);
}

int32_t ShantenProbe::Changed(int32_t removed, int32_t added) const {
    const int32_t lacking = _counts.lackingSet;
    // A tile the hand lacks cannot leave it; dropping the request also keeps the unsigned counts
    // below from wrapping under zero.
    if (removed >= 0 && (SetOfKind(removed) == lacking || _counts.concealed[static_cast<std::size_t>(removed)] == 0))
        removed = -1;
    if (added >= 0 && SetOfKind(added) == lacking) added = -1;
    if (removed < 0 && added < 0) return _base;
    std::array<uint32_t, 3> shapes = _shapes;
    int32_t pairs = _pairs;
    std::array<uint8_t, 9> suit{};
    const auto reshape = [&](int32_t set) {
        std::copy_n(_counts.concealed.data() + set * 9, 9, suit.data());
        if (removed >= 0 && SetOfKind(removed) == set) --suit[static_cast<std::size_t>(removed % 9)];
        if (added >= 0 && SetOfKind(added) == set) ++suit[static_cast<std::size_t>(added % 9)];
        shapes[static_cast<std::size_t>(set)] = SuitShape(suit.data());
    };
    if (removed >= 0) {
        const uint8_t held = _counts.concealed[static_cast<std::size_t>(removed)];
        // Halves round down: 3 copies to 2 changes nothing (1 - 1), 2 to 1 loses a pair (0 - 1).
        pairs += (held - 1) / 2 - held / 2;
        reshape(SetOfKind(removed));
    }
    if (added >= 0) {
        uint8_t held = _counts.concealed[static_cast<std::size_t>(added)];
        if (added == removed) --held;
        pairs += (held + 1) / 2 - held / 2;
        // With both tiles in one suit, the first reshape has already applied both changes.
        if (removed < 0 || SetOfKind(added) != SetOfKind(removed)) reshape(SetOfKind(added));
    }
    int32_t best = StandardShanten(shapes, lacking, _counts.meldCount);
    // Seven pairs needs a hand without melds: 5 pairs give 6 - 5 = 1.
    if (_counts.meldCount == 0) best = std::min(best, 6 - std::min(pairs, 7));
    return std::max(best - _counts.ghosts, -1);
}

}  // namespace scmj::rules::detail
