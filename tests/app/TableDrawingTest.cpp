// The game table as the game scene draws it: a bot game of the reference rules, recorded for one
// seat as the server records it, is fed to the scene record by record through the socket dispatch,
// each drawn to rest, and the table is pictured offscreen at a chosen moment and compared with its
// golden image: the dealt table seen from each seat, and a table in the middle of a game with
// melds, pools, won tiles and a see-through copy, at 16:9 and 4:3, with and without the interface.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "DrawnFrame.h"
#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "engine/Screen.h"
#include "support/RecordedGame.h"
#include "support/TempFolder.h"
#include "table/TablePlayback.h"

namespace scmj::app {
namespace {

using P = MajTablePosition;

// The game every picture is taken from: North deals; after a first win and several melds, two seats
// win on one discard, which lays a see-through copy of the tile in the second winner's row.
constexpr uint64_t Seed = 111;

struct Counts {
    int hands = 0, pools = 0, melds = 0, wins = 0, mirrors = 0;
};
Counts CountsOf(const MajGame& game) {
    Counts counts;
    for (const MajBlock& block : *game.tableData->majBlocks) {
        counts.mirrors += block.mirror ? 1 : 0;
        switch (block.state) {
        case MajState::Hand: ++counts.hands; break;
        case MajState::Discard: ++counts.pools; break;
        case MajState::Chow:
        case MajState::Pong:
        case MajState::Kong: ++counts.melds; break;
        case MajState::Win: ++counts.wins; break;
        default: break;
        }
    }
    return counts;
}

class TableDrawingTest : public ::testing::Test {
protected:
    // Plays the game recorded for `seat` until `stop` holds for the table at rest and pictures the
    // table at `size` (with the interface over it when `withInterface`); absent when the game
    // ended first. `seen` gets the game pictured.
    std::optional<Image> Picture(P seat, const std::function<bool(const MajGame&)>& stop, glm::ivec2 size,
                                 bool withInterface = false, MajGame* seen = nullptr, RenderStats* stats = nullptr) {
        const test::RecordedGame recorded = test::RecordBotGame(folder.Path(), Seed, seat);
        std::string why;
        Window* window = testing::OffscreenGl::Get(why);
        const glm::ivec2 before = window->Size();
        window->SetSize(size);
        const glm::ivec2 pixels = window->DrawableSize();
        engine::Screen::SetSize(pixels.x, pixels.y);
        std::optional<Image> picture;
        TablePlayback::Options options;
        options.atRest = [&](const MajGame& game, engine::Node& scene) {
            if (!stop(game)) return false;
            if (seen != nullptr) *seen = game;
            engine::Node* roots[] = {&scene};
            testing::DrawnFrame frame = testing::DrawFrame(*window, roots, withInterface);
            picture = std::move(frame.picture);
            if (stats != nullptr) *stats = frame.stats;
            return true;
        };
        const TablePlayback::Result played = TablePlayback::Run(recorded.file, options);
        window->SetSize(before);
        EXPECT_EQ(played.failure, "");
        EXPECT_EQ(played.difference.value_or(""), "");
        return picture;
    }

    testing::TempFolder folder;
};

TEST_F(TableDrawingTest, TheDealtTableSeenFromEachSeatMatchesItsGolden) {
    SCMJ_REQUIRE_GL(window);
    const std::pair<P, const char*> seats[] = {
        {P::East, "dealt-east"}, {P::South, "dealt-south"}, {P::West, "dealt-west"}, {P::North, "dealt-north"}};
    for (const auto& [seat, name] : seats) {
        MajGame seen;
        const auto picture = Picture(seat, [](const MajGame&) { return true; }, {480, 270}, false, &seen);
        ASSERT_TRUE(picture.has_value()) << name;
        EXPECT_EQ(CountsOf(seen).hands, 53) << "every hand dealt, the dealer's fourteenth tile too";
        testing::ExpectMatchesGolden(*picture, name);
    }
}

TEST_F(TableDrawingTest, AFullTableTakesAHandfulOfDrawCalls) {
    SCMJ_REQUIRE_GL(window);
    RenderStats stats;
    ASSERT_TRUE(Picture(P::South, [](const MajGame&) { return true; }, {480, 270}, false, nullptr, &stats));
    // Every tile, the desk, the compass and its lights.
    EXPECT_GE(stats.instances, 108 + 2);
    EXPECT_LE(stats.drawCalls, 10);
}

TEST_F(TableDrawingTest, ATableInTheMiddleOfAGameMatchesItsGoldenAlsoWithTheInterfaceAt16By9And4By3) {
    SCMJ_REQUIRE_GL(window);
    const auto atTheCopy = [](const MajGame& game) { return CountsOf(game).mirrors > 0; };
    struct Case {
        glm::ivec2 size;
        bool withInterface;
        const char* name;
    };
    const Case cases[] = {{{480, 270}, false, "midgame"},
                          {{480, 270}, true, "midgame-interface"},
                          {{360, 270}, true, "midgame-interface-4x3"}};
    for (const Case& c : cases) {
        MajGame seen;
        const auto picture = Picture(P::South, atTheCopy, c.size, c.withInterface, &seen);
        ASSERT_TRUE(picture.has_value()) << c.name << ": the game ended without a see-through copy";
        const Counts counts = CountsOf(seen);
        EXPECT_GT(counts.melds, 0);
        EXPECT_GT(counts.pools, 0);
        EXPECT_GT(counts.wins, 1);
        testing::ExpectMatchesGolden(*picture, c.name);
    }
}

}  // namespace
}  // namespace scmj::app
