// The game table as the game scene draws it: a bot game of the reference rules, recorded for one
// seat as the server records it, is fed to the scene record by record through the socket dispatch,
// each drawn to rest, and the table is pictured offscreen at a chosen moment and compared with its
// golden image: the dealt table seen from each seat, a table in the middle of a game with melds,
// pools, won tiles and a see-through copy, at 16:9 and 4:3, with and without the interface, and the
// balance changes of each win over the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "DrawnFrame.h"
#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "session/MajService.h"
#include "support/RecordedGame.h"
#include "support/TempFolder.h"
#include "table/TablePlayback.h"
#include "table/TilePool.h"

#include <cstdlib>
#include <filesystem>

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
                                 bool withInterface = false, MajGame* seen = nullptr, RenderStats* stats = nullptr,
                                 RenderQuality quality = RenderQuality::High) {
        std::optional<Image> picture;
        Play(seat, size, [&](Window& window, TablePlayback::Options& options) {
            options.atRest = [&](const MajGame& game, engine::Node& scene) {
                if (!stop(game)) return false;
                if (seen != nullptr) *seen = game;
                engine::Node* roots[] = {&scene};
                testing::DrawnFrame frame = testing::DrawFrame(window, roots, withInterface, quality);
                picture = std::move(frame.picture);
                if (stats != nullptr) *stats = frame.stats;
                return true;
            };
        });
        return picture;
    }

    // Plays the game recorded for `seat` and pictures the table with the interface at `size` on
    // each frame `draw` holds for, up to `count` pictures; the playback ends at the next rest after
    // the last.
    std::vector<Image> PicturesOnFrames(P seat, const std::function<bool()>& draw, glm::ivec2 size, std::size_t count) {
        std::vector<Image> pictures;
        Play(seat, size, [&](Window& window, TablePlayback::Options& options) {
            options.onFrame = [&](uint64_t) {
                if (pictures.size() == count || !draw()) return;
                engine::Node* roots[] = {&engine::FrameLoop::Instance().ActiveScene()->Root()};
                pictures.push_back(testing::DrawFrame(window, roots, true).picture);
            };
            options.atRest = [&](const MajGame&, engine::Node&) { return pictures.size() == count; };
        });
        return pictures;
    }

    // Plays the recorded game on the offscreen window at `size`, with the options `prepare` sets.
    void Play(P seat, glm::ivec2 size, const std::function<void(Window&, TablePlayback::Options&)>& prepare) {
        const test::RecordedGame recorded = test::RecordBotGame(folder.Path(), Seed, seat);
        std::string why;
        Window* window = testing::OffscreenGl::Get(why);
        const glm::ivec2 before = window->Size();
        window->SetSize(size);
        const glm::ivec2 pixels = window->DrawableSize();
        engine::Screen::SetSize(pixels.x, pixels.y);
        TablePlayback::Options options;
        prepare(*window, options);
        const TablePlayback::Result played = TablePlayback::Run(recorded.file, options);
        window->SetSize(before);
        EXPECT_EQ(played.failure, "");
        EXPECT_EQ(played.difference.value_or(""), "");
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

// Pixels of tile faces: bright in every channel, where the desk, its rim and the compass are not.
int TilePixels(const Image& picture) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4)
        if (std::min({picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]}) > 170) ++count;
    return count;
}

// A server faster than the table: the records come four at a time and are caught up in one step
// each. Every frame drawn while they are caught up still shows the tiles: none is an empty table.
TEST_F(TableDrawingTest, SnapshotsArrivingFourAtATimeNeverLeaveAFrameWithoutTheTable) {
    SCMJ_REQUIRE_GL(window);
    int dealt = 0;
    int fewest = std::numeric_limits<int>::max();
    uint64_t fewestAt = 0;
    int pictured = 0;
    Play(P::South, {480, 270}, [&](Window& window, TablePlayback::Options& options) {
        options.together = 4;
        // The table at its first rest, dealt and with the first snapshots drawn, is the measure.
        options.atRest = [&](const MajGame&, engine::Node& scene) {
            engine::Node* roots[] = {&scene};
            if (dealt == 0) dealt = TilePixels(testing::DrawFrame(window, roots, false).picture);
            return pictured >= 400;
        };
        options.onFrame = [&](uint64_t frame) {
            // Not once the playback has left the game scene.
            if (dealt == 0 || pictured >= 400 || MajService::Instance == nullptr) return;
            engine::Node* roots[] = {&engine::FrameLoop::Instance().ActiveScene()->Root()};
            const int tiles = TilePixels(testing::DrawFrame(window, roots, false).picture);
            ++pictured;
            if (tiles < fewest) fewest = tiles, fewestAt = frame;
        };
    });
    ASSERT_GT(dealt, 2000) << "the dealt table shows too few tile pixels to tell";
    ASSERT_GT(pictured, 20) << "too few frames drawn while bursts were caught up";
    EXPECT_GT(fewest, dealt / 2) << "frame " << fewestAt << " shows " << fewest << " tile pixels, the dealt table " << dealt;
}

TEST_F(TableDrawingTest, AFullTableTakesAHandfulOfDrawCallsInEitherTier) {
    SCMJ_REQUIRE_GL(window);
    for (const RenderQuality quality : {RenderQuality::High, RenderQuality::Light}) {
        SCOPED_TRACE(quality == RenderQuality::Light ? "light" : "high");
        RenderStats stats;
        ASSERT_TRUE(Picture(P::South, [](const MajGame&) { return true; }, {480, 270}, false, nullptr, &stats, quality));
        // Every tile, the desk, the compass and its lights.
        EXPECT_GE(stats.instances, 108 + 2);
        EXPECT_LE(stats.drawCalls, 10);
    }
}

// The light tier draws the same table: next to the high tier's picture of the same moment only
// edges and shadow rims differ, and it has a golden of its own.
TEST_F(TableDrawingTest, TheLightTierDrawsTheSameTableAsTheHighTier) {
    SCMJ_REQUIRE_GL(window);
    const auto atTheCopy = [](const MajGame& game) { return CountsOf(game).mirrors > 0; };
    const auto high = Picture(P::South, atTheCopy, {480, 270});
    const auto light = Picture(P::South, atTheCopy, {480, 270}, false, nullptr, nullptr, RenderQuality::Light);
    ASSERT_TRUE(high.has_value() && light.has_value());
    EXPECT_LT(DifferingPixelShare(*light, *high, 40), 0.02);
    testing::ExpectMatchesGolden(*light, "midgame-light");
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
    if (const char* docs = std::getenv("SCMJ_DOCS_DIR")) {
        const auto picture = Picture(P::South, atTheCopy, {1280, 720}, true);
        ASSERT_TRUE(picture.has_value());
        WritePng(std::filesystem::path(docs) / "table.png", *picture);
    }
}

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The balance changes of a win, one label for each seat that pays or is paid, as they read over the
// table half a second in, once they have moved in: each beside its seat's panel, inside none of
// the panels, at 16:9 and 4:3. The game's two wins: South and North paid by East, then West paying
// East.
TEST_F(TableDrawingTest, TheBalanceChangesOfAWinStandBesideTheSeatPanelsAt16By9And4By3) {
    SCMJ_REQUIRE_GL(window);
    const char* const effects[] = {"effect1", "effect2", "effect3", "effect4"};
    const char* const panels[] = {"A1", "A2", "A3", "A4"};
    int shown = 0;
    std::vector<std::string> labelled;
    const auto changesShown = [&] {
        auto& root = engine::ui::Root::Instance();
        std::vector<const engine::ui::Text*> labels;
        for (const char* effect : effects)
            if (auto* seat = root.FindDescendant(effect))
                if (auto* text = seat->FindDescendant<engine::ui::Text>("text"); text && !text->GetText().empty())
                    labels.push_back(text);
        shown = labels.empty() ? 0 : shown + 1;
        if (shown != 15) return false;
        std::string seats;
        for (const engine::ui::Text* label : labels) {
            seats += label->Parent()->Name() + " ";
            for (const char* panel : panels)
                EXPECT_FALSE(Overlap(label->GlobalRect(), root.FindDescendant(panel)->GlobalRect()))
                    << label->Parent()->Name() << " " << label->GetText() << " over " << panel;
        }
        labelled.push_back(seats);
        return true;
    };
    const std::pair<glm::ivec2, const char*> cases[] = {{{480, 270}, ""}, {{360, 270}, "-4x3"}};
    for (const auto& [size, suffix] : cases) {
        shown = 0;
        labelled.clear();
        const std::vector<Image> pictures = PicturesOnFrames(P::South, changesShown, size, 2);
        ASSERT_EQ(pictures.size(), 2u) << suffix;
        EXPECT_EQ(labelled, (std::vector<std::string>{"effect1 effect2 effect3 ", "effect2 effect4 "}));
        for (std::size_t i = 0; i < pictures.size(); ++i)
            testing::ExpectMatchesGolden(pictures[i], "win-balances-" + std::to_string(i + 1) + suffix);
    }
}

// The moments of a game whose interface tells the player what is going on, each taken once: the
// exchange asked of the player, the lacking-suit choice, a discard it may claim, and its first
// ready hand.
struct Moment {
    const char* name;
    std::function<bool(const MajGame&)> holds;
};
bool Offers(const MajGame& game, MajOperation op) {
    for (const MajOption& option : game.options.value_or(std::vector<MajOption>{}))
        if (option.op == op) return true;
    return false;
}
const Moment Moments[] = {
    {"exchange", [](const MajGame& game) { return Offers(game, MajOperation::Exchange); }},
    {"lacking", [](const MajGame& game) { return Offers(game, MajOperation::Lacking); }},
    {"claim", [](const MajGame& game) { return game.onTurn != game.playerPosition && Offers(game, MajOperation::Pong); }},
    {"ready", [](const MajGame& game) { return game.winState.has_value(); }},
};

// Where a UI element lies over the window: the UI's rectangle in window pixels from the top left,
// as the drawer places the 1920 × 1080 design (wider windows widen it, narrower ones band it).
engine::ui::Rect OnScreen(const engine::ui::Rect& ui) {
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    const bool wide = w * 1080 >= h * 1920;
    const float scale = wide ? h / 1080 : w / 1920;
    const float top = wide ? 0 : std::floor((h - 1080 * scale) / 2);
    return {ui.x * scale, top + ui.y * scale, ui.width * scale, ui.height * scale};
}

// The player's hand on the screen (window pixels from the top left): the box round its tiles.
engine::ui::Rect HandOnScreen(engine::Node& scene) {
    engine::Node* hand = scene.FindDescendant("MajHandPoint0");
    const engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 half = TilePool::Instance->TemplateSize() * 0.5f;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (engine::Node* tile : hand ? hand->ChildList() : std::vector<engine::Node*>{}) {
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset((corner & 1 ? 1 : -1) * half.x, (corner & 2 ? 1 : -1) * half.y, (corner & 4 ? 1 : -1) * half.z);
            const glm::vec3 screen = camera->WorldToScreenPoint(tile->Position() + offset);
            const float y = static_cast<float>(engine::Screen::Height()) - screen.y;
            left = std::min(left, screen.x), right = std::max(right, screen.x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left, bottom - top};
}

// Each moment of the recorded game pictured with the interface, compared with its golden at 16:9
// and 4:3; the prompt and the ready-hand panel stand clear of the player's hand. With SCMJ_DOCS_DIR
// set, the moments are also drawn at 1280 × 720 into that folder for the README.
TEST_F(TableDrawingTest, ThePhasesOfAGameReadOnTheTableAt16By9And4By3) {
    SCMJ_REQUIRE_GL(window);
    struct Size {
        glm::ivec2 size;
        std::string suffix;
        std::filesystem::path folder;
    };
    std::vector<Size> sizes = {{{480, 270}, "", {}}, {{360, 270}, "-4x3", {}}};
    if (const char* docs = std::getenv("SCMJ_DOCS_DIR")) sizes.push_back({{1280, 720}, "", docs});
    for (const Size& size : sizes) {
        std::vector<std::string> taken;
        Play(P::South, size.size, [&](Window& window, TablePlayback::Options& options) {
            options.atRest = [&](const MajGame& game, engine::Node& scene) {
                for (const Moment& moment : Moments) {
                    if (std::find(taken.begin(), taken.end(), moment.name) != taken.end() || !moment.holds(game)) continue;
                    taken.push_back(moment.name);
                    SCOPED_TRACE(std::string(moment.name) + size.suffix);
                    auto& root = engine::ui::Root::Instance();
                    const engine::ui::Rect hand = HandOnScreen(scene);
                    for (const char* covering : {"prompt", "n12"}) {
                        engine::ui::Element* element = root.FindDescendant(covering);
                        if (element && element->VisibleInTree())
                            EXPECT_FALSE(Overlap(OnScreen(element->GlobalRect()), hand)) << covering << " covers the hand";
                    }
                    engine::Node* roots[] = {&scene};
                    const Image picture = testing::DrawFrame(window, roots, true).picture;
                    if (size.folder.empty()) testing::ExpectMatchesGolden(picture, std::string("phase-") + moment.name + size.suffix);
                    else WritePng(size.folder / (std::string("table-") + moment.name + ".png"), picture);
                }
                return taken.size() == std::size(Moments);
            };
        });
        EXPECT_EQ(taken.size(), std::size(Moments)) << size.suffix << ": the game lacks a moment";
    }
}

}  // namespace
}  // namespace scmj::app
