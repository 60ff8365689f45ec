#pragma once
// The player's choice of the three tiles to exchange at the start of a game. While the snapshot
// offers Exchange options, a touched hand tile is toggled in or out of the choice (raised while
// chosen); a tile joins only if the choice stays part of some offered option, so at most three
// tiles of one suit. Once the chosen three are exactly an offered option, that option is the
// match, which the HUD offers as its "exchange" button. Owned by the game service.
#include "model/MajOption.h"
#include "session/IMajSelectableBlock.h"

#include <functional>
#include <optional>
#include <vector>

namespace scmj {

class ExchangeChoice {
public:
    // The Exchange options of the current snapshot; others are left out. A change of the tiles
    // offered lowers and forgets the chosen tiles.
    void Offer(const std::optional<std::vector<MajOption>>& options);
    bool IsOffered() const { return !_offered.empty(); }
    // Chooses or unchooses the tile; false when the tile cannot join the choice.
    bool Toggle(IMajSelectableBlock& block);
    // Lowers and forgets the chosen tiles.
    void Clear();
    // The offered option the choice equals, if any.
    const std::optional<MajOption>& Matching() const { return _matching; }
    // Indices of the chosen tiles whose models still exist.
    std::vector<int32_t> Chosen() const;

    // Called whenever the match appears, changes or goes.
    std::function<void(const std::optional<MajOption>&)> onMatchChange;

private:
    struct Pick {
        IMajSelectableBlock* block;
        engine::NodeHandle node;
        int32_t index;
    };
    void DropGone();
    void UpdateMatch();
    bool FitsAnOption(const std::vector<int32_t>& indices) const;

    std::vector<MajOption> _offered;
    std::vector<Pick> _chosen;
    std::optional<MajOption> _matching;
};

}  // namespace scmj
