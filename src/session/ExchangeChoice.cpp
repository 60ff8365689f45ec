/*
 * Keeps the tiles picked for an exchange consistent with the options on offer and reports when the
 * pick equals one of them. Offer takes the options of each snapshot, Toggle adds or removes one
 * tile, and both end in UpdateMatch, directly or through Clear. Picks hold a raw tile pointer
 * beside a node handle, and the pointer is used only while the handle is alive.
 */
#include "session/ExchangeChoice.h"
#include "model/OrEmpty.h"

#include "engine/Log.h"

#include <algorithm>

namespace scmj {

namespace {

// Sorted, because FitsAnOption searches the result by bisection and UpdateMatch compares it with a
// sorted choice.
std::vector<int32_t> IndicesOf(const MajOption& option) {
    std::vector<int32_t> indices;
    for (const auto& block : OrEmpty(option.blocks)) indices.push_back(block.index);
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Whether two options offer the same tiles, in any order.
bool SameTiles(const MajOption& a, const MajOption& b) {
    static const std::vector<MajBlock> none;
    const auto& first = a.blocks ? *a.blocks : none;
    const auto& second = b.blocks ? *b.blocks : none;
    return std::is_permutation(first.begin(), first.end(), second.begin(), second.end(),
                               [](const MajBlock& x, const MajBlock& y) { return x.index == y.index; });
}

}  // namespace

void ExchangeChoice::Offer(const std::optional<std::vector<MajOption>>& options) {
    static const std::vector<MajOption> none;
    const auto& all = options ? *options : none;
    auto isOffer = [](const MajOption& option) {
        return option.op == MajOperation::Exchange && option.blocks && !option.blocks->empty();
    };
    // Every snapshot repeats its options with its own turn: the offer has changed only when the
    // tiles offered have (another player's exchange does not wipe this player's choice). The
    // options kept are the latest, as they go back to the server unchanged.
    bool same = true;
    size_t kept = 0;
    for (const auto& option : all) {
        if (!isOffer(option)) continue;
        // The count is tested first: with more offers than before, _offered[kept] would lie past
        // the end. Offers are compared in order, the tiles within each one in any order.
        if (kept == _offered.size() || !SameTiles(option, _offered[kept])) {
            same = false;
            break;
        }
        ++kept;
    }
    // Catches the opposite case, where the new snapshot has fewer offers than the kept list.
    same = same && kept == _offered.size();
    std::vector<MajOption> offered;
    for (const auto& option : all)
        if (isOffer(option)) offered.push_back(option);
    if (same) {
        _offered = std::move(offered);
        // The choice stays, but the option it matches may have been renewed, so the match is
        // worked out again from the new list.
        UpdateMatch();
        return;
    }
    Clear();
    _offered = std::move(offered);
}

void ExchangeChoice::Clear() {
    // The member is emptied before any tile is lowered, so OnSelectChange already meets an empty
    // choice.
    std::vector<Pick> chosen = std::move(_chosen);
    _chosen.clear();
    for (const auto& pick : chosen)
        if (pick.node.IsAlive()) pick.block->OnSelectChange(false);
    UpdateMatch();
}

void ExchangeChoice::DropGone() {
    std::erase_if(_chosen, [](const Pick& pick) { return !pick.node.IsAlive(); });
}

std::vector<int32_t> ExchangeChoice::Chosen() const {
    std::vector<int32_t> indices;
    for (const auto& pick : _chosen)
        if (pick.node.IsAlive()) indices.push_back(pick.index);
    return indices;
}

// True when a single option contains all the indices. With offers {1, 2, 3} and {4, 5, 6}, the
// choice {1, 3} fits, but {1, 4} does not.
bool ExchangeChoice::FitsAnOption(const std::vector<int32_t>& indices) const {
    return std::any_of(_offered.begin(), _offered.end(), [&](const MajOption& option) {
        const auto offered = IndicesOf(option);
        return std::all_of(indices.begin(), indices.end(), [&](int32_t index) {
            return std::binary_search(offered.begin(), offered.end(), index);
        });
    });
}

bool ExchangeChoice::Toggle(IMajSelectableBlock& block) {
    DropGone();
    const int32_t index = block.index();
    const auto found = std::find_if(_chosen.begin(), _chosen.end(), [&](const Pick& pick) { return pick.index == index; });
    if (found != _chosen.end()) {
        // The pointer is saved before erase, which invalidates the iterator. The tile lowered is
        // the one that was raised, even if the touch came through another object with the same
        // index.
        IMajSelectableBlock* chosen = found->block;
        _chosen.erase(found);
        chosen->OnSelectChange(false);
        UpdateMatch();
        return true;
    }
    // The choice is tried with the new tile on a copy, so a refused tile changes nothing.
    std::vector<int32_t> wanted = Chosen();
    wanted.push_back(index);
    if (!FitsAnOption(wanted)) {
        if (engine::Log::Tracing()) engine::Log::Trace("ExchangeChoice: {0} does not fit an offered exchange", block.ToString());
        return false;
    }
    _chosen.push_back(Pick{&block, block.TileNode(), index});
    block.OnSelectChange(true);
    UpdateMatch();
    return true;
}

void ExchangeChoice::UpdateMatch() {
    std::vector<int32_t> chosen = Chosen();
    // Sorted for the comparison: picks 7, 3, 12 become 3, 7, 12 and equal an option listing 12, 3,
    // 7.
    std::sort(chosen.begin(), chosen.end());
    std::optional<MajOption> matching;
    if (!chosen.empty())
        for (const auto& option : _offered)
            if (IndicesOf(option) == chosen) {
                matching = option;
                break;
            }
    // Listeners hear of changes only, not of each touch or snapshot.
    if (matching == _matching) return;
    _matching = std::move(matching);
    if (engine::Log::Tracing()) engine::Log::Trace("ExchangeChoice match: {0}", _matching ? _matching->ToString() : std::string("none"));
    if (onMatchChange) onMatchChange(_matching);
}

}  // namespace scmj
