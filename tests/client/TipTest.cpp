/*
 * Checks the toasts and the loading overlay of Tip against the real UI root. A test steps the
 * frame loop by hand and then looks at whether an element still hangs directly under the root,
 * which is what counts as shown. The overlay is held by Tip itself and the root is a single shared
 * instance, so both are cleared around each test to keep one test's elements out of the next one's
 * child counts.
 */
#include "scenes/Tip.h"
#include "engine/FrameLoop.h"
#include "engine/Scope.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Root.h"

#include <gtest/gtest.h>

using namespace scmj;
using engine::ui::Root;

namespace {

// Toasts on the real Basic package, with the loop stepped at 60 frames per second.
class TipFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        Root::Reset();
    }
    void TearDown() override {
        // Runs after tests that never showed an overlay too, so hiding has to be harmless when
        // there is nothing to hide.
        Tip::HideLoading();
        Root::Reset();
    }
    void Seconds(float seconds) {
        // Adding a half rounds to the nearest frame, so a float product just under a whole number
        // does not lose one: 0.2 seconds gives 12 frames.
        for (int frames = static_cast<int>(seconds * 60 + 0.5f); frames > 0; --frames) loop.Step(1.0f / 60);
    }
    static bool Shown(const engine::ui::Element& component) { return component.Parent() == &Root::Instance(); }

    engine::FrameLoop loop;
};

// Mixes one-byte and three-byte characters, so a length taken in bytes would show up as a wrong
// stay: 5 characters are 9 bytes, 25 are 49.
std::string Characters(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += (i % 2 ? "牌" : "a");
    return text;
}

}  // namespace

TEST_F(TipFixture, AToastStaysForItsLengthThenFadesForThreeTenthsOfASecond) {
    struct Case {
        size_t characters;
        float stays;
    };
    // The expected stays fit a tenth of a second per character, held between 2 and 3 seconds: 25
    // characters give 2.5, while 5 are raised to 2 and 40 cut to 3.
    for (const Case& c : {Case{5, 2.0f}, Case{20, 2.0f}, Case{25, 2.5f}, Case{30, 3.0f}, Case{40, 3.0f}}) {
        SCOPED_TRACE(c.characters);
        auto toast = Tip::ShowText(Characters(c.characters));
        ASSERT_NE(toast, nullptr);
        // The three looks fall 0.05 seconds before the fade, 0.15 seconds into it and 0.35 seconds
        // after its start, so none sits on a frame where rounding decides.
        Seconds(c.stays - 0.05f);
        EXPECT_TRUE(Shown(*toast));
        EXPECT_EQ(toast->Alpha(), 1.0f);
        Seconds(0.2f);  // fading
        EXPECT_TRUE(Shown(*toast));
        EXPECT_LT(toast->Alpha(), 1.0f);
        EXPECT_GT(toast->Alpha(), 0.0f);
        Seconds(0.2f);
        EXPECT_FALSE(Shown(*toast));
        // The shared pointer keeps the toast alive after it has left the root, so its alpha can
        // still be read.
        EXPECT_EQ(toast->Alpha(), 0.0f);
    }
}

TEST_F(TipFixture, AToastShowsItsTextCentredAndAWarningHasTheErrorBackground) {
    auto plain = Tip::ShowText(std::string("发送成功"));
    auto warning = Tip::ShowText(std::string("匹配失败"), true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(plain->GetChild<engine::ui::RichText>("title")->GetText(), "发送成功");
    EXPECT_EQ(plain->X(), (Root::Instance().Width() - plain->Width()) / 2);
    EXPECT_NE(plain->GetChild<engine::ui::Loader>("icon")->Url(), "ui://Basic/img_tips_error_bg");
    EXPECT_EQ(warning->GetChild<engine::ui::Loader>("icon")->Url(), "ui://Basic/img_tips_error_bg");
    // The address alone would match even if the package had no such picture.
    EXPECT_TRUE(warning->GetChild<engine::ui::Loader>("icon")->Loaded());
    // Both stay, the later one on top.
    ASSERT_EQ(Root::Instance().NumChildren(), 2);
    EXPECT_EQ(Root::Instance().GetChildAt(1), warning.get());
}

TEST_F(TipFixture, AnAbsentOrEmptyTextShowsNothing) {
    EXPECT_EQ(Tip::ShowText(std::nullopt), nullptr);
    EXPECT_EQ(Tip::ShowText(std::string()), nullptr);
    EXPECT_EQ(Root::Instance().NumChildren(), 0);
}

TEST_F(TipFixture, ToastLengthsCountUtf16Units) {
    EXPECT_EQ(Tip::Utf16Length("abc"), 3u);
    EXPECT_EQ(Tip::Utf16Length("请求超时"), 4u);
    EXPECT_EQ(Tip::Utf16Length("🀄"), 2u);  // outside the basic plane: a surrogate pair
}

TEST_F(TipFixture, TheLoadingOverlayIsOneFullScreenLayerWhoseTextAndTouchModeChange) {
    Tip::ShowLoading("登录中", true);
    ASSERT_NE(Tip::loadingTips, nullptr);
    auto overlay = Tip::loadingTips;
    EXPECT_TRUE(Shown(*overlay));
    EXPECT_EQ(overlay->Width(), Root::Instance().Width());
    EXPECT_EQ(overlay->Height(), Root::Instance().Height());
    EXPECT_EQ(overlay->GetController("type")->SelectedIndex(), 2);

    // Put above the overlay so that the second ShowLoading has an order to change: overlay, toast
    // becomes toast, overlay.
    auto toast = Tip::ShowText(std::string("toast"));
    Tip::ShowLoading("匹配中", false);
    EXPECT_EQ(Tip::loadingTips, overlay);
    EXPECT_EQ(overlay->GetChild<engine::ui::RichText>("title")->GetText(), "匹配中");
    EXPECT_EQ(overlay->GetController("type")->SelectedIndex(), 1);
    EXPECT_EQ(Root::Instance().NumChildren(), 2);
    EXPECT_EQ(Root::Instance().GetChildAt(1), overlay.get());  // re-added on top

    Tip::HideLoading();
    EXPECT_FALSE(Shown(*overlay));
    Tip::HideLoading();
    EXPECT_TRUE(Shown(*toast));
}

TEST_F(TipFixture, ABlockingOverlayKeepsTapsFromTheSceneBelow) {
    auto scene = std::make_shared<engine::ui::Element>("scene");
    auto button = std::make_shared<engine::ui::Button>("loginBtn");
    scene->AddChild(button);
    Root::Instance().AddChild(scene);
    int presses = 0;
    button->onClick.Add([&](engine::ui::Element&) { ++presses; });

    Tip::ShowLoading("登录中", true);
    button->Click();
    EXPECT_EQ(presses, 0);
    Tip::ShowLoading("登录中", false);
    button->Click();
    EXPECT_EQ(presses, 1);
    // Blocks again before hiding, so the second press proves that HideLoading itself lifts the
    // block.
    Tip::ShowLoading("登录中", true);
    Tip::HideLoading();
    button->Click();
    EXPECT_EQ(presses, 2);
}

TEST_F(TipFixture, AToastOutlivesTheSceneThatShowedIt) {
    std::shared_ptr<engine::ui::Element> toast;
    {
        engine::Scope scene("scene");
        // Makes the scene's scope the current one while the toast starts, so a toast tied to that
        // scope would end at Close.
        engine::Scope::Use current(scene);
        toast = Tip::ShowText(std::string("对局进行中，不可退出"));
        Seconds(1.0f);
        scene.Close();
    }
    EXPECT_TRUE(Shown(*toast));
    // Ten characters stay 2 seconds and fade for 0.3, so 2.5 seconds in all is past the end.
    Seconds(1.5f);
    EXPECT_FALSE(Shown(*toast));
}
