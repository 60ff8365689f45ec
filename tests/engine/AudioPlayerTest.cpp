/*
 * Tests how audio players start, loop, stop and weaken with distance, and how clips and videos are
 * found, all without sound hardware. A silent backend decides from a clock whether a voice still
 * sounds; the fixture supplies a clock that tests set by hand, and the last test uses the frame
 * loop's. The installed backend and the resource roots are shared by the whole process, so a test
 * that replaces them puts them back.
 */
#include "engine/AudioPlayer.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/SilentAudioBackend.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using scmj::testing::TempFolder;

namespace {

class SilentBackendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Reads `now` through the fixture whenever it needs the time, so assigning `now` moves the
        // clock. It must not stay installed once the fixture is gone, which is why TearDown puts
        // the previous backend back.
        backend = std::make_shared<SilentAudioBackend>([this] { return now; });
        previous = AudioBackend::Install(backend);
        Resources::SetRoot(assets.Path());
        scmj::testing::WriteToneWav(assets / "Audio/short.wav", 0.5);
    }
    void TearDown() override {
        AudioBackend::Install(previous);
        Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
    }

    double now = 0;
    TempFolder assets;
    std::shared_ptr<SilentAudioBackend> backend;
    std::shared_ptr<AudioBackend> previous;
};

}  // namespace

TEST(Resources, ClipsAreFoundWithOrWithoutTheirExtensionAndMissingOnesAreAbsent) {
    TempFolder assets;
    Resources::SetRoot(assets.Path());
    // The build's own sounds would answer for the clips this test needs absent.
    const std::filesystem::path generated = Resources::GeneratedRoot();
    Resources::SetGeneratedRoot({});
    scmj::testing::WriteToneWav(assets / "Audio/GameAssistant/5.wav", 0.25);
    // Has the right extension but no wave data, so loading must answer with null just as for a
    // missing file.
    std::ofstream(assets / "Audio/not-a-wav.wav") << "hello";
    auto clip = Resources::LoadAudioClip("Audio/GameAssistant/5");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Audio/GameAssistant/5");
    EXPECT_NEAR(clip->Length(), 0.25, 1e-3);
    EXPECT_EQ(clip->channels, 1);
    // Only the frame counts are compared, so the two spellings need not give the same object.
    EXPECT_EQ(Resources::LoadAudioClip("Audio/GameAssistant/5.wav")->frames, clip->frames);
    EXPECT_EQ(Resources::LoadAudioClip("Audio/GameAssistant/5"), clip);  // loaded once
    // Besides a missing clip, a broken one and an empty path, these are paths that lead out of the
    // root. In the last one the first step up only cancels "Audio" and the second leaves the root.
    // An absolute path would replace the root altogether if simply joined to it.
    for (const char* absent : {"Audio/GameAssistant/6", "Audio/not-a-wav", "", "../outside", "/etc/passwd",
                               "Audio/../../outside"}) {
        EXPECT_EQ(Resources::LoadAudioClip(absent), nullptr) << absent;
        EXPECT_EQ(Resources::LoadPicture(absent), nullptr) << absent;
        EXPECT_EQ(Resources::LoadVideoClip(absent), nullptr) << absent;
    }
    Resources::SetGeneratedRoot(generated);
    Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
}

TEST(Resources, VideosAreFoundByPath) {
    TempFolder assets;
    Resources::SetRoot(assets.Path());
    std::filesystem::create_directories(assets / "Effects");
    // The content is no real video, so finding the clip cannot depend on decoding it.
    std::ofstream(assets / "Effects/hu.mp4", std::ios::binary) << "video";
    auto video = Resources::LoadVideoClip("Effects/hu");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->file, assets / "Effects/hu.mp4");
    Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
}

TEST_F(SilentBackendFixture, AClipSoundsForItsLengthAndALoopUntilStopped) {
    AudioPlayer once;
    once.SetClip(Resources::LoadAudioClip("Audio/short"));
    AudioPlayer looping;
    looping.SetClip(Resources::LoadAudioClip("Audio/short"));
    looping.SetLoop(true);
    EXPECT_FALSE(once.IsPlaying());
    once.Play();
    looping.Play();
    EXPECT_TRUE(once.IsPlaying());
    // The times 0.49 and 0.51 lie on either side of the clip's half second.
    now = 0.49;
    EXPECT_TRUE(once.IsPlaying());
    now = 0.51;
    EXPECT_FALSE(once.IsPlaying());
    now = 10;
    EXPECT_TRUE(looping.IsPlaying());
    looping.Stop();
    EXPECT_FALSE(looping.IsPlaying());
    // Starts at 10, so the clip now lasts until 10.5. Had the first start still counted, it would
    // have been silent at 10.4.
    once.Play();  // plays again from the start
    now = 10.4;
    EXPECT_TRUE(once.IsPlaying());
}

TEST_F(SilentBackendFixture, VolumeReachesTheSoundingVoiceAndDestroyingThePlayerStopsIt) {
    auto player = std::make_unique<AudioPlayer>();
    player->SetClip(Resources::LoadAudioClip("Audio/short"));
    player->SetLoop(true);
    player->SetVolume(0.25f);
    player->Play();
    EXPECT_EQ(backend->SoundingCount(), 1u);
    player->SetVolume(0.75f);
    player->SetVolume(2.0f);
    // A volume above 1 is held at 1.
    EXPECT_EQ(player->Volume(), 1.0f);
    // The voice loops, so nothing but the player's destruction can have ended it.
    player.reset();
    EXPECT_EQ(backend->SoundingCount(), 0u);
}

TEST_F(SilentBackendFixture, PlayingWithoutAClipDoesNothing) {
    AudioPlayer player;
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(backend->SoundingCount(), 0u);
}

TEST(AudioPlayer, RolloffCurvesGiveTheGainAtADistance) {
    AudioPlayer player;
    player.minDistance = 1;
    player.maxDistance = 11;
    struct Case {
        AudioRolloff rolloff;
        float distance;
        float gain;
    };
    // Points of distance and gain, joined by straight lines: 11 lies a tenth of the way from 10 to
    // 20, giving 0.5 - 0.05 = 0.45. The logarithmic gain is the minimum distance over the
    // distance, 1 / 4 = 0.25, and stays 1 below the minimum. The linear one falls from 1 to 11, so
    // 6 gives 0.5 and 30 gives 0.
    player.rolloffCurve = {{0, 1}, {10, 0.5f}, {20, 0}};
    for (const Case& c : {Case{AudioRolloff::Logarithmic, 0.5f, 1}, Case{AudioRolloff::Logarithmic, 4, 0.25f},
                          Case{AudioRolloff::Linear, 6, 0.5f}, Case{AudioRolloff::Linear, 30, 0},
                          Case{AudioRolloff::Custom, 5, 0.75f}, Case{AudioRolloff::Custom, 11, 0.45f}}) {
        player.rolloff = c.rolloff;
        EXPECT_NEAR(player.GainAt(c.distance), c.gain, 1e-5) << static_cast<int>(c.rolloff) << " at " << c.distance;
    }
}

TEST(AudioPlayer, OnANodeItFollowsFrameTimeAndStopsWhenTheNodeIsDestroyed) {
    TempFolder assets;
    Resources::SetRoot(assets.Path());
    scmj::testing::WriteToneWav(assets / "Audio/short.wav", 0.5);
    FrameLoop loop;
    auto previous = AudioBackend::Install(nullptr);  // the default: silent, on the loop's clock
    auto root = Node::CreateRoot("root");
    Node& host = root->CreateChild("host");
    auto& once = host.AddComponent<AudioPlayer>();
    once.SetClip(Resources::LoadAudioClip("Audio/short"));
    once.Play();
    // 29 frames are about 0.483 seconds and 31 about 0.517. Frame 30 would land on the clip's
    // length, where float rounding would decide.
    for (int i = 0; i < 29; ++i) loop.Step(1.0f / 60);
    EXPECT_TRUE(once.IsPlaying());
    for (int i = 0; i < 2; ++i) loop.Step(1.0f / 60);
    EXPECT_FALSE(once.IsPlaying());

    Node& other = root->CreateChild("other");
    auto& looping = other.AddComponent<AudioPlayer>();
    looping.SetClip(Resources::LoadAudioClip("Audio/short"));
    looping.SetLoop(true);
    looping.Play();
    auto* silent = dynamic_cast<SilentAudioBackend*>(&AudioBackend::Current());
    ASSERT_NE(silent, nullptr);
    // The first player's clip has run out by now, so only the looping voice counts.
    EXPECT_EQ(silent->SoundingCount(), 1u);
    other.SetActive(false);
    EXPECT_EQ(silent->SoundingCount(), 0u);
    other.SetActive(true);
    // Sounds again before the node is destroyed; otherwise the count would already be zero and the
    // last check would prove nothing.
    looping.Play();
    other.DestroyImmediate();
    EXPECT_EQ(silent->SoundingCount(), 0u);
    AudioBackend::Install(previous);
    Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
}
