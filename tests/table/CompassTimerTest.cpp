// The seat compass turned to the local player's side and lighting the seat on turn, and the turn
// timer counting real seconds on the HUD with its countdown sound, on a game started through the
// live socket dispatch.
#include <gtest/gtest.h>

#include "audio/SourceManager.h"
#include "engine/Renderer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"
#include "table/ESWNRender.h"
#include "table/TimerScript.h"

namespace scmj {
namespace {

using P = MajTablePosition;

// Builds a dial by hand with four segments, each a child node with its own renderer and animation,
// and wires them into the compass. The tests then call GameStart and OnTurn directly, without
// starting a game.
class CompassTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto& dial = scene().Root().CreateChild("compass");
        compass = &dial.AddComponent<ESWNRender>();
        // The order East, South, West, North must match Lit(), whose results the tests compare by
        // position.
        MatartAlphaAnimation** slots[] = {&compass->EAni, &compass->SAni, &compass->WAni, &compass->NAni};
        for (int i = 0; i < 4; ++i) {
            auto& segment = dial.CreateChild("segment" + std::to_string(i));
            auto& renderer = segment.AddComponent<engine::Renderer>("segment");
            *slots[i] = &segment.AddComponent<MatartAlphaAnimation>(&renderer);
        }
        // One frame passes with all four slots filled before a test uses the compass.
        loop.Step(1.0f / 60);
    }
    // Which segments are lit, East first.
    std::vector<bool> Lit() const {
        return {compass->EAni->GetNode().ActiveSelf(), compass->SAni->GetNode().ActiveSelf(),
                compass->WAni->GetNode().ActiveSelf(), compass->NAni->GetNode().ActiveSelf()};
    }
    ESWNRender* compass = nullptr;
};

TEST_F(CompassTest, TheDialTurnsToTheJoinedSeatAndLightsTheSegmentOfTheSeatOnTurn) {
    // The first argument is vpos and the second the player in the formula below, so this is vpos 3
    // and player 4.
    compass->GameStart(P::West, P::North);
    const glm::quat expected = engine::EulerDegrees({0, 180, 0});
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. The bound 0.9999 still allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(compass->GetNode().LocalRotation(), expected)), 0.9999f);
    compass->OnTurn(P::North);  // 4 + 3 - 4 = 3
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true, false}));

    // p = turn + vpos - player, brought into 1..4.
    compass->GameStart(P::North, P::West);  // 2 + 4 - 3 = 3
    compass->OnTurn(P::South);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true, false}));
    compass->GameStart(P::North, P::East);  // 2 + 4 - 1 = 5 -> 1
    compass->OnTurn(P::South);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false}));
    compass->GameStart(P::South, P::North);  // 1 + 2 - 4 = -1 -> 3
    compass->OnTurn(P::East);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true, false}));
    compass->GameStart(P::North, P::South);  // 4 + 4 - 2 = 6 -> 2
    compass->OnTurn(P::North);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false, false}));
    compass->GameStart(P::East, P::East);
    // 4 + 1 - 1 = 4 is already in range and lights North without wrapping.
    compass->OnTurn(P::North);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false, true}));
    compass->OnTurn(P::Center);  // 0 -> 4: North again, the compass as it was
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false, true}));
}

// Runs the timer on the HUD panel with a real clock that the test moves by hand. Frame time and
// real time can therefore advance separately, which is what the tests tell apart.
class TimerTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The temporary folder borrows the real ui assets through a link but gets its own
        // countdown clip, a tone of known length. The root has to point there before the panel and
        // the sound source are created, so that they find both.
        std::filesystem::create_directory_symlink(std::filesystem::path(SCMJ_TEST_ASSETS) / "ui", assets / "ui");
        testing::WriteToneWav(assets / "Audio/GameAssistant/8.wav", 0.2);
        engine::Resources::SetRoot(assets.Path());
        // Real time stands still from here on and moves only when Second() adds to it.
        fixedRealTime = 0;
        auto& hud = scene().Root().CreateChild("HUD");
        auto& panel = hud.AddComponent<engine::ui::Panel>("Game", "Hud");
        timer = &hud.AddComponent<TimerScript>(&panel);
        sound = &scene().Root().CreateChild("sound").AddComponent<SourceManager>();
        loop.Step(1.0f / 60);
        text = &panel.Ui().Require<engine::ui::Text>("main/direction/txt");
        arrow = &panel.Ui().Require<engine::ui::Element>("main/direction").RequireController("direction");
    }
    void TearDown() override {
        // The root is set through a static call and outlives the fixture, so without this the next
        // test would still look in this test's folder.
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        GameFixture::TearDown();
    }
    // A little over one real second passes (the loop's real time starts off a round number), and a
    // frame with it.
    void Second() {
        *fixedRealTime += 1.001;
        loop.Step(1.0f / 60);
    }
    // Players of the countdown clip sounding now.
    int CountdownSounding() const {
        // A player counts only while it is playing and holds the countdown clip, so other effects
        // don't disturb the result. Without an effectM nothing can be sounding, and the answer is
        // 0.
        int sounding = 0;
        if (!sound->effectM) return 0;
        for (auto* player : sound->effectM->Sources())
            sounding += player->IsPlaying() && player->Clip() && player->Clip()->name == "GameAssistant/8" ? 1 : 0;
        return sounding;
    }

    testing::TempFolder assets;
    TimerScript* timer = nullptr;
    SourceManager* sound = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::Controller* arrow = nullptr;
};

TEST_F(TimerTest, TheSecondsAreClampedShownWithTwoDigitsAndCountDownInRealTime) {
    EXPECT_EQ(text->GetText(), "00");
    timer->time(20);
    loop.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "15");
    // 120 frames make two seconds of frame time while the real clock stands still, so the text has
    // to stay at 15.
    for (int i = 0; i < 120; ++i) loop.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "15") << "frame time moved the timer";
    for (int i = 0; i < 3; ++i) Second();
    EXPECT_EQ(text->GetText(), "12");
    for (int i = 0; i < 3; ++i) Second();
    EXPECT_EQ(text->GetText(), "09");
    timer->time(-3);
    loop.Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "00");
    Second();
    EXPECT_EQ(timer->time(), 0) << "rests at 0";
}

// Three conditions are covered: the timer reaching 5, playAudio being set, and the timer's turn
// matching the game's. Starting from 8, two seconds leave 6 and no sound, and the third reaches 5.
TEST_F(TimerTest, TheCountdownSoundsOnceAtFiveSecondsOnlyWhileItsTurnIsCurrent) {
    StartGame(Snapshot(3, P::South));
    timer->playAudio = true;
    timer->turn = 3;
    timer->time(8);
    for (int i = 0; i < 2; ++i) Second();
    EXPECT_EQ(CountdownSounding(), 0);
    Second();  // 5
    EXPECT_EQ(CountdownSounding(), 1);
    EXPECT_FALSE(timer->playAudio);
    // 0.3 s of frame time outlasts the 0.2 s clip, while the unmoved real clock keeps the timer at
    // 5. A sound heard after this would be a new one.
    for (int i = 0; i < 3; ++i) loop.Step(0.1f);
    ASSERT_EQ(CountdownSounding(), 0) << "the clip lasts 0.2 s";
    timer->time(5);
    EXPECT_EQ(CountdownSounding(), 0) << "sounded twice in one turn";

    UpdateGame(Snapshot(4, P::South));
    timer->playAudio = true;
    // The game is now at turn 4, so the timer's turn 3 is out of date. The flag is set and the
    // count goes from 6 to 5, which leaves the turn as the only reason for silence.
    timer->turn = 3;
    timer->time(6);
    Second();
    EXPECT_EQ(CountdownSounding(), 0) << "sounded for a turn that is over";
}

TEST_F(TimerTest, TheArrowPointsAtTheSeatOnTurnFromTheLocalPlayersSide) {
    StartGame(Snapshot(1, P::South));
    // Pages run against the seat order, counted from South, the seat given to Snapshot. West is
    // one seat on and takes page 4, North two on takes 3, and East three on takes 2.
    const std::pair<P, int> cases[] = {{P::South, 1}, {P::West, 4}, {P::North, 3}, {P::East, 2}};
    for (const auto& [seat, page] : cases) {
        timer->Turn(seat);
        EXPECT_EQ(arrow->SelectedIndex(), page) << ToString(seat);
    }
    timer->time(9);
    // Page 0 is used by none of the four seats, so it stands for no arrow direction after
    // cleaning.
    timer->clean();
    EXPECT_EQ(timer->time(), 0);
    EXPECT_EQ(arrow->SelectedIndex(), 0);
}

}  // namespace
}  // namespace scmj
