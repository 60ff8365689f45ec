/*
 * Simulates playback by bookkeeping alone: Play records a start time and length, and later calls
 * compare them with the clock. No timer runs, so a finished voice stays in the map until Play,
 * IsSounding or a count removes it.
 */
#include "engine/SilentAudioBackend.h"

namespace engine {

SilentAudioBackend::SilentAudioBackend(std::function<double()> clock) : _clock(std::move(clock)) {}

AudioBackend::VoiceId SilentAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                               float volume) {
    if (!clip) return NoVoice;
    double now = _clock();
    Forget(now);
    VoiceId id = _next++;
    _voices[id] = Voice{now, clip->Length(), loop, volume};
    return id;
}

// Unknown or already ended ids are ignored.
void SilentAudioBackend::Stop(VoiceId voice) { _voices.erase(voice); }

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto found = _voices.find(voice); found != _voices.end()) found->second.volume = volume;
}

bool SilentAudioBackend::IsSounding(VoiceId voice) {
    auto found = _voices.find(voice);
    if (found == _voices.end()) return false;
    const Voice& v = found->second;
    if (v.loop || _clock() - v.start < v.length) return true;
    _voices.erase(found);
    return false;
}

std::optional<float> SilentAudioBackend::VolumeOf(VoiceId voice) {
    if (!IsSounding(voice)) return std::nullopt;
    // IsSounding erases ended voices, so the entry must exist here.
    return _voices.at(voice).volume;
}

size_t SilentAudioBackend::SoundingCount() {
    Forget(_clock());
    return _voices.size();
}

void SilentAudioBackend::Forget(double now) {
    for (auto it = _voices.begin(); it != _voices.end();) {
        // A 2-second clip started at 10 still sounds at 11.9 and is dropped at exactly 12,
        // matching IsSounding.
        if (!it->second.loop && now - it->second.start >= it->second.length) {
            it = _voices.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
