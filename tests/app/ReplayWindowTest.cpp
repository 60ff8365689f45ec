// `scmj replay FILE` in a window, run as the built executable offscreen: the picture of the game
// it recorded, and the one-line refusal without a display.
#include <gtest/gtest.h>

#include <random>

#include "CommandRun.h"
#include "GoldenImage.h"
#include "render/Image.h"
#include "model/SichuanMajRule.h"
#include "wire/Codec.h"
#include "wire/MatchRecords.h"

namespace {

// A replay file as the server records one: the game's start, then a state update per snapshot.
std::vector<uint8_t> ReplayFile(const std::vector<std::pair<uint64_t, scmj::MajGame>>& snapshots) {
    std::vector<uint8_t> bytes(512, 0);
    const auto put = [&bytes](uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const auto& [time, game] : snapshots) {
        scmj::GameStateUpdate update;
        update.gameId = "g1";
        update.state = game;
        const auto type = bytes.size() == 512 ? scmj::Message::Type::START_GAME_RESP : scmj::Message::Type::N_STATE_UPDATE;
        const auto frame = scmj::wire::EncodeFrame("", type, update);
        put(12 + frame.size(), 4);
        put(time, 8);
        put(1, 4);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

scmj::MajGame Dealt() {
    std::mt19937_64 generator(7);
    scmj::SichuanMajRule rule;
    scmj::MajGame game;
    game.tableData = rule.CreateInitalMajTable(scmj::MajTablePosition::East, generator);
    scmj::SichuanMajRule::Deal(*game.tableData);
    // As the server sends it to South: the wall and the other hands face down.
    for (auto& block : *game.tableData->majBlocks) {
        if (block.owner != scmj::MajTablePosition::Center) block.state = scmj::MajState::Hand;
        if (block.owner != scmj::MajTablePosition::South) block.id = -1;
    }
    game.playerPosition = scmj::MajTablePosition::South;
    game.onTurn = scmj::MajTablePosition::East;
    return game;
}

class ReplayWindow : public ::testing::Test {
protected:
    ReplayWindow() { _run.SetEnvironment("DISPLAY= WAYLAND_DISPLAY="); }
    scmj::testing::CommandRun _run{SCMJ_EXECUTABLE};
};

TEST_F(ReplayWindow, OffscreenItDrawsTheRecordedTableAndSavesTheLastFrame) {
    // The first snapshot a tenth of a second before an East discard moved one tile, the 5 of
    // dots, into the pool; the table is drawn, then the discard, before the last frame.
    scmj::MajGame later = Dealt();
    later.turn = 1;
    later.onTurn = scmj::MajTablePosition::South;
    for (auto& block : *later.tableData->majBlocks)
        if (block.owner == scmj::MajTablePosition::East) {
            block.state = scmj::MajState::Discard;
            block.lastState = scmj::MajState::Hand;
            block.turn = 1;
            block.id = 0x25;
            break;
        }
    const auto file = _run.Write("game.rep", ReplayFile({{1000, Dealt()}, {1100, later}}));
    const auto picture = _run.Folder() / "shot.png";
    const auto outcome = _run.Run("replay " + file.string() + " --offscreen --frames 420 --width 480 --height 270 --screenshot " +
                                  picture.string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto image = scmj::app::ReadPngFile(picture);
    ASSERT_TRUE(image.has_value());
    scmj::testing::ExpectMatchesGolden(*image, "replay-after-discard");
}

TEST_F(ReplayWindow, WithoutADisplayItSaysSoOnOneLineAndFails) {
    const auto file = _run.Write("game.rep", ReplayFile({{1000, Dealt()}}));
    const auto outcome = _run.Run("replay " + file.string());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("no display"), std::string::npos) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

TEST_F(ReplayWindow, AFileWithoutSnapshotsIsRefused) {
    const auto file = _run.Write("empty.rep", std::vector<uint8_t>(512, 0));
    const auto outcome = _run.Run("replay " + file.string() + " --offscreen");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("no game snapshot"), std::string::npos) << outcome.err;
}

}  // namespace
