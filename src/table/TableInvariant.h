#pragma once
// The table's invariant, checked while no render runs or waits and no counted animation plays:
// every tile of the snapshot is shown by exactly one tile model, in the region and seat the
// snapshot gives it (the stretch of wall the wall split gives its index, the hand, the discard
// pool, the meld row, the flower-kong row or the win row of its owner), with the face that seat
// may see; and no other tile model exists. Used by the tests of recorded games, by replays run
// with a check and by the headless bot.
#include "model/MajGame.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace scmj {

struct TableInvariant {
    // The first difference in words ("tile 37 ...: expected in ..., found in ..."), or nothing
    // when the table under `table` (the node holding the anchors) shows `game`.
    static std::optional<std::string> Check(const MajGame& game, const engine::Node& table);
};

}  // namespace scmj
