#pragma once
// The table renderer of the game scene: when the scene starts it finds the table's anchors, takes
// their render parts into seat sets and subscribes to the game service; a game start resets the
// table, raises the walls and deals; every later snapshot is compared with the one before, tile
// by tile, and the change is animated through the parts of the seats concerned (a draw, a
// discard, a meld, a flower kong, a win, hands laid open); what cannot be read as one step is
// drawn again from scratch. Drawings never overlap: they go through the render queue, which merges
// a burst of snapshots into one step. A component of the game scene, living as long as it.
#include "engine/Component.h"
#include "engine/Task.h"
#include "model/MajGame.h"
#include "table/IMajRenderPart.h"
#include "table/IMajRenderPartX.h"
#include "table/MajRenderParts.h"
#include "table/RenderSet.h"
#include "table/RenderQueue.h"
#include "table/RenderSetX.h"
#include "wire/Records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace scmj {

class ESWNRender;
class SourceManager;
class UIRender;
class TimerScript;

class MajRender : public engine::Component, public MajRenderParts {
public:
    // Delays of the game-start sequence and of the drawings, in seconds of frame time.
    static constexpr float RiseWait = 1.2f;
    static constexpr float MeldWait = 0.1f;
    static constexpr float KongWait = 0.6f;
    static constexpr float FlowerKongWait = 1.0f;
    // Between the latest discard's top and the flag over it, in world units.
    static constexpr float FlagGap = 0.004f;

    MajRender();
    ~MajRender() override;

    // Set by the scene before Start.
    engine::Node* uIRenderParent = nullptr;
    engine::Node* MahJongDesk = nullptr;
    ESWNRender* majRenderESWN = nullptr;
    engine::Node* TargetFlag = nullptr;
    SourceManager* sourceManager = nullptr;

    UIRender* uIRender = nullptr;
    // The parts by anchor, taken when the scene starts (majRenderPlayerHand, majRenderHands and
    // majRenderWalls are the MajRenderParts members).
    std::unique_ptr<RenderSetX<IMajRenderPartX>> majRenderDiscards;
    std::unique_ptr<RenderSetX<IMajRenderPartX>> majRenderWins;
    std::unique_ptr<RenderSetX<IMajRenderPartX>> majRenderOperations;
    std::unique_ptr<RenderSet<IMajRenderPart>> majRenderFlowerKongs;

    // --- snapshots (the queue, one step, the classification and its drawings)
    void RenderGame(const std::optional<MajGame>& old, const MajGame& game);
    // The step from `old` (the snapshot drawn last, never empty) to `game`; false when it drew
    // nothing (the same turn again). Both outlive the render: the caller awaits it.
    engine::Task<bool> RenderStep(const std::optional<MajGame>& old, const MajGame& game);
    std::vector<MajBlock> MaybeRenderShowBlock(std::vector<MajBlock> differences);
    engine::Task<void> RenderSeatsUpdate(std::vector<MJSeatState> old, std::vector<MJSeatState> nnw);
    // `game` outlives the render: the caller awaits it.
    engine::Task<MajState> MaybeRenderOps(std::vector<MajBlock> differences, const MajGame& game);
    engine::Task<void> RenderTake(MajBlock block);
    // Tiles passed from hand to hand in the exchange of three: the hands concerned are laid again
    // with what `game` gives them.
    engine::Task<void> RenderExchange(std::vector<MajBlock> blocks, MajGame game);
    engine::Task<void> RenderDiscard(MajBlock block);
    engine::Task<void> RenderChowPongKong(std::vector<MajBlock> bs);
    engine::Task<void> RenderFlowerKong(MajBlock item);
    engine::Task<void> RenderWin(std::vector<MajBlock> blocks);
    void UIRenderOnWin(std::vector<MajBlock> blocks);
    engine::Task<void> UIRenderEffectRain(bool isAnGang, MajTablePosition pos);
    // `game` outlives the render: the caller awaits it.
    engine::Task<void> RenderAll(const MajGame& game);
    void RenderSetWalls(const std::vector<MajBlock>& BlockData, bool isInitail);
    void RenderGameOver(GameOver data);
    void RenderDiscardAdded(engine::Node& node);
    void RenderDiscardRemoved();

    // --- game start
    void OnGameStart(const MajGame& game);
    // False when the deal failed. `game` outlives it: the caller awaits it.
    engine::Task<bool> RenderInitial(const MajGame& game);
    engine::Task<void> RenderReset();
    engine::Task<void> RenderInitialState(std::vector<MajBlock> majBlocks);
    engine::Task<void> RenderInitialMove(MajTablePosition playerPosition, MajTableData majTableData);

    bool RenderGameRunning() const { return _queue.IsRunning(); }
    // One and two drawings waiting.
    bool RenderWaiting() const { return _queue.Waiting() >= 1; }
    bool RenderWaiting2() const { return _queue.Waiting() >= 2; }
    // No drawing runs or waits, and none of the effects a drawing started still plays.
    bool Idle() const { return _queue.IsIdle(); }
    // Ends once Idle holds.
    engine::Task<void> WhenIdle() { return _queue.Idle(); }
    // Full redraws drawn since the scene started (missing previous snapshot, skipped turn,
    // unreadable change), for the table's checks.
    int fullRedraws = 0;
    // Of those, the ones the snapshots forced: a skipped turn, or a first snapshot without one
    // before it (a game taken over). The others (a change that cannot be read as one step, a
    // snapshot after the table dropped some) are faults of the drawing.
    int forcedRedraws = 0;

    // The anchor names of the parts, in set order (anchor 1 to 4).
    static std::string AnchorName(const std::string& stem, int number) { return stem + std::to_string(number); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    TimerScript* Timer() const;
    IMajRenderPartX& HandOf(MajTablePosition seat);
    void PlayEffect(const std::string& clip);
    void PlayVoice(const std::string& voice, MajTablePosition seat);
    void StopMusic(const std::string& clip);
    void PlayMusic(const std::string& clip);
    template <typename MakeTask>
    void Started(MakeTask&& make);
    // Started without waiting by a drawing: the table is not idle until it ends.
    template <typename MakeTask>
    void StartedDrawing(MakeTask&& make);

    // The table's one drawing task: takes the queued jobs one after another.
    engine::Task<void> DrawQueued();
    // A snapshot without one before it: the whole table laid from it, the presenter told.
    engine::Task<void> RenderAfresh(const MajGame& game);
    // Why `game` cannot follow `from` as drawn (a turn back, another seat, a tile that moved from
    // where the table does not have it), or null.
    static const char* CannotFollow(const MajGame& from, const MajGame& game);
    // The presenter and the turn timer after a step.
    void ShowTurnEnd(const MajGame& game, const std::optional<MajGame>& old);

    // The rows of the table a tile can lie in, by seat (Center unused).
    enum class Row { None, Wall, Hand, Discard, Meld, FlowerKong, Win, Count };
    using RowSet = std::array<std::array<bool, 5>, static_cast<size_t>(Row::Count)>;
    Row RowOf(const MajBlock& block) const;
    // Each row of `rows` laid at once with what `game` puts there (the wall excepted).
    void LayRows(const MajGame& game, const RowSet& rows);
    // Several turns at once: the tiles that left the wall are taken off it and every row whose
    // tiles changed is laid again; false (nothing done) when a tile went back into the wall.
    bool CatchUp(const MajGame& from, const MajGame& game);

    RenderQueue _queue;
    // The table dropped snapshots (a full queue, a failed render) and told the service to forget
    // its own: the full redraw that follows is not forced by the server.
    bool _droppedSnapshots = false;
    std::unique_ptr<RenderSet<IMajRenderPart>> _wallSet;
    std::unique_ptr<RenderSetX<IMajRenderPartX>> _handSet;
    struct Absent;
    std::vector<std::unique_ptr<Absent>> _absent;
};

}  // namespace scmj
