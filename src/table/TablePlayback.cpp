/*
 * Plays recorded messages through the normal connection and lets the table draw them. Run owns a
 * whole frame loop and repeats one cycle: deliver records, step frames until the table rests,
 * compare it with the current game. TableReplayFeeder delivers records inside a loop that is
 * already running, one per rest. Both take rest to mean an idle render and no counted animation
 * left in FrameRate::Count.
 */
#include "table/TablePlayback.h"

#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "engine/ui/Root.h"
#include "net/Connection.h"
#include "session/MajService.h"
#include "session/PlaybackReader.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "table/GameScene.h"
#include "table/MajRender.h"
#include "table/TableInvariant.h"
#include "util/FrameRate.h"

#include <fmt/format.h>

#include <algorithm>

#include <memory>

namespace scmj {

namespace {
// The most frames one record may take to be drawn: the longest render with its effects lasts a
// few seconds.
constexpr int SettleLimit = 3000;
}  // namespace

TablePlayback::Result TablePlayback::Run(const std::filesystem::path& file, const Options& options) {
    Result result;
    PlaybackReader reader;
    if (!reader.Open(file.string())) {
        result.failure = reader.Failure().empty() ? "cannot open " + file.string() : reader.Failure();
        return result;
    }
    // The count is shared by the whole process; a positive remainder from earlier play would keep
    // settle from ever seeing rest.
    FrameRate::Count = 0;
    engine::FrameLoop loop;
    auto connection = std::make_unique<Connection>();
    GameScene game;
    loop.RegisterScene(static_cast<int>(SceneType::Hall), [](engine::Scene&) {});
    loop.RegisterScene(static_cast<int>(SceneType::Game), [&game, &options](engine::Scene& scene) { game = GameScene::Build(scene, options.parts); });
    loop.LoadScene(static_cast<int>(SceneType::Game));
    auto step = [&] {
        loop.Step(options.frameStep);
        ++result.frames;
        if (options.onFrame) options.onFrame(result.frames);
    };
    // Frames run before the first record because settle reads game.render, which is filled when
    // the Game scene is built.
    step();
    step();
    auto settle = [&] {
        // Rest is tested before stepping, so a table already still costs no frame.
        for (int i = 0; i < SettleLimit; ++i) {
            if (game.render->Idle() && FrameRate::Count <= 0) return true;
            step();
        }
        return false;
    };
    bool ended = false;
    while (!result.difference && !ended) {
        int sent = 0;
        // A `together` of zero or less counts as 1. Larger values deliver several messages with no
        // frame in between, followed by one settle and one check.
        while (sent < std::max(options.together, 1)) {
            const bool read = reader.NextOfPos(MajService::PlaybackPosition, [&](std::span<const uint8_t> payload, uint32_t, uint64_t) {
                ++result.records;
                // A skipped record is counted as read but not as sent: with `together` 2 and
                // record 2 skipped, records 1 and 3 go out as one group.
                if (options.skip && options.skip(result.records)) return;
                connection->OnMessage(payload);
                ++sent;
            });
            if (!read) {
                // Only an unclean end sets a failure. Messages already sent in this group are
                // still settled and checked, since `ended` is tested at the top of the outer loop.
                if (!reader.EndedCleanly()) result.failure = reader.Failure();
                ended = true;
                break;
            }
        }
        if (sent == 0) continue;
        if (!settle()) {
            result.failure = fmt::format("the table did not come to rest after record {}", result.records);
            break;
        }
        const auto& current = game.service->curGame();
        if (!current) continue;
        if (options.check) {
            ++result.checks;
            const std::string at = fmt::format("record {} (game {} turn {})", result.records,
                                               game.service->GameId().value_or("-"), current->turn);
            if (auto found = TableInvariant::Check(*current, *game.table.root)) {
                result.difference = fmt::format("{}: {}", at, *found);
            } else if (options.drawn) {
                if (auto drawn = options.drawn(*current, loop.ActiveScene()->Root()))
                    result.difference = fmt::format("{}: {}", at, *drawn);
            }
        }
        // A true answer from atRest stops the run early without marking a failure.
        if (!result.difference && options.atRest && options.atRest(*current, loop.ActiveScene()->Root())) break;
    }
    // Read while the Game scene that owns the render is still loaded.
    result.fullRedraws = game.render->fullRedraws;
    // The scene is left and a frame run while the connection still exists; the shared state is
    // cleared afterwards so that it does not carry into a later run.
    loop.LoadScene(static_cast<int>(SceneType::Hall));
    step();
    connection.reset();
    Transfer::instance().SetData(std::nullopt);
    engine::ui::Root::Reset();
    FrameRate::Count = 0;
    return result;
}

void TableReplayFeeder::Update() {
    if (_ended || !_render || !Connection::Instance) return;
    if (!_render->Idle() || FrameRate::Count > 0) {
        _still = 0;
        return;
    }
    // Only unbroken rest adds up, as a busy frame sets the sum back to zero. With a pause of 0.25
    // and frames of 0.125 seconds, the second still frame delivers.
    _still += engine::FrameLoop::Instance().DeltaTime();
    if (_still < _pause) return;
    _still = 0;
    const bool read = _reader->NextOfPos(MajService::PlaybackPosition, [this](std::span<const uint8_t> payload, uint32_t, uint64_t) {
        ++_records;
        Connection::Instance->OnMessage(payload);
    });
    if (!read) _ended = true;
}

}  // namespace scmj
