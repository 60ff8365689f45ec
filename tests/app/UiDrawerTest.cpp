/*
 * Draws interface packages through UiDrawer in a GL window and checks that no glyph is missing and
 * that the settings dialog matches a stored image.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "app/UiDrawer.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"

namespace scmj::app {
namespace {

// The first call's window builds the drawer. Later calls ignore their argument and get the same
// object, which is never deleted, so no destructor runs at exit.
UiDrawer& Drawer(Window& window) {
    static UiDrawer* drawer = new UiDrawer(window, InterfaceTexts());
    return *drawer;
}

TEST(UiDrawerTest, TheFontHoldsEveryCharacterOfThePackages) {
    SCMJ_REQUIRE_GL(window);
    const auto texts = PackageTexts();
    EXPECT_GT(texts.size(), 10u);
    EXPECT_EQ(Drawer(*window).MissingGlyphs(texts), U"");
    // A nickname from the server in common characters renders too.
    EXPECT_EQ(Drawer(*window).MissingGlyphs({"张伟的麻将馆"}), U"");
}

TEST(UiDrawerTest, TheSettingsDialogMatchesItsGolden) {
    SCMJ_REQUIRE_GL(window);
    auto& root = engine::ui::Root::Instance();
    engine::ui::Root::Reset();
    auto setting = engine::ui::Package::CreateObject("Hall", "Setting");
    ASSERT_NE(setting, nullptr);
    setting->SetFillsParent(true);
    root.AddChild(setting);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.1f, 0.3f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Drawer(*window).Draw(root);
    // Pixels are read before the swap, because the back buffer's contents are undefined after it.
    scmj::testing::ExpectMatchesGolden(window->ReadPixels(), "ui-settings");
    window->Swap();
    engine::ui::Root::Reset();
}

}  // namespace
}  // namespace scmj::app
