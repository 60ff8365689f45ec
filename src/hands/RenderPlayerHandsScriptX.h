#pragma once
// The local player's concealed hand: one row of standing tiles facing the player, kept ghosts
// first and then by face, a drawn tile set apart by a third of a tile. Every change is animated so
// the row never jumps: a drawn tile drops in, a discarded slot closes while the drawn tile flies to
// its sorted place, the deal stands tiles up in fours and re-sorts, a meld re-sorts and shifts the
// row. Its tiles carry a MajBlockScript and are selectable except while a drawn tile drops in.
// A component on the hand node; the table's up is world +y, so a tile's height is its world y.
#include "hands/HandRowScript.h"

#include <glm/vec3.hpp>

namespace scmj {

class RenderPlayerHandsScriptX : public HandRowScript {
public:
    std::string PartName() const override { return "RenderPlayerHandsScriptX"; }

    void Reset() override;
    void Clear() override;
    void Set(const std::vector<MajBlock>& items) override;
    // Plays the sounds and music of laying the hand open, once until the next Reset.
    engine::Task<void> ShowBlockAsync(bool show) override;
    engine::Task<void> InitialAsync(std::vector<MajBlock> items) override;
    engine::Task<void> AddAsync(MajBlock i) override;
    engine::Task<void> RemoveAsync(MajBlock i) override;
    engine::Task<void> RemovesAsync(std::vector<MajBlock> items) override;
    // Rebuilds the row from the tiles it holds and makes them selectable.
    void ForceUpdate();

    // Its world height is the height of a selected tile.
    engine::NodeHandle pointSelect;
    bool _ShowBlock = false;
    // The hand node's world position at the first deal; zero until then.
    glm::vec3 orgPosition{0.0f};

    // Where the drawn tile of `holder` belongs in the row.
    int _FindIndex(const BlockHolder& holder) const;

    void _EnableAllBlockScript() { SetSelectable(true); }
    void _DisableAllBlockScript() { SetSelectable(false); }

private:
    engine::Node& CreateTile(const MajBlock& block, glm::vec3 position);
    void SetSelectable(bool active);
    void _insertGap();
    void _InitialAdd(const MajBlock& tile);
    engine::Task<void> _TakeAnimation(std::shared_ptr<BlockHolder> slot);
    engine::Task<void> _MoveUpAndTowards(engine::NodeHandle obj, engine::NodeHandle target) override;
    engine::Task<void> _MoveDown(engine::NodeHandle obj) override;
};

}  // namespace scmj
