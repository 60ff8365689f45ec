#pragma once
// What the local player's hand and the opponents' hands share: a row of standing tiles in slots,
// laid out from the hand node along the tiles' -x, sorted ghosts first and then by face, and the
// gap animation that opens and closes slots at a constant speed. The hand node is the row's
// origin and the parent of its models; its rotation is the tiles' rotation.
#include "engine/ActivityCount.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "hands/BlockHolder.h"
#include "table/IMajRenderPartX.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class Node;
}

namespace scmj {

class HandRowScript : public engine::Component, public IMajRenderPartX {
public:
    engine::Task<void> AddsAsync(std::vector<MajBlock>) override { return Refuse("Adds"); }

    // The slots in display order. Animations hold on to the slot they move, so slots are shared.
    std::vector<std::shared_ptr<BlockHolder>> items;
    // Whether a take (a drawn tile coming in), an insert (the drawn tile flying into the row) or
    // the gap animation runs now.
    bool AniTakeRunning() const { return !_takes.IsIdle(); }
    bool AniInsertRunning() const { return !_inserts.IsIdle(); }
    bool GapRunning() const { return !_gaps.IsIdle(); }

    // Tiles held now, in row order (placeholders left out).
    std::vector<MajBlock> Blocks() const;

protected:
    // The running animations of each kind; each holds a guard of its kind for as long as it
    // lives, so one that ends, fails or is destroyed with its scene lets go.
    engine::ActivityCount _takes;
    engine::ActivityCount _inserts;
    engine::ActivityCount _gaps;
    // Ends once no insert and no gap animation runs (and no take either, with `takes`).
    engine::Task<void> RowSettled(bool takes);

    // The tile model's width and height.
    static float W();
    static float H();

    // Places every slot's model after the padding and width of the slots before it.
    void _RenderNow();
    // Ghost tiles first, then the others, each by face. A gap placeholder still shrinking holds
    // nothing and is dropped.
    void _Sort();
    // Brings every width to its target and every padding to 0 at 4 × W per second, laying the row
    // out each frame, and drops the gaps that have closed. One run at a time: a second call returns
    // at once and the running one picks up the new targets.
    engine::Task<void> _AniRemoveGap();
    void _RemoveGapNow();
    // The slots emptied and every model under the hand node destroyed.
    void ClearRow();
    std::shared_ptr<BlockHolder> AppendSlot(const MajBlock& block, engine::Node& node, float padding);
    // The first slot holding the tile with that index, or null.
    std::shared_ptr<BlockHolder> FindSlot(int32_t index) const;
    // Takes the tile of `removed` out of the row, its model destroyed and its slot left to close.
    // When that tile stood in the row while a drawn tile stands apart at its end, the drawn tile is
    // to move into the row: a placeholder slot for it is made (a blank tile under the hand node,
    // not yet among the slots) and returned; otherwise null.
    std::shared_ptr<BlockHolder> TakeOut(const std::shared_ptr<BlockHolder>& removed);
    // Moves the drawn tile (the last slot) onto the placeholder slot at `index` while the row closes
    // its gaps: after `pause` seconds it lifts, flies over the placeholder and sets down there,
    // taking the placeholder's place.
    engine::Task<void> _AniInsert(int index, float pause);
    // The drawn tile's flight over its place in the row, and its setting down there.
    virtual engine::Task<void> _MoveUpAndTowards(engine::NodeHandle obj, engine::NodeHandle target) = 0;
    virtual engine::Task<void> _MoveDown(engine::NodeHandle obj) = 0;
    // Waits until no take, insert or gap animation runs, then one more frame.
    engine::Task<void> WaitForAnimations();
    // Whether `slot` is still one of the row's slots: a reset or a redraw during a wait empties the
    // row, and a removal that waited must then leave it alone.
    bool HoldsSlot(const std::shared_ptr<BlockHolder>& slot) const;
    // The deal's stand-up: turned +90° about its own x at once, then back at 360° per second.
    static engine::Task<void> _AniAdd(engine::NodeHandle node);
    static void SetShadows(engine::Node& model, bool on);
    static bool IsGhost(const MajBlock& block);

public:
    // Before each step of a flight: the speed factor from the last one, the share of the way done
    // and the frame time.
    using AccelStep = float (*)(float accel, float done, float frameTime);

protected:
    // Moves `obj` straight toward `target` plus `lift` (the target's place read again each frame)
    // by at most accel × W × speedPerAccel per second, until it lands there.
    static engine::Task<void> FlyTo(engine::NodeHandle obj, engine::NodeHandle target, glm::vec3 lift, float accel,
                                    float speedPerAccel, AccelStep nextAccel);
};

}  // namespace scmj
