/*
 * Draws interface pages from the real packages into an offscreen window and compares the pixels,
 * either with stored golden pictures or between two states of one widget. The pages hang under the
 * one global Root, so the tests reset it before adding a page and again when they are done. Each
 * picture follows the same order: add the page, set its state, clear the window's framebuffer,
 * draw, read the pixels, swap. Window size and mapping are checked separately by resizing the
 * window and drawing again.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "render/UiDrawer.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/TextInput.h"
#include "scenes/ChargeDialog.h"
#include "scenes/SeasonScene.h"

#include <functional>

namespace scmj::app {
namespace {

// The drawer is built on the first call with that call's window and kept for the later ones, so
// all tests must pass the same window and have GL ready.
UiDrawer& Drawer(Window& window) {
    static UiDrawer* drawer = new UiDrawer(window, InterfaceTexts());
    return *drawer;
}

TEST(UiDrawerTest, TheFontHoldsEveryCharacterOfThePackages) {
    SCMJ_REQUIRE_GL(window);
    const auto texts = PackageTexts();
    // Guards the next check, which an empty list of texts would pass without testing a glyph.
    EXPECT_GT(texts.size(), 10u);
    EXPECT_EQ(Drawer(*window).MissingGlyphs(texts), U"");
    // A nickname from the server in common characters renders too.
    EXPECT_EQ(Drawer(*window).MissingGlyphs({"张伟的麻将馆"}), U"");
}

TEST(UiDrawerTest, TheSettingsDialogMatchesItsGolden) {
    SCMJ_REQUIRE_GL(window);
    auto& root = engine::ui::Root::Instance();
    // Drops whatever an earlier test left under the shared root, which would otherwise be drawn
    // into this picture.
    engine::ui::Root::Reset();
    auto setting = engine::ui::Package::CreateObject("Hall", "Setting");
    ASSERT_NE(setting, nullptr);
    setting->SetFillsParent(true);
    root.AddChild(setting);
    // Framebuffer 0 is the window's own, the one ReadPixels is meant to see; another may still be
    // bound from earlier drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.1f, 0.3f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Drawer(*window).Draw(root);
    scmj::testing::ExpectMatchesGolden(window->ReadPixels(), "ui-settings");
    window->Swap();
    engine::ui::Root::Reset();
}

TEST(UiDrawerTest, TheWindowsShapeSetsTheRootsWidthOrTheBandsAroundTheDesignAndPointsFollow) {
    SCMJ_REQUIRE_GL(window);
    auto& root = engine::ui::Root::Instance();
    // The window is shared with the other tests, whose pictures depend on its size, so it is put
    // back at the end.
    const glm::ivec2 before = window->Size();
    struct Case {
        glm::ivec2 size;
        float rootWidth;
        glm::vec2 point, ui;  // a window point and where it lies in the interface
    };
    // The first row is the design's own shape: 1080 units over 270 points are 4 units a point, so
    // 480 points make 1920 and the middle (240, 135) maps to (960, 540). In the second, 1080 / 200
    // is 5.4, and 480 * 5.4 gives 2592.
    const Case cases[] = {
        {{480, 270}, 1920, {240, 135}, {960, 540}},
        // Wider: the root widens, the height stays 1080 units.
        {{480, 200}, 2592, {0, 100}, {0, 540}},
        // Narrower: the design's width (1080 units are 202.5 points), between a band of 33 points
        // above and one below.
        {{360, 270}, 1920, {180, 33 + 101.25f}, {960, 540}},
        {{360, 270}, 1920, {0, 33}, {0, 0}},
    };
    for (const Case& c : cases) {
        window->SetSize(c.size);
        // The root's size and WindowToUi are checked only after a draw at the new size.
        Drawer(*window).Draw(root);
        window->Swap();
        EXPECT_FLOAT_EQ(root.Width(), c.rootWidth) << c.size.x << "x" << c.size.y;
        EXPECT_FLOAT_EQ(root.Height(), 1080);
        const glm::vec2 ui = Drawer(*window).WindowToUi(c.point);
        // At 360 points for 1920 units a point is about 5.3 units, so half a unit allows for
        // rounding but not for a band that is one point off.
        EXPECT_NEAR(ui.x, c.ui.x, 0.5f);
        EXPECT_NEAR(ui.y, c.ui.y, 0.5f);
    }
    window->SetSize(before);
    Drawer(*window).Draw(root);
    window->Swap();
}

// Fills the virtual list at `path` of `page` with `count` rows drawn by `render`.
void FillList(engine::ui::Element& page, const std::string& path, int count,
              std::function<void(int, engine::ui::Element&)> render) {
    auto& list = page.Require<engine::ui::List>(path);
    list.SetVirtual();
    // Set before the count, so the renderer is in place when rows are asked for. The list keeps it
    // after this function returns, so whatever it refers to has to live at least as long as the
    // list.
    list.itemRenderer = std::move(render);
    list.SetNumItems(count);
}

SeasonModel Season(int level, int64_t cardinal, int32_t online, int64_t low, int64_t high) {
    SeasonModel season;
    season.level = level;
    season.cardinal = cardinal;
    season.online = online;
    season.balanceMin = low;
    season.balanceMax = high;
    return season;
}

RechargeItem Offer(const char* sku, int64_t amount, int64_t present, int64_t price) {
    RechargeItem item;
    item.sku = sku;
    item.amount = amount;
    item.present = present;
    item.price = price;
    return item;
}

// The front-end pages: the login page, the hall, the real-name dialog, the level list, the season
// list with rows, the match wait and the shop with its offers.
TEST(UiDrawerTest, EachFrontEndPageMatchesItsGolden) {
    SCMJ_REQUIRE_GL(window);
    struct Case {
        const char* package;
        const char* item;
        const char* golden;
        // May be empty, and the page is then drawn just as the package creates it.
        std::function<void(engine::ui::Element&)> fill;
    };
    const Case cases[] = {
        {"Basic", "Login", "ui-login",
         [](engine::ui::Element& page) { page.Require<engine::ui::Element>("main").GetController("c1")->SetSelectedPage("login"); }},
        {"Hall", "Main", "ui-hall", {}},
        {"Hall", "Certified", "ui-certified", {}},
        {"GuanQia", "Main", "ui-levels", {}},
        {"Match", "Season", "ui-seasons",
         [](engine::ui::Element& page) {
             // Static, because the row renderer still reads it when the list draws its rows, after
             // this lambda has returned.
             static const SeasonModel seasons[] = {Season(1, 100, 12, 1000, 100000), Season(2, 400, 7, 4000, 400000),
                                                   Season(3, 1000, 3, 10000, 0)};
             FillList(page, "main/list", 3, [](int i, engine::ui::Element& row) { SeasonScene::RenderRow(seasons[i], row); });
         }},
        {"Match", "Matching", "ui-matching", {}},
        {"Recharge", "ChargePanel", "ui-shop",
         [](engine::ui::Element& page) {
             static const RechargeItem offers[] = {Offer("diamond-60", 60, 0, 6), Offer("diamond-300", 300, 30, 30),
                                                   Offer("diamond-980", 980, 120, 198)};
             FillList(page, "list1", 3, [](int i, engine::ui::Element& row) { ChargeDialog::RenderDiamondRow(offers[i], row); });
         }},
    };
    for (const Case& c : cases) {
        // Names the golden in the message of any check that fails inside this pass of the loop.
        SCOPED_TRACE(c.golden);
        auto& root = engine::ui::Root::Instance();
        engine::ui::Root::Reset();
        auto page = engine::ui::Package::CreateObject(c.package, c.item);
        ASSERT_NE(page, nullptr);
        page->SetFillsParent(true);
        root.AddChild(page);
        // Runs once the page is under the root and already has its final size.
        if (c.fill) c.fill(*page);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Drawer(*window).Draw(root);
        scmj::testing::ExpectMatchesGolden(window->ReadPixels(), c.golden);
        window->Swap();
    }
    engine::ui::Root::Reset();
}

// A widget's state shows: the page drawn with the element in one state and in the other differs
// over a good share of the element's pixels (a channel further apart than 40 counts).
TEST(UiDrawerTest, EachWidgetShowsItsState) {
    SCMJ_REQUIRE_GL(window);
    using engine::ui::Button;
    using engine::ui::Element;
    struct Case {
        const char* what;
        const char* package;
        const char* item;
        const char* path;  // the element whose state changes
        // Called once per picture on a newly created page, so it must also bring the page into the
        // setting where the element shows, not just switch the state.
        std::function<void(Element& page, Element& element, bool on)> set;
        double least;  // the share of its pixels that must change
        bool darkInk = false;  // counts the dark pixels of the second picture instead
    };
    // Shared by several cases, which capture it by copy and first make the element visible.
    const auto selected = [](Element&, Element& element, bool on) { element.As<Button>()->SetSelected(on); };
    const Case cases[] = {
        {"typed text in an input", "Basic", "Login", "main/phoneIpt",
         [](Element& page, Element& element, bool on) {
             page.Require<Element>("main").GetController("c1")->SetSelectedPage("login");
             element.As<engine::ui::TextInput>()->Enter(on ? "13888888888" : "");
         }, 0.01, true},
        {"the agreement's tick", "Basic", "Login", "main/privacyBtn",
         [selected](Element& page, Element& element, bool on) {
             page.Require<Element>("main").GetController("c1")->SetSelectedPage("login");
             selected(page, element, on);
         }, 0.1},
        {"the armed show-hand toggle", "Game", "Hud", "main/option/show",
         [selected](Element& page, Element& element, bool on) {
             page.Require<Element>("main/option").SetVisible(true);
             element.SetVisible(true);
             selected(page, element, on);
         }, 0.1},
        {"the shop's selected tab", "Recharge", "ChargePanel", "tab1",
         [](Element& page, Element&, bool on) { ChargeDialog::MarkTab(page, on ? 1 : 0); }, 0.1},
        {"the hall's + button", "Recharge", "ChargeMini", "btnDiamond",
         [](Element&, Element& element, bool on) { element.As<Button>()->SetTitle(on ? "+" : ""); }, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image pictures[2];
        engine::ui::Rect rect;
        // The page is built anew for each state, so the two pictures differ by the state alone and
        // not by traces of the first drawing.
        for (bool on : {false, true}) {
            auto& root = engine::ui::Root::Instance();
            engine::ui::Root::Reset();
            auto page = engine::ui::Package::CreateObject(c.package, c.item);
            ASSERT_NE(page, nullptr);
            // Full-screen pages stretch to the root; a small component keeps its own size.
            if (page->Width() >= 1920) page->SetFillsParent(true);
            root.AddChild(page);
            auto& element = page->Require<Element>(c.path);
            c.set(*page, element, on);
            // Taken after the state is set, as that may show or move the element. The rectangle of
            // the second pass is the one used for both pictures.
            rect = element.GlobalRect();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            Drawer(*window).Draw(root);
            // The state is the index: false fills picture 0, true picture 1.
            pictures[on] = window->ReadPixels();
            window->Swap();
        }
        // Pixels per interface unit: a picture 480 wide under a root 1920 wide gives 0.25, so a
        // button 200 units wide covers 50 pixels.
        const float scale = static_cast<float>(pictures[0].width) / engine::ui::Root::Instance().Width();
        const int x = static_cast<int>(rect.x * scale), y = static_cast<int>(rect.y * scale);
        // At least one pixel each way, so that the crop is not empty and the share below never
        // divides by zero.
        const int w = std::max(1, static_cast<int>(rect.width * scale)), h = std::max(1, static_cast<int>(rect.height * scale));
        const Image before = pictures[0].Crop(x, y, w, h), after = pictures[1].Crop(x, y, w, h);
        double share = DifferingPixelShare(before, after, 40);
        if (c.darkInk) {
            // Text on a light field: only ink that stands apart from the field counts (dark pixels).
            int dark = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    const std::uint8_t* p = after.At(px, py);
                    // Weighted brightness against 76.5 out of 255: a pixel of (50, 50, 50) counts
                    // as dark, one of (100, 100, 100) does not.
                    dark += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] < 0.3 * 255 ? 1 : 0;
                }
            share = static_cast<double>(dark) / (w * h);
        }
        // Reads as a share of change or, for the dark-ink case, as the share of dark pixels in the
        // second picture alone.
        EXPECT_GT(share, c.least) << "only " << share * 100 << "% of its pixels change";
    }
    engine::ui::Root::Reset();
}

}  // namespace
}  // namespace scmj::app
