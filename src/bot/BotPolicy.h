#pragma once
// The choices of the client that plays by itself (`scmj bot`), from the current snapshot alone:
// win when it can, kong, pong a pair of a suit it keeps, declare the suit it holds least of, pass
// the recommended exchange, and discard the least useful tile, the lacking suit first. What it
// returns is what a person would do: press an option button by name or touch tiles.
#include "model/MajBlock.h"
#include "model/MajGame.h"
#include "model/MajSet.h"

#include <optional>
#include <string>
#include <vector>

namespace scmj {

struct BotMove {
    enum class Kind { Wait, Press, Discard, Exchange };
    Kind kind = Kind::Wait;
    // Press: the name of the HUD's option button.
    std::string button;
    // Discard: the tile to touch twice; Exchange: the three tiles to touch, then "exchange".
    std::vector<int32_t> tiles;

    bool operator==(const BotMove&) const = default;
    std::string ToString() const;
};

class BotPolicy {
public:
    static BotMove Choose(const MajGame& game);

    // The player's hand in the snapshot.
    static std::vector<MajBlock> Hand(const MajGame& game);
    // The suit the player declared lacking, once declared.
    static std::optional<MajSet> Lacking(const MajGame& game);
    // Of `candidates` (tiles of `hand`), the one worth least: a tile of the lacking suit first,
    // then the one with the fewest equal and neighbouring tiles in the hand.
    static std::optional<MajBlock> LeastUseful(const std::vector<MajBlock>& candidates,
                                               const std::vector<MajBlock>& hand, std::optional<MajSet> lacking);
};

}  // namespace scmj
