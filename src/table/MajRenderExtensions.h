#pragma once
// Helpers of the table renderer's drawing of one snapshot.
#include "engine/Task.h"
#include "model/MajBlock.h"
#include "table/MajRenderParts.h"

#include <string>
#include <vector>

namespace scmj {

class MajRenderExtensions {
public:
    // Takes a tile off the region that showed it in the previous snapshot: a just discarded tile
    // off the local hand and the discarding seat's hand, a tile taken from the wall off the four
    // wall parts (only the one holding it changes); anything else stays. Counted as a running
    // animation while it runs. A failing part is logged, never passed on.
    static engine::Task<void> RemoveFromLastRenderPart(MajBlock block, MajRenderParts& render);

    // "[MajBlock(...), MajBlock(...)]", for log lines.
    static std::string ToMajString(const std::vector<MajBlock>& blocks);
};

}  // namespace scmj
