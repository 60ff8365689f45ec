/*
 * Runs the safe-area fitter on a small view written to a temporary folder and reads back where its
 * "main" element ends up. Each test sets the screen globals first, then FittedMain builds the node
 * and steps the loop one frame, in which the fitter does its work. Screen size, packages,
 * interface root and resource root are process-wide, so the fixture puts them back afterwards.
 */
#include "scenes/SafeZoneFitter.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace scmj;
using scmj::testing::TempFolder;

namespace {

class SafeZoneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets / "ui");
        // main is 1000 high at y 30, so a height of 1080 after the fit shows a real change, while
        // y must stay as it was.
        std::ofstream(assets / "ui/Scene.json") << R"({"items": {
            "View": {"width": 1920, "height": 1080, "children": [
                {"name": "main", "x": 0, "y": 30, "width": 1920, "height": 1000}]},
            "NoMain": {"width": 1920, "height": 1080}}})";
        engine::Resources::SetRoot(assets.Path());
        engine::ui::Package::RemoveAllPackages();
        engine::ui::Root::Reset();
    }
    void TearDown() override {
        engine::Screen::SetSize(1920, 1080);
        engine::ui::Package::RemoveAllPackages();
        engine::ui::Root::Reset();
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
    }
    // Returns null when the view has no "main". The element belongs to a node in the loop, so it
    // stays valid while the fixture lives.
    engine::ui::Element* FittedMain(const char* item) {
        engine::Node& node = loop.ProcessRoot().CreateChild("ui");
        auto& panel = node.AddComponent<engine::ui::Panel>("Scene", item);
        node.AddComponent<SafeZoneFitter>();
        loop.Step(1.0f / 60);
        return panel.Ui().GetChild("main");
    }

    TempFolder assets;
    engine::FrameLoop loop;
};

}  // namespace

TEST_F(SafeZoneFixture, MainFitsTheHorizontalSafeAreaAndKeepsTheFullHeight) {
    struct Case {
        int screenWidth, screenHeight;
        // Given as x, y, width and height in screen pixels: 2240 wide at x 80 leaves 80 pixels
        // free on both sides, and 2240 / 1.25 = 1792 units.
        engine::ScreenRect safe;
        float width, x;
    };
    // A 2400 × 1080 screen over a 1920 × 1080 view: sx = 1.25. An 80-pixel notch on the left takes
    // 64 units; main is centred in what is left.
    for (const Case& c : {Case{2400, 1080, {80, 0, 2320, 1080}, 1856, 64 + 928},
                          Case{2400, 1080, {80, 40, 2240, 1000}, 1792, 64 + 896},
                          Case{1920, 1080, {0, 0, 1920, 1080}, 1920, 960}}) {
        engine::Screen::SetSize(c.screenWidth, c.screenHeight);
        engine::Screen::SetSafeArea(c.safe);
        auto* main = FittedMain("View");
        ASSERT_NE(main, nullptr);
        EXPECT_FLOAT_EQ(main->Width(), c.width);
        EXPECT_FLOAT_EQ(main->Height(), 1080);
        EXPECT_FLOAT_EQ(main->X(), c.x);
        EXPECT_FLOAT_EQ(main->Y(), 30);  // vertical insets are not applied
        // X is the middle of main, so the left edge is half a width before it: 992 - 928 = 64.
        EXPECT_FLOAT_EQ(main->GlobalRect().x, c.x - c.width / 2);
    }
}

TEST_F(SafeZoneFixture, ItRunsOnceAndLaterScreenChangesAreNotFollowed) {
    engine::Screen::SetSize(2400, 1080);
    engine::Screen::SetSafeArea({80, 0, 2320, 1080});
    auto* main = FittedMain("View");
    engine::Screen::SetSize(1920, 1080);
    loop.Step(1.0f / 60);
    // A second fit, to the full 1920 × 1080 screen, would have given 1920 here.
    EXPECT_FLOAT_EQ(main->Width(), 1856);
}

TEST_F(SafeZoneFixture, AViewWithoutMainIsLeftAlone) {
    EXPECT_EQ(FittedMain("NoMain"), nullptr);
}
