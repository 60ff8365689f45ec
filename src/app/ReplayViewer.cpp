/*
 * Reads the game states out of a replay file and plays them back as a series of still tables.
 * ReadReplaySnapshots gives each state its time since the first one, and the player's constructor
 * turns those times into due times. Start shows the first state, then Update advances a clock each
 * frame and has Show rebuild the table once a later state is due.
 */
#include "app/ReplayViewer.h"

#include <algorithm>

#include "app/SnapshotTable.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "session/PlaybackReader.h"
#include "wire/Codec.h"
#include "wire/MPLoader.h"
#include "wire/MatchRecords.h"

namespace scmj::app {

std::vector<ReplaySnapshot> ReadReplaySnapshots(const std::string& path, std::string& failure) {
    MPLoader::Initialize();
    std::vector<ReplaySnapshot> snapshots;
    PlaybackReader reader;
    if (!reader.Open(path)) {
        failure = reader.Failure();
        return snapshots;
    }
    std::span<const uint8_t> payload;
    uint32_t length = 0;
    uint64_t time = 0;
    uint32_t pos = 0;
    std::optional<uint64_t> first;
    while (reader.Next(payload, length, time, pos)) {
        std::optional<Message> message;
        try {
            message = wire::DecodeOptional<Message>(payload);
        } catch (const wire::DecodeError&) {
            // A record that does not decode is passed over, and the reading goes on with the next
            // one.
            continue;
        }
        if (!message || (message->msgType != Message::Type::START_GAME_RESP &&
                         message->msgType != Message::Type::N_STATE_UPDATE))
            continue;
        std::optional<GameStateUpdate> update;
        try {
            update = wire::DecodePayload<GameStateUpdate>(*message);
        } catch (const wire::DecodeError&) {
            continue;
        }
        if (!update || !update->state) continue;
        // Times count from the first state that can be shown, not from the first record: states at
        // 5000 and 7500 ms get 0 and 2.5 s.
        if (!first) first = time;
        snapshots.push_back(ReplaySnapshot{static_cast<double>(time - *first) / 1000.0, *update->state});
    }
    if (!reader.EndedCleanly()) failure = reader.Failure();
    return snapshots;
}

SnapshotPlayer::SnapshotPlayer(std::vector<ReplaySnapshot> snapshots, double longestWait)
    : _snapshots(std::move(snapshots)) {
    double due = 0;
    for (std::size_t i = 0; i < _snapshots.size(); ++i) {
        // With a longest wait of 1.5, states at 0, 1 and 9 s fall due at 0, 1 and 2.5. The lower
        // bound of 0 keeps the due times from decreasing, which the search in Update relies on.
        if (i > 0) due += std::clamp(_snapshots[i].at - _snapshots[i - 1].at, 0.0, longestWait);
        _due.push_back(due);
    }
}

void SnapshotPlayer::Start() {
    if (!_snapshots.empty()) Show(0);
}

void SnapshotPlayer::Update() {
    _clock += engine::FrameLoop::Instance().DeltaTime();
    // After a long frame this steps past every state already due, so only the latest is built.
    std::size_t next = _shown;
    while (next + 1 < _snapshots.size() && _due[next + 1] <= _clock) ++next;
    if (next != _shown) Show(next);
}

void SnapshotPlayer::Show(std::size_t index) {
    _shown = index;
    engine::Node& node = GetNode();
    // The old table goes first, so that the name leads to the new one at the next call.
    if (engine::Node* old = node.FindChild("Table")) old->DestroyImmediate();
    BuildSnapshotTable(node.CreateChild("Table"), _snapshots[index].game);
}

}  // namespace scmj::app
