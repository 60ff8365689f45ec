#pragma once
// A replay file played through the game table headless: the game scene with its real parts is
// built on a frame loop of its own, the frames the player received go through the socket
// dispatch one at a time, and each is given the frames it takes to be drawn before the next one
// comes. With the check, the table invariant is tested whenever the table is still.
#include "engine/Component.h"
#include "table/TableScene.h"

#include <cstdint>
#include <memory>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace scmj {

class MajRender;
struct MajGame;
class PlaybackReader;

struct TablePlayback {
    struct Result {
        int records = 0;
        // Records after which the table was checked.
        int checks = 0;
        int fullRedraws = 0;
        uint64_t frames = 0;
        // The first difference the check found, with the record and turn it came after.
        std::optional<std::string> difference;
        // Why the file could not be played to its end, empty when it could.
        std::string failure;
    };
    struct Options {
        bool check = true;
        // With the check, a check of the table as drawn after the table invariant (DrawnTable, the
        // offscreen renderer's pixels): the difference in words, or nothing.
        std::function<std::optional<std::string>(const MajGame& game, engine::Node& scene)> drawn;
        float frameStep = 1.0f / 30;
        // Parts of the table scene built by these factories instead (tests plant faults with them).
        TableScene::PartFactories parts;
        // Records (counted from 1) to leave out, as if they had been lost.
        std::function<bool(int record)> skip;
        // Records sent in one frame before the table is given time to draw them: more than one
        // makes bursts, as a server that answers faster than the table draws sends them.
        int together = 1;
        // Called after every frame, with the frame's number (benchmarks measure there).
        std::function<void(uint64_t frame)> onFrame;
        // Called whenever the table has come to rest after a record, with the game as the client
        // holds it and the scene's root (pictures are taken there); true ends the playback.
        std::function<bool(const MajGame& game, engine::Node& scene)> atRest;
    };

    static Result Run(const std::filesystem::path& file, const Options& options);
    static Result Run(const std::filesystem::path& file) { return Run(file, Options{}); }
};

// Feeds a replay to the game scene it is part of, for watching: the next frame the player
// received goes through the socket dispatch once the table has been still for `pause` seconds.
class TableReplayFeeder : public engine::Component {
public:
    TableReplayFeeder(std::shared_ptr<PlaybackReader> reader, MajRender* render, float pause = 0.6f)
        : _reader(std::move(reader)), _render(render), _pause(pause) {}

    int Records() const { return _records; }
    bool Ended() const { return _ended; }

protected:
    void Update() override;

private:
    std::shared_ptr<PlaybackReader> _reader;
    MajRender* _render;
    float _pause;
    float _still = 0;
    int _records = 0;
    bool _ended = false;
};

}  // namespace scmj
