/*
 * Steps a video player frame by frame against clips written to a temporary folder. The fixture
 * points the shared resource root at that folder, so a test must write its files before loading
 * them by name. Lengths are compared with the seconds written, playback with the frame time
 * stepped, and bad input with a null clip, a zero length or an empty optional. The last test
 * builds a video element from a JSON package and hands it a player.
 */
#include "engine/VideoPlayer.h"

#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/ui/Package.h"
#include "engine/ui/VideoView.h"
#include "support/Mp4File.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace engine;
using scmj::testing::TempFolder;

namespace {

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(assets.Path()); }
    // The root is static state, so without this later tests would go on looking in this test's
    // folder.
    void TearDown() override { Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS)); }

    TempFolder assets;
    FrameLoop loop;
};

TEST_F(VideoPlayerTest, TheLengthComesFromTheContainerAndAClipPlaysForItOnFrameTime) {
    scmj::testing::WriteMp4(assets / "Effects/short.mp4", 1.5);
    scmj::testing::WriteMp4(assets / "Effects/long.mp4", 4.25, true);
    auto root = Node::CreateRoot("root");
    auto& player = root->AddComponent<VideoPlayer>();

    EXPECT_EQ(player.Length(), 0) << "no clip";
    player.SetClip(Resources::LoadVideoClip("Effects/long"));
    EXPECT_DOUBLE_EQ(player.Length(), 4.25);
    player.SetClip(Resources::LoadVideoClip("Effects/short"));
    ASSERT_DOUBLE_EQ(player.Length(), 1.5);

    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.CurrentFrame(), nullptr) << "the headless backend has no pictures";
    // 80 steps of 1/60 s make about 1.33 s, still inside the 1.5 s clip; the 12 after them bring
    // it to about 1.53 s, just past the end.
    for (int i = 0; i < 80; ++i) loop.Step(1.0f / 60);
    EXPECT_TRUE(player.IsPlaying());
    for (int i = 0; i < 12; ++i) loop.Step(1.0f / 60);
    EXPECT_FALSE(player.IsPlaying()) << "still playing past its length";

    player.Play();
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(VideoPlayerTest, AMissingOrUnreadableClipIsAbsentOrLastsNothing) {
    EXPECT_EQ(Resources::LoadVideoClip("Effects/none"), nullptr);
    // An output stream does not create missing folders, so the folder has to exist before the file
    // is written.
    std::filesystem::create_directories(assets / "Effects");
    std::ofstream(assets / "Effects/broken.mp4") << "not a movie";
    auto root = Node::CreateRoot("root");
    auto& player = root->AddComponent<VideoPlayer>();
    player.SetClip(Resources::LoadVideoClip("Effects/broken"));
    EXPECT_EQ(player.Length(), 0);
    EXPECT_FALSE(VideoBackend::Mp4Duration({}).has_value());
    auto truncated = scmj::testing::Mp4Bytes(2.0);
    truncated.resize(40);
    EXPECT_FALSE(VideoBackend::Mp4Duration(truncated).has_value());
}

TEST_F(VideoPlayerTest, AVideoElementOfAPackageShowsItsPlayer) {
    std::filesystem::create_directories(assets / "ui");
    std::ofstream(assets / "ui/Clips.json")
        << R"({"name": "Clips", "items": {"View": {"children": [{"type": "video", "name": "screen"}]}}})";
    // Packages are shared between tests, so they are dropped before loading and again at the end.
    ui::Package::RemoveAllPackages();
    auto view = ui::Package::CreateObject("Clips", "View");
    ASSERT_NE(view, nullptr);
    auto* screen = view->GetChild<ui::VideoView>("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Kind(), "video");
    auto root = Node::CreateRoot("root");
    auto& player = root->AddComponent<VideoPlayer>();
    screen->SetPlayer(&player);
    EXPECT_EQ(screen->Player(), &player);
    EXPECT_EQ(screen->CurrentFrame(), nullptr);
    ui::Package::RemoveAllPackages();
}

}  // namespace
