#pragma once
// Scene changes with a hand-off: what the next scene reads from `Transfer` is set in the same call
// that asks the frame loop for the switch.
#include <optional>

#include "session/SceneType.h"
#include "session/Transfer.h"

namespace scmj {

struct MJSceneManager {
    struct Scene {
        // Replaces `Transfer::data` with `param` (absent empties it) and loads the scene of `type`
        // at the end of the current frame.
        static void Open(SceneType type, std::optional<TransData> param = std::nullopt);
    };
};

}  // namespace scmj
