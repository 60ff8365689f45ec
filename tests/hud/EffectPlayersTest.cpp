// The effect players on a scene with the frame loop stepping fixed frames: frame animations,
// banners and their fades, the opacity pulse, the texture sheet, lightning placement and the UI
// element tween they move with.
#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "hud/LightingEffect.h"
#include "hud/MahJongEvetHandle.h"
#include "hud/MajEffectScript.h"
#include "hud/MatartAlphaAnimation.h"
#include "hud/SpriteFrameAnimation.h"
#include "hud/TextureAnimationController.h"

namespace scmj {
namespace {

// Drives effect components with loop.Step in equal steps of a sixtieth of a second, so a count of
// steps times Frame gives the seconds an effect took. The fixture owns the loop and one scene
// node. Tests attach a component to that node, usually step once so that it can start, then begin
// an effect and step on while its task is unfinished. A second clock, realTime, stands still until
// a test moves it, which tells players that follow real time from those that follow frame time.
constexpr float Frame = 1.0f / 60;

class EffectPlayersTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS)); }

    // Steps until the task ends; the frames it took.
    int FramesUntil(const engine::TaskBase& task, int limit = 2000) {
        // At the limit the count comes back although the task is still running. The default of
        // 2000 steps is about 33 seconds, so a caller that compares the result with a short
        // duration fails instead of hanging. A task that is already done gives 0.
        int frames = 0;
        while (!task.IsDone() && frames < limit) {
            loop.Step(Frame);
            ++frames;
        }
        return frames;
    }
    std::vector<std::string> Frames(int count) {
        std::vector<std::string> frames;
        // The pictures repeat after eight, so ten frames run from 0 to 7 and then 0 and 1.
        // Neighbours differ, which lets a test notice each change of frame by its address alone.
        for (int i = 0; i < count; ++i) frames.push_back("ui://Game/img_rain_" + std::to_string(i % 8));
        return frames;
    }

    // Declared before the loop because members are initialised in this order and the loop's clock
    // reads this one through the captured pointer.
    double realTime = 0;
    engine::FrameLoop loop{[this] { return realTime; }};
    // Has to follow the loop, whose process root creates the node.
    engine::Node* root = &loop.ProcessRoot().CreateChild("scene");
};

TEST_F(EffectPlayersTest, AForwardRunOfTenFramesAtFiveASecondShowsEachFrameAndHidesItsImageAfterTwoSeconds) {
    auto image = std::make_shared<engine::ui::Image>("rain");
    auto& animation = root->CreateChild("rain").AddComponent<SpriteFrameAnimation>(image, Frames(10));
    // One step with no Play lets the component start and apply its rule for not playing on start.
    loop.Step(Frame);
    EXPECT_FALSE(image->Visible()) << "an animation that does not play on start hides its image";

    std::vector<std::string> shown;
    auto played = animation.Play();
    EXPECT_TRUE(image->Visible());
    int frames = 0;
    while (!played.IsDone() && frames < 1000) {
        loop.Step(Frame);
        ++frames;
        // An address is recorded only when it differs from the last one, so a picture held for
        // several steps counts once. The step that ends the run is recorded too.
        if (!image->Url().empty() && (shown.empty() || shown.back() != image->Url())) shown.push_back(image->Url());
    }
    ASSERT_TRUE(played.IsDone());
    // Ten frames in two seconds are five a second, the rate the player has without being told. The
    // tolerance of 0.25 s is a little more than one frame's 0.2 s.
    EXPECT_NEAR(frames * Frame, 2.0, 0.25);
    EXPECT_FALSE(image->Visible());
    const auto all = Frames(10);
    // The first picture is missing from the record, so nine entries are expected, from img_rain_1
    // to the second img_rain_1. Writing the first picture back at the end of the run would add a
    // tenth and fail here.
    EXPECT_EQ(shown, std::vector<std::string>(all.begin() + 1, all.end()));
    EXPECT_EQ(animation.mCurFrame, 0);
}

TEST_F(EffectPlayersTest, ALoopingOrReversedAnimationWrapsAndOnlyStopOrPauseEndsItsPlay) {
    auto image = std::make_shared<engine::ui::Image>("wind");
    auto& animation = root->CreateChild("wind").AddComponent<SpriteFrameAnimation>(image, Frames(3));
    animation.Loop = true;
    animation.FPS = 10;
    loop.Step(Frame);
    auto played = animation.Play();
    // Three frames at ten a second take 0.3 s, so these two seconds cover more than six rounds.
    for (int i = 0; i < 120; ++i) loop.Step(Frame);
    EXPECT_FALSE(played.IsDone()) << "a loop ended by itself";
    animation.Pause();
    // The task is examined one step after Pause, which gives the loop a turn in which to finish
    // it.
    loop.Step(Frame);
    EXPECT_TRUE(played.IsDone());

    animation.Loop = false;
    animation.SetFrame(2);
    // The reversed run has to begin on the last of the three frames, index 2, and count down to 0.
    // The sixty steps allowed below are one second, well over the 0.3 s needed.
    animation.mCurFrame = 2;
    animation.PlayReverse();
    for (int i = 0; i < 60 && animation.IsPlaying(); ++i) loop.Step(Frame);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.mCurFrame, 0);

    animation.Rewind();
    EXPECT_TRUE(animation.IsPlaying());
    animation.Stop();
    // Besides hiding the image, Stop leaves it on the first picture, whatever frame was reached.
    EXPECT_FALSE(image->Visible());
    EXPECT_EQ(image->Url(), Frames(3)[0]);
}

TEST_F(EffectPlayersTest, AnAnimationWithoutFramesPlaysUntilStopped) {
    auto image = std::make_shared<engine::ui::Image>("none");
    // An empty list has no last frame to arrive at, so time must not complete the task. The thirty
    // steps are half a second of trying.
    auto& animation = root->CreateChild("none").AddComponent<SpriteFrameAnimation>(image, std::vector<std::string>{});
    loop.Step(Frame);
    auto played = animation.Play();
    for (int i = 0; i < 30; ++i) loop.Step(Frame);
    EXPECT_FALSE(played.IsDone());
    animation.Stop();
    loop.Step(Frame);
    EXPECT_TRUE(played.IsDone());
}

// The interface parts of one banner, kept by the test so that it can read what the effect wrote to
// them.
struct Banner {
    std::shared_ptr<engine::ui::Element> anchor = std::make_shared<engine::ui::Element>("effect1");
    std::shared_ptr<engine::ui::Image> img = std::make_shared<engine::ui::Image>("img");
    std::shared_ptr<engine::ui::Text> text = std::make_shared<engine::ui::Text>("text");
    std::shared_ptr<engine::ui::Text> state = std::make_shared<engine::ui::Text>("textState");
    std::shared_ptr<engine::ui::Image> sparkle = std::make_shared<engine::ui::Image>("sparkle");

    MajEffectScript& Attach(engine::Node& root) {
        // The tests expect the anchor to return to this point, so it is set before the effect
        // exists.
        anchor->SetPosition(300, 400);
        auto& node = root.CreateChild("effect1");
        auto& effect = node.AddComponent<MajEffectScript>();
        effect.anchor = anchor;
        effect.img = img;
        effect.text = text;
        effect.textState = state;
        effect.SpPong = "ui://Game/img_banner_peng";
        effect.SpKong = "ui://Game/img_banner_gang";
        effect.SpWin = "ui://Game/img_banner_hu";
        std::vector<std::string> frames{"ui://Game/img_sparkle_0", "ui://Game/img_sparkle_1"};
        // The effect is used again after a second component joins its node, so adding components
        // must not move the earlier ones.
        effect.Animation = &node.AddComponent<SpriteFrameAnimation>(sparkle, frames);
        return effect;
    }
};

TEST_F(EffectPlayersTest, ABannerFadesInSlidesHoldsAndFadesOutThenPutsItsAnchorBack) {
    Banner banner;
    auto& effect = banner.Attach(*root);
    loop.Step(Frame);

    auto pong = effect.Pong();
    // The picture, its visibility and the sparkle are examined before any step, so Pong has to set
    // them during the call itself.
    EXPECT_EQ(banner.img->Url(), "ui://Game/img_banner_peng");
    EXPECT_TRUE(banner.img->Visible());
    EXPECT_TRUE(effect.Animation->IsPlaying()) << "the sparkle runs with the banner";
    float widest = 0;
    int frames = 0;
    while (!pong.IsDone() && frames < 1000) {
        loop.Step(Frame);
        ++frames;
        widest = std::max(widest, banner.anchor->X());
        // Step 20 is at 0.33 s, after the fade in of 0.25 s (15 steps) and well before the fade
        // out, so the picture must be fully opaque.
        if (frames == 20) {
            EXPECT_FLOAT_EQ(banner.img->color.a, 1) << "faded in after 0.25 s";
        }
    }
    ASSERT_TRUE(pong.IsDone());
    // Fade in, slide with hold, and fade out add up to 1.25 s, or 75 steps, with six steps of
    // tolerance.
    EXPECT_NEAR(frames * Frame, 0.25 + 0.8 + 0.2, 0.1);
    EXPECT_FLOAT_EQ(widest, 310) << "slid 10 units sideways, never beyond";
    EXPECT_FLOAT_EQ(banner.anchor->X(), 300);
    EXPECT_FLOAT_EQ(banner.anchor->Y(), 400);
    EXPECT_FALSE(banner.img->Visible());
    EXPECT_FLOAT_EQ(banner.img->color.a, 0);
}

TEST_F(EffectPlayersTest, AnEmptyTradeStillSlidesUpWithoutAPictureAndOverlappingTradesLeaveTheAnchorInPlace) {
    Banner banner;
    auto& effect = banner.Attach(*root);
    loop.Step(Frame);

    // A settlement of several entries starts one amount banner per entry in the same frame.
    auto first = effect.Trade("+12万");
    EXPECT_EQ(banner.text->GetText(), "+12万");
    EXPECT_FALSE(banner.img->Visible());
    // The second banner starts before the first has moved or finished, and both use the same
    // anchor and text. The anchor must still end at 300, 400, and the empty amount must leave the
    // text empty.
    auto second = effect.Trade("");
    float highest = 400;
    while (!(first.IsDone() && second.IsDone())) {
        loop.Step(Frame);
        // Y grows downwards in the interface, so the smallest value is the highest point reached.
        highest = std::min(highest, banner.anchor->Y());
        EXPECT_FALSE(banner.img->Visible());
    }
    EXPECT_LT(highest, 400) << "the amounts did not slide up";
    EXPECT_FLOAT_EQ(banner.anchor->Y(), 400);
    EXPECT_FLOAT_EQ(banner.anchor->X(), 300);
    EXPECT_EQ(banner.text->GetText(), "");
}

TEST_F(EffectPlayersTest, TheFundStateShowsWaitingAndLosingOnlyAndResetEmptiesTheSeat) {
    Banner banner;
    auto& effect = banner.Attach(*root);
    // Each state that shows a text is followed by one that shows none, so the empty results prove
    // that a text was cleared and not merely never written.
    const std::pair<SeatFundMsg::Action, std::string> cases[] = {
        {SeatFundMsg::Action::WaitCharging, "等待充值"}, {SeatFundMsg::Action::ChargeDone, ""},
        {SeatFundMsg::Action::Lose, "认输"},            {SeatFundMsg::Action::Paying, ""},
        {SeatFundMsg::Action::Lose, "认输"},            {SeatFundMsg::Action::None, ""}};
    for (const auto& [action, shown] : cases) {
        effect.StateUpdate(action);
        EXPECT_EQ(banner.state->GetText(), shown) << ToString(action);
    }
    // All three parts are filled first, so that Reset has something to remove from each.
    effect.StateUpdate(SeatFundMsg::Action::Lose);
    banner.text->SetText("1");
    banner.img->SetVisible(true);
    effect.Reset();
    EXPECT_EQ(banner.state->GetText(), "");
    EXPECT_EQ(banner.text->GetText(), "");
    EXPECT_FALSE(banner.img->Visible());
}

TEST_F(EffectPlayersTest, AFadeOutStartsOpaqueAndReachesZeroAfterItsDuration) {
    auto image = std::make_shared<engine::ui::Image>("img");
    auto fade = MajEffectScript::FadeOut(image, 0.2f);
    // Opacity is read before the first step, so FadeOut must set it to 1 when called. The 0.2 s
    // are then 12 steps, give or take two.
    EXPECT_FLOAT_EQ(image->color.a, 1);
    int frames = FramesUntil(fade);
    EXPECT_NEAR(frames * Frame, 0.2, 2 * Frame);
    EXPECT_FLOAT_EQ(image->color.a, 0);
}

TEST_F(EffectPlayersTest, TheOpacityPulseTurnsAtBothEndsAndRunsOnlyWhileItsNodeIsActive) {
    auto& segment = root->CreateChild("east");
    auto& renderer = segment.AddComponent<engine::Renderer>("segment");
    auto& pulse = segment.AddComponent<MatartAlphaAnimation>(&renderer);
    // The rate is opacity per second: 2 a second is 1/30 a step, so going from 1 to 0 takes about
    // 30 steps.
    pulse.FPS = 2;
    loop.Step(Frame);
    ASSERT_EQ(pulse.material, &renderer.material);
    float lowest = 1;
    // The 45 steps are 0.75 s, so the pulse turns at the bottom and is about halfway up again at
    // the end, with increase set. Each step is checked because overshooting either end would leave
    // the range of 0 to 1.
    for (int i = 0; i < 45; ++i) {
        loop.Step(Frame);
        lowest = std::min(lowest, renderer.material.color.a);
        EXPECT_GE(renderer.material.color.a, 0);
        EXPECT_LE(renderer.material.color.a, 1);
    }
    EXPECT_FLOAT_EQ(lowest, 0) << "half a second at 2 a second goes from 1 to 0";
    EXPECT_TRUE(pulse.increase);

    pulse.Disable();
    // The value is held partway up and not at an end, so the first step after Enable is bound to
    // change it.
    const float held = renderer.material.color.a;
    for (int i = 0; i < 10; ++i) loop.Step(Frame);
    EXPECT_FLOAT_EQ(renderer.material.color.a, held);
    pulse.Enable();
    loop.Step(Frame);
    EXPECT_NE(renderer.material.color.a, held);
}

TEST_F(EffectPlayersTest, ATextureSheetStepsInRealTimeAndANonLoopingOneStopsOnItsLastCell) {
    auto& node = root->CreateChild("sheet");
    auto& a = node.AddComponent<engine::Renderer>("a");
    auto& b = root->CreateChild("other").AddComponent<engine::Renderer>("b");
    auto& sheet = node.AddComponent<TextureAnimationController>(std::vector<engine::Renderer*>{&a, &b});
    sheet.fps = 10;
    sheet.loop = false;
    loop.Step(Frame);
    EXPECT_TRUE(sheet.play);
    // Half a second of frame time passes while realTime stands still. At ten cells a second a
    // sheet driven by frame time would have moved on.
    for (int i = 0; i < 30; ++i) loop.Step(Frame);
    EXPECT_EQ(sheet.frame, 0) << "frame time alone moved the sheet";
    realTime += 0.1;
    loop.Step(Frame);
    EXPECT_EQ(sheet.frame, 1);
    // The offsets fit a sheet of four by four cells, where x is the column times 0.25 and y is
    // minus the row plus one, times 0.25. Cell 1 gives 0.25 and -0.25; cell 15 (column 3, row 3)
    // gives 0.75 and -1.
    EXPECT_FLOAT_EQ(a.material.textureOffset.x, 0.25f);
    EXPECT_FLOAT_EQ(a.material.textureOffset.y, -0.25f);
    // Four seconds at ten cells a second is far more than the 14 cells left, so a sheet that
    // wrapped would not rest on cell 15.
    for (int i = 0; i < 40; ++i) {
        realTime += 0.1;
        loop.Step(Frame);
    }
    EXPECT_FALSE(sheet.play);
    EXPECT_EQ(sheet.frame, 15);
    // Read from the second renderer, which hangs on another node, to show that the whole list
    // receives the offset.
    EXPECT_FLOAT_EQ(b.material.textureOffset.x, 0.75f);
    EXPECT_FLOAT_EQ(b.material.textureOffset.y, -1.0f);
}

TEST_F(EffectPlayersTest, LightningStrikesAtTheScreenPointOfTheTileInUiUnits) {
    auto& cameraNode = root->CreateChild("camera");
    cameraNode.SetPosition({0, 10, 0});
    // The camera looks straight down, so the usual upward axis would be parallel to its view.
    // Taking -Z as up puts world +X to the right on the screen and world +Z towards the bottom.
    cameraNode.LookAt({0, 0, 0}, {0, 0, -1});
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.screenSize = {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    auto& tile = root->CreateChild("tile");
    auto image = std::make_shared<engine::ui::Image>("lightning");
    auto& effect = root->AddComponent<LightingEffect>();
    effect.camera = &camera;
    effect.effect2 = &root->CreateChild("strike").AddComponent<SpriteFrameAnimation>(image, Frames(2));
    loop.Step(Frame);

    tile.SetPosition({2, 0, 1});
    auto strike = effect.PlayWinEffect(tile, MajTablePosition::South);
    const glm::vec2 expected =
        engine::ui::Root::Instance().ScreenToUi(glm::vec2(camera.WorldToScreenPoint(tile.Position())));
    EXPECT_GT(expected.x, 960) << "the tile lies right of the middle";
    EXPECT_GT(expected.y, 540) << "and nearer the player";
    // No step lies between the call and this check, so the image must be in place as soon as the
    // strike begins.
    EXPECT_NEAR(image->X(), expected.x, 0.5);
    EXPECT_NEAR(image->Y(), expected.y, 0.5);
    FramesUntil(strike);
    EXPECT_TRUE(strike.IsDone());
    // Center is no player's seat, so the call returns a task that is already finished.
    auto nothing = effect.PlayWinEffect(tile, MajTablePosition::Center);
    EXPECT_TRUE(nothing.IsDone());
}

TEST_F(EffectPlayersTest, TheOpenedEventShowsItsFourNodes) {
    auto& handler = root->AddComponent<MahJongEvetHandle>();
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(&root->CreateChild("obj" + std::to_string(i)));
        // Switched off beforehand, so that only Opened can account for the nodes being active.
        nodes.back()->SetActive(false);
    }
    handler.obj1 = *nodes[0];
    handler.obj2 = *nodes[1];
    handler.obj3 = *nodes[2];
    handler.obj4 = *nodes[3];
    handler.Opened();
    for (auto* node : nodes) EXPECT_TRUE(node->ActiveSelf());
}

TEST_F(EffectPlayersTest, AnElementTweenEndsExactlyAtItsTargetAndNeverPassesIt) {
    auto element = std::make_shared<engine::ui::Element>("moving");
    // X rises and Y falls, so the two bounds in the loop catch overshooting in both directions.
    auto move = engine::ui::MoveFromTo(element, {0, 0}, {90, -30}, 0.25f);
    EXPECT_FLOAT_EQ(element->X(), 0);
    while (!move.IsDone()) {
        loop.Step(Frame);
        EXPECT_LE(element->X(), 90);
        EXPECT_GE(element->Y(), -30);
    }
    EXPECT_FLOAT_EQ(element->X(), 90);
    EXPECT_FLOAT_EQ(element->Y(), -30);
    // With no duration the element must be at its target and the task done without a single step.
    auto instant = engine::ui::MoveTo(element, {5, 5}, 0);
    EXPECT_TRUE(instant.IsDone());
    EXPECT_FLOAT_EQ(element->X(), 5);
}

}  // namespace
}  // namespace scmj
