#pragma once
// An opponent's concealed hand on that seat's side of the table: the row, sort and gap animation of
// the player's hand, but not selectable; while hidden a drawn tile goes to a random place (its
// face is unknown), and the hand can be laid open face up. A component on the seat's hand node.
#include "hands/HandRowScript.h"

#include <random>

namespace scmj {

class RenderHandsScript : public HandRowScript {
public:
    RenderHandsScript() : rng(std::random_device{}()) {}

    std::string PartName() const override { return "RenderHandsScript"; }

    // Stands a laid-open hand up again, then clears.
    void Reset() override;
    void Clear() override;
    void Set(const std::vector<MajBlock>& items) override;
    // Lays the hand open (once): the row tips over face up and sinks onto the table.
    engine::Task<void> ShowBlockAsync(bool show) override;
    engine::Task<void> InitialAsync(std::vector<MajBlock> items) override;
    engine::Task<void> AddAsync(MajBlock i) override;
    engine::Task<void> RemoveAsync(MajBlock i) override;
    engine::Task<void> RemovesAsync(std::vector<MajBlock> items) override;

    bool HadShowBlock() const { return _isBlockShowed; }
    bool isBlockShowed() const { return _isBlockShowed; }

    std::mt19937 rng;
    bool _isBlockShowed = false;

    // How far a laid-open row sinks; the turn that lays it face up in the tiles' frame.
    static constexpr float OpenDrop = 0.0095f;
    static constexpr float OpenTurn = 90.0f;

private:
    engine::Node& CreateTile(const MajBlock& block, glm::vec3 position);
    void _InitialAdd(const MajBlock& tile);
    engine::Task<void> _TakeAnimation(engine::NodeHandle node);
    engine::Task<void> _MoveUpAndTowards(engine::NodeHandle obj, engine::NodeHandle target) override;
    engine::Task<void> _MoveDown(engine::NodeHandle obj) override;
};

}  // namespace scmj
