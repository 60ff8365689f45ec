#pragma once
// Plays a replay file back on the table in the window: the game snapshots the file recorded (the
// start of the game and every state update) are shown one after another at the pace they were
// recorded, each laid out as a still table. Until the animated table is part of the client this
// is how a recorded game is watched.
#include "engine/Component.h"
#include "model/MajGame.h"

#include <optional>
#include <string>
#include <vector>

namespace scmj::app {

struct ReplaySnapshot {
    // Seconds since the first snapshot.
    double at = 0;
    MajGame game;
};

// The snapshots of a replay file in order; the reader's failure line in `failure` when the file
// cannot be read (records after a damaged one are lost, those before are kept).
std::vector<ReplaySnapshot> ReadReplaySnapshots(const std::string& path, std::string& failure);

// Shows the snapshots on its node, rebuilding the table when the next one falls due. Waits between
// two snapshots are shortened to at most `longestWait` seconds.
class SnapshotPlayer : public engine::Component {
public:
    explicit SnapshotPlayer(std::vector<ReplaySnapshot> snapshots, double longestWait = 1.5);

    std::size_t Shown() const { return _shown; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show(std::size_t index);

    std::vector<ReplaySnapshot> _snapshots;
    std::vector<double> _due;
    std::size_t _shown = 0;
    double _clock = 0;
};

}  // namespace scmj::app
