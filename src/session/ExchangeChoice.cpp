#include "session/ExchangeChoice.h"

#include "engine/Log.h"

#include <algorithm>

namespace scmj {

namespace {

std::vector<int32_t> IndicesOf(const MajOption& option) {
    std::vector<int32_t> indices;
    for (const auto& block : option.blocks.value_or(std::vector<MajBlock>{})) indices.push_back(block.index);
    std::sort(indices.begin(), indices.end());
    return indices;
}

}  // namespace

void ExchangeChoice::Offer(const std::optional<std::vector<MajOption>>& options) {
    std::vector<MajOption> offered;
    for (const auto& option : options.value_or(std::vector<MajOption>{}))
        if (option.op == MajOperation::Exchange && option.blocks && !option.blocks->empty()) offered.push_back(option);
    // Every snapshot repeats its options with its own turn: the offer has changed only when the
    // tiles offered have (another player's exchange does not wipe this player's choice). The
    // options kept are the latest, as they go back to the server unchanged.
    auto tiles = [](const std::vector<MajOption>& options) {
        std::vector<std::vector<int32_t>> all;
        for (const auto& option : options) all.push_back(IndicesOf(option));
        return all;
    };
    if (tiles(offered) == tiles(_offered)) {
        _offered = std::move(offered);
        UpdateMatch();
        return;
    }
    Clear();
    _offered = std::move(offered);
}

void ExchangeChoice::Clear() {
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
        IMajSelectableBlock* chosen = found->block;
        _chosen.erase(found);
        chosen->OnSelectChange(false);
        UpdateMatch();
        return true;
    }
    std::vector<int32_t> wanted = Chosen();
    wanted.push_back(index);
    if (!FitsAnOption(wanted)) {
        engine::Log::Trace("ExchangeChoice: {0} does not fit an offered exchange", block.ToString());
        return false;
    }
    _chosen.push_back(Pick{&block, block.TileNode(), index});
    block.OnSelectChange(true);
    UpdateMatch();
    return true;
}

void ExchangeChoice::UpdateMatch() {
    std::vector<int32_t> chosen = Chosen();
    std::sort(chosen.begin(), chosen.end());
    std::optional<MajOption> matching;
    if (!chosen.empty())
        for (const auto& option : _offered)
            if (IndicesOf(option) == chosen) {
                matching = option;
                break;
            }
    if (matching == _matching) return;
    _matching = std::move(matching);
    engine::Log::Trace("ExchangeChoice match: {0}", _matching ? _matching->ToString() : std::string("none"));
    if (onMatchChange) onMatchChange(_matching);
}

}  // namespace scmj
