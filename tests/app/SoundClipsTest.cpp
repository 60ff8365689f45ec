// The sounds the build makes (scripts/make-sounds): every clip name the client can ask for exists
// and holds sound.
#include <gtest/gtest.h>

#include "audio/AssistantType.h"
#include "audio/MJAudioType.h"
#include "audio/MajAudio.h"
#include "engine/Resources.h"

namespace scmj {
namespace {

// Returns void because ASSERT_NE needs it. A missing clip ends only this call, so the caller's
// loop goes on and reports every other missing name too.
void ExpectSound(const std::string& name) {
    const auto clip = engine::Resources::LoadAudioClip("Audio/" + name);
    ASSERT_NE(clip, nullptr) << "no clip Audio/" << name;
    EXPECT_GT(clip->Length(), 0.03) << name;
}

TEST(SoundClipsTest, EverySeatVoiceExistsInBothVoices) {
    // Walks the enum by number, so a voice is covered only if its value lies between these two.
    for (int type = static_cast<int>(MJAudioType::g_1b); type <= static_cast<int>(MJAudioType::g_zimo); ++type)
        for (const UserGender gender : {UserGender::Man, UserGender::Woman}) {
            const std::string name = MajAudio::GetGameAudio(static_cast<MJAudioType>(type), gender);
            ExpectSound(name);
        }
}

TEST(SoundClipsTest, EveryAnnouncerCueAndMusicExistsAndTheMusicLoopsLongEnough) {
    // The bounds are plain numbers: a cue numbered above 16 is not checked until the limit is
    // raised.
    for (int type = 1; type <= 16; ++type) ExpectSound(MajAudio::GetAssistant(static_cast<AssistantType>(type)));
    EXPECT_GT(engine::Resources::LoadAudioClip("Audio/" + MajAudio::GetAssistant(AssistantType::beijing))->Length(), 8.0);
}

TEST(SoundClipsTest, TheEffectsTheServerShowsHaveTheirFallbackSound) {
    // Each effect name gets the prefix below, so "hu" is looked up as Audio/Game/f-hu.
    for (const char* effect : {"hu", "zimo", "gangshanghua", "gangshangpao", "qiangganghu", "dancer1"})
        ExpectSound(std::string("Game/f-") + effect);
}

}  // namespace
}  // namespace scmj
