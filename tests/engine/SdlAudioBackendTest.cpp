// The SDL2_mixer backend, for real: SDL's disk driver writes the mixed output to a file, in real
// time, so what a player does shows up as samples in it.
#include "engine/AudioPlayer.h"
#include "engine/SdlAudioBackend.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

using namespace engine;
using namespace std::chrono_literals;
using scmj::testing::TempFolder;

namespace {

// Reads from fromByte to the current end of the file. The file is still growing, so an odd
// trailing byte is dropped by the division by 2. fromByte has to fall on a sample boundary, or the
// values would join halves of neighbouring samples. A file that can't be opened gives an empty
// vector, which PeakOf reports as 0.
std::vector<int16_t> Samples(const std::filesystem::path& file, size_t fromByte) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(fromByte));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

int PeakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widening to int comes first, since the magnitude of -32768 is 32768, which int16_t cannot
    // hold.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The error_code overload does not throw, so a file the driver has not created yet counts as 0
// bytes and a wait may begin before it exists.
size_t SizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<size_t>(size);
}

// Waits (real time, bounded) until the output file has grown by at least `bytes`.
bool WaitForOutput(const std::filesystem::path& file, size_t from, size_t bytes) {
    // The limit turns output that has stalled into a false result, which the callers assert on,
    // rather than a test that hangs.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (SizeOf(file) >= from + bytes) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class SdlDiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The path and both variables have to be in place before Open, because SDL takes its
        // driver and output file from the environment when audio starts.
        output = folder / "out.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        std::string error;
        backend = SdlAudioBackend::Open(&error);
        ASSERT_NE(backend, nullptr) << error;
        // Install hands back the backend it replaces; TearDown needs it to put the process-wide
        // setting back for later tests.
        previous = AudioBackend::Install(backend);
        auto bytes = scmj::testing::ToneWav(5.0, 44100, 1, 440, 0.8);
        auto parsed = AudioClip::FromWav("tone", bytes);
        ASSERT_TRUE(parsed);
        clip = std::make_shared<AudioClip>(std::move(*parsed));
    }
    void TearDown() override {
        // The earlier backend goes back in before the fixture drops its own reference, so this one
        // is no longer the installed backend when it is released.
        AudioBackend::Install(previous);
        backend.reset();
    }

    TempFolder folder;
    std::filesystem::path output;
    std::shared_ptr<SdlAudioBackend> backend;
    std::shared_ptr<AudioBackend> previous;
    std::shared_ptr<AudioClip> clip;
    // 0.1 s of the device's 16-bit stereo output at 44.1 kHz.
    static constexpr size_t TenthOfASecond = 44100 / 10 * 4;
};

}  // namespace

TEST_F(SdlDiskAudio, APlayedClipSoundsInTheOutputAndAStoppedOneFallsSilent) {
    // The first wait (17640 bytes) lets the device start writing. The silence is then measured
    // only on what is written after `before`.
    ASSERT_TRUE(WaitForOutput(output, 0, TenthOfASecond));
    size_t before = SizeOf(output);
    ASSERT_TRUE(WaitForOutput(output, before, TenthOfASecond));
    EXPECT_LT(PeakOf(Samples(output, before)), 64) << "silence before anything plays";

    AudioPlayer player;
    player.SetClip(clip);
    player.SetLoop(true);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    // Taken after Play, so the stretch may open with a buffer mixed earlier. The peak over 0.3 s
    // still finds the tone behind it.
    size_t start = SizeOf(output);
    ASSERT_TRUE(WaitForOutput(output, start, 3 * TenthOfASecond));
    EXPECT_GT(PeakOf(Samples(output, start)), 8000) << "the tone reaches the output";

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // The mixer may still hand out a buffer mixed before the stop; what follows is silent.
    size_t stopped = SizeOf(output);
    // These 0.4 s are let pass unread; only the 0.2 s after them must be silent.
    ASSERT_TRUE(WaitForOutput(output, stopped, 4 * TenthOfASecond));
    size_t later = SizeOf(output);
    ASSERT_TRUE(WaitForOutput(output, later, 2 * TenthOfASecond));
    EXPECT_LT(PeakOf(Samples(output, later)), 64);
}

TEST_F(SdlDiskAudio, VolumeScalesTheOutputAndAShortClipEndsByItself) {
    auto shortClip = std::make_shared<AudioClip>(*AudioClip::FromWav("short", scmj::testing::ToneWav(0.2, 44100, 1, 440, 0.8)));
    AudioPlayer player;
    player.SetClip(shortClip);
    player.SetVolume(0.25f);
    player.Play();
    size_t start = SizeOf(output);
    ASSERT_TRUE(WaitForOutput(output, start, TenthOfASecond));
    int peak = PeakOf(Samples(output, start));
    // The lower bound shows that the tone still sounds at volume 0.25, the upper one that it is
    // scaled down: 10000 is about 30 % of the 16-bit maximum of 32767.
    EXPECT_GT(peak, 2000);
    EXPECT_LT(peak, 10000);
    // Nothing calls Stop here, so IsPlaying has to turn false through the clip's own end. The
    // limit makes a clip that never ends fail the check below.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (player.IsPlaying() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(SdlDiskAudio, MoreVoicesThanMixerChannelsAllPlay) {
    std::vector<std::unique_ptr<AudioPlayer>> players;
    // SDL_mixer opens with 8 channels by default, so 40 voices at once cannot fit without more
    // being made available.
    for (int i = 0; i < 40; ++i) {
        players.push_back(std::make_unique<AudioPlayer>());
        players.back()->SetClip(clip);
        // Forty voices at 0.01 add up to at most 0.4 of full volume.
        players.back()->SetVolume(0.01f);
        players.back()->Play();
    }
    for (const auto& player : players) EXPECT_TRUE(player->IsPlaying());
    players.front()->Stop();
    EXPECT_FALSE(players.front()->IsPlaying());
    EXPECT_TRUE(players.back()->IsPlaying());
}

// Where no ALSA card answers (ALSA_CARD names none), SDL's ALSA driver fails; the caller reports
// that in one line of its own, and alsa-lib's lines of each failed step stay off standard error.
TEST(SdlAudioBackendQuiet, AFailedAlsaOpenWritesNothingToStandardError) {
    TempFolder folder;
    const auto captured = folder.Path() / "stderr.txt";
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CARD", "NoSuchCard", 1);
    // Flushed first, so that text buffered earlier goes to the real standard error and not into
    // the capture.
    std::fflush(stderr);
    // The swap is made on the file descriptor because a C library writes there directly, past any
    // C++ stream. The duplicate is what restores it afterwards.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    std::string error;
    auto backend = SdlAudioBackend::Open(&error);
    // Anything still buffered from the open must reach the file before the descriptor is switched
    // back.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    backend.reset();
    std::ifstream in(captured);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Either outcome of the open is accepted; the message only tells which one it was.
    EXPECT_EQ(written, "") << "the open " << (error.empty() ? "succeeded" : "failed: " + error);
}
