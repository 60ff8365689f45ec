/*
 * Keeps the two volumes in step between the stored preferences, the fields and the live channels.
 * Start reads the storage before it builds the channels, so each one is created at its stored
 * volume. Until then play and stop calls do nothing, while a volume change is still kept and
 * saved. Update counts frame time down to the next clean-up of effect players.
 */
#include "audio/SourceManager.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/ui/Root.h"
#include "net/LocalKey.h"

#include <algorithm>
#include <cmath>

namespace scmj {

namespace {

// A stored or given volume outside 0..1 (or not a number) would be passed on to the mixer as is.
float ClampVolume(float volume, float fallback) {
    // Infinity takes the fallback as well, not the nearer end: 1.7 becomes 1, an infinite value
    // becomes the fallback.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : fallback;
}

}  // namespace

SourceManager* SourceManager::Ins = nullptr;

SourceManager::SourceManager() { Ins = this; }

SourceManager::~SourceManager() {
    // A newer instance may have taken over Ins already; clearing it regardless would cut callers
    // off from that one.
    if (Ins == this) Ins = nullptr;
}

void SourceManager::Start() {
    ReadStorage();
    effectM = std::make_unique<AudioManager>(GetNode(), effectVolume);
    musicM = std::make_unique<AudioManager>(GetNode(), musicVolume);
    engine::ui::Root::Instance().SetSoundVolume(effectVolume);
}

void SourceManager::Update() {
    if (cleanDuration > 0) {
        cleanDuration -= engine::FrameLoop::Instance().DeltaTime();
    } else {
        if (effectM) effectM->DelAudioSource();
        cleanDuration = DELDURATION;
    }
}

void SourceManager::PlayEffect(const std::string& name) {
    if (effectM) effectM->Play(name, false);
}

void SourceManager::PlayMusic(const std::string& name, bool loop) {
    if (musicM) musicM->Play(name, loop);
}

void SourceManager::StopMusic(const std::string& name) {
    if (musicM) musicM->Stop(name);
}

void SourceManager::ConfigEffectVolume(float volume) {
    // The current volume is the fallback, so an unusable number leaves the setting as it was.
    volume = ClampVolume(volume, effectVolume);
    engine::Log::Trace("source manage config effect volume {0} {1}", volume, effectVolume);
    effectVolume = volume;
    if (effectM) effectM->ConfigVolume(volume);
    auto& preferences = engine::Preferences::Default();
    preferences.SetFloat(LocalKey::EFFECT, volume);
    preferences.Save();
}

void SourceManager::ConfigMusicVolume(float volume) {
    volume = ClampVolume(volume, musicVolume);
    musicVolume = volume;
    if (musicM) musicM->ConfigVolume(volume);
    auto& preferences = engine::Preferences::Default();
    preferences.SetFloat(LocalKey::MUSIC, volume);
    preferences.Save();
}

void SourceManager::ReadStorage() {
    auto& preferences = engine::Preferences::Default();
    if (auto stored = preferences.GetFloat(LocalKey::EFFECT)) {
        // Here the fallback is the default, since there is no earlier setting to keep when the
        // stored one is unusable.
        effectVolume = ClampVolume(*stored, DefConfig::EFFECT);
        engine::Log::Trace("effectVolume = {0}", effectVolume);
    }
    if (auto stored = preferences.GetFloat(LocalKey::MUSIC)) {
        musicVolume = ClampVolume(*stored, DefConfig::MUSIC);
        engine::Log::Trace("musicVolume = {0}", musicVolume);
    }
}

}  // namespace scmj
