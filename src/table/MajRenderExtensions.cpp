/*
 * Routes the removal of one tile to the render parts that showed it, chosen by the tile's state
 * and last owner, and formats tile lists for tracing.
 */
#include "table/MajRenderExtensions.h"

#include "engine/Log.h"
#include "engine/WhenAll.h"
#include "util/FrameRate.h"

namespace scmj {

engine::Task<void> MajRenderExtensions::RemoveFromLastRenderPart(MajBlock block, MajRenderParts& render) {
    FrameRate::RunningAnimation counted;
    try {
        if (block.state == MajState::Discard) {
            auto fromPlayer = render.majRenderPlayerHand->RemoveAsync(block);
            auto fromSeat = render.majRenderHands->Of(block.lastOwner)->RemoveAsync(block);
            // Both hands drop the tile side by side, and the coroutine goes on once the two
            // removals have ended.
            co_await engine::WhenAll(std::move(fromPlayer), std::move(fromSeat));
        } else if (block.lastOwner == MajTablePosition::Center) {
            // Center names no seat, so each wall is asked in turn.
            for (auto seat : {MajTablePosition::East, MajTablePosition::South, MajTablePosition::West,
                              MajTablePosition::North}) {
                render.majRenderWalls->Of(seat)->Remove(block);
            }
        }
    } catch (const std::exception& error) {
        engine::Log::Error("{}", error.what());
    }
}

std::string MajRenderExtensions::ToMajString(const std::vector<MajBlock>& blocks) {
    std::string text = "[";
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) text += ", ";
        text += blocks[i].ToString();
    }
    return text + "]";
}

}  // namespace scmj
