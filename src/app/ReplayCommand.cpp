// `scmj replay FILE` plays a replay file back through the game table in a window (or offscreen);
// `scmj replay --check FILE` plays it through the game table headless and checks the table after
// every step; `scmj replay --headless FILE` and `scmj replay dump FILE` list it one record per line (time, pos,
// envelope and payload), for looking into a recorded game. A damaged file ends the listing with
// the reader's failure line and exit status 1.
#include "app/ReplayCommand.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandFailed.h"
#include "app/DrawnTableCheck.h"
#include "render/FontFile.h"
#include "app/WindowOptionsCli.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "session/ReplayDump.h"
#include "wire/Codec.h"
#include "wire/MPLoader.h"
#include "wire/MatchRecords.h"
#include "engine/Scene.h"
#include "net/Connection.h"
#include "session/MajService.h"
#include "session/PlaybackReader.h"
#include "session/SceneType.h"
#include "table/GameScene.h"
#include "table/TablePlayback.h"

namespace {

// Why `path` cannot be a replay file at all, said plainly; absent when it may be one.
std::optional<std::string> NotAReplay(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return path + ": no such file";
    if (std::filesystem::is_directory(status)) return path + " is a folder, not a replay file";
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return path + ": cannot be read (" + ec.message() + ")";
    if (size == 0) return path + " is empty; a replay file starts with a 512-byte header";
    if (size < 512) return path + " holds " + std::to_string(size) + " bytes, less than a replay file's 512-byte header";
    return std::nullopt;
}

void Dump(const std::string& file) {
    if (auto reason = NotAReplay(file)) throw scmj::app::CommandFailed(*reason);
    // The failure is reported once, as the command's error; the log would repeat it.
    if (std::getenv("SCMJ_LOG") == nullptr) engine::Log::Logger().set_level(spdlog::level::off);
    if (const auto failure = scmj::ReplayDump::Run(file, std::cout)) throw scmj::app::CommandFailed(*failure);
}

// Whether the file holds a game snapshot the table can show (a game start or a state update);
// `failure` gets the reader's failure line when the file is damaged.
bool HoldsASnapshot(const std::string& file, std::string& failure) {
    scmj::MPLoader::Initialize();
    scmj::PlaybackReader reader;
    if (!reader.Open(file)) {
        failure = reader.Failure().empty() ? "cannot open " + file : reader.Failure();
        return false;
    }
    std::span<const uint8_t> payload;
    uint32_t length = 0;
    uint64_t time = 0;
    uint32_t pos = 0;
    while (reader.Next(payload, length, time, pos)) {
        try {
            const auto message = scmj::wire::DecodeOptional<scmj::Message>(payload);
            if (!message || (message->msgType != scmj::Message::Type::START_GAME_RESP &&
                             message->msgType != scmj::Message::Type::N_STATE_UPDATE))
                continue;
            const auto update = scmj::wire::DecodePayload<scmj::GameStateUpdate>(*message);
            if (update && update->state) return true;
        } catch (const scmj::wire::DecodeError&) {
        }
    }
    if (!reader.EndedCleanly()) failure = reader.Failure();
    return false;
}

// Watches the file played through the game table, in a window or offscreen.
void Watch(const std::string& file, const scmj::app::WindowCommandOptions& options) {
    if (auto reason = NotAReplay(file)) throw scmj::app::CommandFailed(*reason);
    std::string failure;
    if (!HoldsASnapshot(file, failure))
        throw scmj::app::CommandFailed(failure.empty() ? "no game snapshot in " + file : failure);
    if (!failure.empty()) engine::Log::Warning("replay {}: {}; showing what came before", file, failure);
    auto reader = std::make_shared<scmj::PlaybackReader>();
    if (!reader->Open(file)) throw scmj::app::CommandFailed(reader->Failure().empty() ? "cannot open " + file : reader->Failure());
    try {
        engine::FrameLoop loop;
        scmj::app::WindowApp app(options.Window("scmj replay"));
        scmj::Connection connection;
        loop.RegisterScene(static_cast<int>(scmj::SceneType::Game), [reader](engine::Scene& scene) {
            scmj::GameScene game = scmj::GameScene::Build(scene);
            scene.Root().CreateChild("Replay").AddComponent<scmj::TableReplayFeeder>(reader, game.render);
        });
        loop.LoadScene(static_cast<int>(scmj::SceneType::Game));
        app.Run(loop, options.Limits());
    } catch (const scmj::app::WindowUnavailable& error) {
        throw scmj::app::CommandFailed(std::string(error.what()) + "; try --offscreen, --check or --headless");
    } catch (const scmj::app::FontUnavailable& error) {
        throw scmj::app::CommandFailed(error.what());
    }
}

// Plays the file through the game table headless, checking the table after every step; with
// `drawn` the table as drawn too, its pictures of a difference beside the replay file.
void Check(const std::string& file, bool drawn) {
    scmj::TablePlayback::Options options;
    std::unique_ptr<scmj::app::DrawnTableCheck> drawnCheck;
    if (drawn) {
        try {
            drawnCheck = std::make_unique<scmj::app::DrawnTableCheck>(nullptr, std::filesystem::absolute(file).parent_path());
        } catch (const std::exception& error) {
            throw scmj::app::CommandFailed(std::string("--drawn needs OpenGL, even offscreen: ") + error.what());
        }
        options.drawn = [&drawnCheck](const scmj::MajGame& game, engine::Node& scene) {
            const auto* service = scmj::MajService::Instance;
            return drawnCheck->Check(game, scene, service && service->GameId() ? *service->GameId() : std::string());
        };
    }
    const scmj::TablePlayback::Result result = scmj::TablePlayback::Run(file, options);
    std::cout << result.records << " records, " << result.checks << " checks, " << result.fullRedraws
              << " full redraws, " << result.frames << " frames\n";
    if (!result.failure.empty()) throw scmj::app::CommandFailed(result.failure);
    if (result.difference) throw scmj::app::CommandFailed("the table differs from the game at " + *result.difference);
}

}  // namespace

void AddReplayCommand(CLI::App& app) {
    CLI::App* replay = app.add_subcommand("replay", "Watch a replay file recorded by the server, or list it");
    auto file = std::make_shared<std::string>();
    auto headless = std::make_shared<bool>(false);
    auto window = std::make_shared<scmj::app::WindowCommandOptions>();
    replay->add_option("FILE", *file, "The replay file");
    replay->add_flag("--headless", *headless, "List the records instead of opening a window");
    auto check = std::make_shared<bool>(false);
    replay->add_flag("--check", *check,
                     "Play the replay through the table headless and check the table after every step (exit status 1 on a difference)");
    auto drawn = std::make_shared<bool>(false);
    replay->add_flag("--drawn", *drawn,
                     "With --check: check the table as drawn too (every tile in view, in its row, face up or down as "
                     "the seat sees it, not overlapping, visible in an offscreen picture); a difference's picture goes "
                     "beside the file");
    scmj::app::AddWindowOptions(*replay, window);

    auto dumpFile = std::make_shared<std::string>();
    CLI::App* dump =
        replay->add_subcommand("dump", "Print each record of a replay file on one line: time, pos, envelope, payload");
    dump->add_option("FILE", *dumpFile, "The replay file")->required();
    dump->callback([dumpFile] { Dump(*dumpFile); });

    replay->callback([replay, file, headless, check, drawn, window] {
        if (replay->got_subcommand("dump")) return;
        if (file->empty()) throw CLI::RequiredError("FILE");
        if (*drawn && !*check) throw CLI::ValidationError("--drawn", "goes with --check");
        if (*check) Check(*file, *drawn);
        else if (*headless) Dump(*file);
        else Watch(*file, *window);
    });
}
