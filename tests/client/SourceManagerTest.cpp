/*
 * Plays effects and music through the sound manager on a silent backend and checks the players,
 * volumes and log lines that result. The manager has an effect channel and a music channel, each
 * with a pool of players; both are created when the frame loop starts it, which is also when the
 * stored volumes are read. Time passes only by stepping the loop, so clip ends and the periodic
 * sweep of idle effect players fall on predictable frames. Preferences to be picked up at start
 * must therefore be set before StartedManager is called.
 */
#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/SilentAudioBackend.h"
#include "engine/ui/Root.h"
#include "net/LocalKey.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

using namespace scmj;
using scmj::testing::TempFolder;

namespace {

// A frame loop, a silent backend on its clock, preferences and clips in a temporary folder, and
// a node for the manager under the loop's process root (so the loop starts and updates it).
class SourceManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // With null installed, the current backend is the silent one that Backend() casts to. The
        // returned backend is kept for TearDown.
        previousBackend = engine::AudioBackend::Install(nullptr);
        engine::Resources::SetRoot(assets.Path());
        // The lengths matter: the 0.2 s effect can end between two sweeps, while the 1 s clip has
        // to loop to last through the longer waits.
        scmj::testing::WriteToneWav(assets / "Audio/fx.wav", 0.2);
        scmj::testing::WriteToneWav(assets / "Audio/GameAssistant/16.wav", 1.0);
        engine::Preferences::Default().SetLocation(state / "preferences.json");
        engine::ui::Root::Reset();
        node = &loop.ProcessRoot().CreateChild("sound");
    }
    void TearDown() override {
        engine::AudioBackend::Install(previousBackend);
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        engine::Preferences::Default().SetLocation(engine::Preferences::DefaultLocation());
        engine::ui::Root::Reset();
    }

    // One frame is enough to start the manager. Until then its channels are null.
    SourceManager& StartedManager() {
        auto& manager = node->AddComponent<SourceManager>();
        loop.Step(1.0f / 60);
        return manager;
    }
    // Rounds to whole frames of 1/60 s: 0.15 s is 9 frames. Many small steps let clips end and
    // sweeps run in their proper order.
    void Seconds(float seconds) {
        for (int frames = static_cast<int>(seconds * 60 + 0.5f); frames > 0; --frames) loop.Step(1.0f / 60);
    }
    // Casting to a reference throws std::bad_cast if another backend is installed, so a wrong
    // setup fails the test at once.
    engine::SilentAudioBackend& Backend() {
        return dynamic_cast<engine::SilentAudioBackend&>(engine::AudioBackend::Current());
    }

    TempFolder assets;
    TempFolder state;
    engine::FrameLoop loop;
    // Owned by the loop's node tree, so it must not be deleted here.
    engine::Node* node = nullptr;
    std::shared_ptr<engine::AudioBackend> previousBackend;
};

}  // namespace

TEST_F(SourceManagerFixture, TheNewestManagerIsInsUntilItIsDestroyed) {
    auto& first = node->AddComponent<SourceManager>();
    // Ins is set as soon as the component is added, without a frame in between.
    EXPECT_EQ(SourceManager::Ins, &first);
    auto& other = loop.ProcessRoot().CreateChild("other");
    auto& second = other.AddComponent<SourceManager>();
    EXPECT_EQ(SourceManager::Ins, &second);
    other.DestroyImmediate();
    // Destroying the newest manager clears Ins; it does not fall back to the first one, which
    // still exists.
    EXPECT_EQ(SourceManager::Ins, nullptr);
}

TEST_F(SourceManagerFixture, NothingPlaysBeforeTheManagerStarts) {
    auto& manager = node->AddComponent<SourceManager>();
    // No frame has run, so these calls meet null channels and must return without playing or
    // failing.
    manager.PlayEffect("fx");
    manager.PlayMusic("GameAssistant/16", true);
    manager.StopMusic("GameAssistant/16");
    EXPECT_EQ(manager.effectM, nullptr);
    EXPECT_EQ(Backend().SoundingCount(), 0u);
}

TEST_F(SourceManagerFixture, WithNoStoredVolumesBothChannelsPlayAtFullVolume) {
    auto& manager = StartedManager();
    manager.PlayEffect("fx");
    manager.PlayMusic(MajAudio::GetAssistant(AssistantType::beijing), true);
    ASSERT_EQ(manager.effectM->Sources().size(), 1u);
    ASSERT_EQ(manager.musicM->Sources().size(), 1u);
    EXPECT_EQ(manager.effectM->Sources()[0]->Volume(), 1.0f);
    EXPECT_EQ(manager.musicM->Sources()[0]->Volume(), 1.0f);
    EXPECT_EQ(Backend().SoundingCount(), 2u);
    EXPECT_EQ(engine::ui::Root::Instance().SoundVolume(), 1.0f);
}

TEST_F(SourceManagerFixture, StoredVolumesAreReadAtStartAndGiveTheUiItsSoundVolume) {
    auto& preferences = engine::Preferences::Default();
    preferences.SetFloat(LocalKey::EFFECT, 0.3f);
    preferences.SetFloat(LocalKey::MUSIC, 0.6f);
    ASSERT_TRUE(preferences.Save());
    std::vector<std::string> traces;
    engine::Log::Capture capture([&](spdlog::level::level_enum, const std::string& line) { traces.push_back(line); });
    auto& manager = StartedManager();
    EXPECT_EQ(manager.effectVolume, 0.3f);
    EXPECT_EQ(manager.musicVolume, 0.6f);
    // Searched for rather than compared as a whole, so other lines logged during the start do not
    // matter.
    EXPECT_NE(std::find(traces.begin(), traces.end(), "effectVolume = 0.3"), traces.end());
    EXPECT_NE(std::find(traces.begin(), traces.end(), "musicVolume = 0.6"), traces.end());
    manager.PlayMusic("GameAssistant/16", true);
    EXPECT_EQ(manager.musicM->Sources()[0]->Volume(), 0.6f);
    // The interface takes the effect volume, 0.3, and not the music volume.
    EXPECT_EQ(engine::ui::Root::Instance().SoundVolume(), 0.3f);
}

TEST_F(SourceManagerFixture, MusicOfOneNamePlaysOnceAndStopsForGood) {
    auto& manager = StartedManager();
    manager.PlayMusic("GameAssistant/16", true);
    // A name that is already playing is not started again, so the pool stays at one player.
    manager.PlayMusic("GameAssistant/16", true);
    ASSERT_EQ(manager.musicM->Sources().size(), 1u);
    EXPECT_TRUE(manager.musicM->Sources()[0]->Loop());
    // Five seconds is well past the clip's 1 s length and past a sweep, so the clip is looping and
    // its player was kept.
    Seconds(5);  // the music channel is never cleaned
    EXPECT_TRUE(manager.musicM->IsPlaying("GameAssistant/16"));
    EXPECT_EQ(Backend().SoundingCount(), 1u);
    manager.StopMusic("GameAssistant/16");
    EXPECT_FALSE(manager.musicM->IsPlaying("GameAssistant/16"));
    EXPECT_EQ(Backend().SoundingCount(), 0u);
    manager.StopMusic("GameAssistant/16");  // not playing: nothing
    manager.PlayMusic("GameAssistant/16", true);
    EXPECT_EQ(Backend().SoundingCount(), 1u);
}

TEST_F(SourceManagerFixture, OverlappingEffectsGrowThePoolUntilTheNextCleanUp) {
    auto& manager = StartedManager();
    manager.PlayEffect("fx");
    manager.PlayEffect("fx");
    manager.PlayEffect("fx");
    EXPECT_EQ(manager.effectM->Sources().size(), 3u);
    // Each pooled player has a child node of its own under the manager's node, and the sweep
    // removes the node with the player.
    EXPECT_EQ(node->ChildCount(), 3u);
    Seconds(0.5f);  // silent again, but kept until the sweep
    EXPECT_EQ(manager.effectM->Sources().size(), 3u);
    EXPECT_TRUE(manager.effectM->IsPlaying("fx"));  // a pooled player still holds the clip
    manager.PlayEffect("fx");  // an idle player is reused
    EXPECT_EQ(manager.effectM->Sources().size(), 3u);
    // Brings the clock to about 3.5 s, past the sweep at about 3 s; the last effect ended long
    // before it.
    Seconds(3.0f);
    EXPECT_EQ(manager.effectM->Sources().size(), 0u);
    EXPECT_EQ(node->ChildCount(), 0u);
}

TEST_F(SourceManagerFixture, TheSweepKeepsPlayersThatStillSound) {
    auto& manager = StartedManager();
    // A static value that outlives this test. The times below are worked out for a sweep every 3
    // s.
    SourceManager::DELDURATION = 3;
    Seconds(2.9f);
    manager.PlayEffect("fx");  // ends at about 3.1 s, after the first sweep at about 3.0 s
    // Puts an idle player in the music pool. It never sounds, so it would be gone at the end if
    // the sweep covered that channel too.
    manager.musicM->GetFreeSource();
    // The clock is now at about 3.07 s: the first sweep has run, and the effect had about 0.05 s
    // left to play.
    Seconds(0.15f);
    EXPECT_EQ(manager.effectM->Sources().size(), 1u);
    // At about 6.07 s the second sweep has run and found the effect's player silent.
    Seconds(3.0f);
    EXPECT_EQ(manager.effectM->Sources().size(), 0u);
    EXPECT_EQ(manager.musicM->Sources().size(), 1u);
}

TEST_F(SourceManagerFixture, VolumeChangesApplyToSoundingClipsAndAreSavedAtOnce) {
    auto& manager = StartedManager();
    manager.PlayMusic("GameAssistant/16", true);
    manager.ConfigMusicVolume(0.25f);
    // No effect player exists yet, so the 0.75 is kept by the channel and given to the player that
    // PlayEffect creates next.
    manager.ConfigEffectVolume(0.75f);
    EXPECT_EQ(manager.musicM->Sources()[0]->Volume(), 0.25f);
    manager.PlayEffect("fx");
    EXPECT_EQ(manager.effectM->Sources()[0]->Volume(), 0.75f);
    // A separate object reads the file, and the test never calls Save, so the manager must have
    // written both values itself.
    engine::Preferences saved(engine::Preferences::Default().Location());
    EXPECT_EQ(saved.GetFloat(LocalKey::MUSIC), 0.25f);
    EXPECT_EQ(saved.GetFloat(LocalKey::EFFECT), 0.75f);
    manager.ConfigEffectVolume(7.0f);  // kept to the 0..1 range
    EXPECT_EQ(manager.effectVolume, 1.0f);
}

TEST_F(SourceManagerFixture, AMissingClipIsLoggedAndNothingPlays) {
    auto& manager = StartedManager();
    std::vector<std::string> errors;
    engine::Log::Capture capture([&](spdlog::level::level_enum level, const std::string& line) {
        // Lines below error level are dropped, so ordinary traces do not upset the exact
        // comparison.
        if (level >= spdlog::level::err) errors.push_back(line);
    });
    manager.PlayEffect("Game/m-nothing");
    manager.PlayMusic("GameAssistant/99", true);
    EXPECT_EQ(errors, (std::vector<std::string>{"create audioClip fail: Game/m-nothing",
                                                "create audioClip fail: GameAssistant/99"}));
    // A failed load must not leave an idle player behind in either pool.
    EXPECT_TRUE(manager.effectM->Sources().empty());
    EXPECT_TRUE(manager.musicM->Sources().empty());
}
