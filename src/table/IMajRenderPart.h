#pragma once
// The synchronous contract of a render part: one region of the table for one seat (a stretch of
// wall, a flower-kong row), laid out at once. A part refuses an operation it does not offer by
// throwing RenderNotSupported; removing a tile it does not hold changes nothing.
#include "model/MajBlock.h"

#include <string>
#include <vector>

namespace scmj {

class IMajRenderPart {
public:
    virtual ~IMajRenderPart() = default;

    // The class name, for refusals and log lines.
    virtual std::string PartName() const = 0;

    // Back to a fresh table (no tiles, layout state restored).
    virtual void Reset() = 0;
    // Every tile removed at once, without animation.
    virtual void Clear() = 0;
    // Exactly `items`, laid out at once, without animation (full redraws).
    virtual void Set(const std::vector<MajBlock>& items) = 0;
    // The content dealt at the start of a game.
    virtual void Initial(const std::vector<MajBlock>& items) = 0;
    virtual void Add(const MajBlock& item) = 0;
    virtual void Adds(const std::vector<MajBlock>& items) = 0;
    virtual void Remove(const MajBlock& item) = 0;
    virtual void Removes(const std::vector<MajBlock>& items) = 0;
};

}  // namespace scmj
