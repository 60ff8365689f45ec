/*
 * Drives one voice on an audio backend and computes gain over distance. Play keeps a weak
 * reference to the backend that issued the voice id, and stopping, volume changes and the playing
 * test all go through it, so the id is not given to another backend and a backend that is gone
 * counts as silence. GainAt only calculates from the distance settings; nothing here applies its
 * result to the voice.
 */
#include "engine/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioPlayer::~AudioPlayer() { Stop(); }

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioPlayer::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (auto backend = _backend.lock(); backend && _voice != AudioBackend::NoVoice) {
        backend->SetVolume(_voice, _volume);
    }
}

void AudioPlayer::Play() {
    // Must come before the new id overwrites _voice, the only record by which the old voice can be
    // stopped.
    Stop();
    if (!_clip) return;
    auto backend = AudioBackend::CurrentShared();
    _voice = backend->Play(_clip, _loop, _volume);
    _backend = backend;
}

void AudioPlayer::Stop() {
    if (auto backend = _backend.lock(); backend && _voice != AudioBackend::NoVoice) backend->Stop(_voice);
    _voice = AudioBackend::NoVoice;
    _backend.reset();
}

bool AudioPlayer::IsPlaying() const {
    auto backend = _backend.lock();
    return backend && _voice != AudioBackend::NoVoice && backend->IsSounding(_voice);
}

float AudioPlayer::GainAt(float distance) const {
    float near = std::max(minDistance, 1e-6f);
    float far = std::max(maxDistance, near);
    distance = std::clamp(distance, 0.0f, far);
    switch (rolloff) {
        case AudioRolloff::Logarithmic:
            return distance <= near ? 1.0f : near / distance;
        case AudioRolloff::Linear:
            if (distance <= near) return 1.0f;
            return far > near ? 1.0f - (distance - near) / (far - near) : 0.0f;
        case AudioRolloff::Custom: {
            if (rolloffCurve.empty()) return 1.0f;
            if (distance <= rolloffCurve.front().first) return rolloffCurve.front().second;
            for (size_t i = 1; i < rolloffCurve.size(); ++i) {
                const auto& [d0, g0] = rolloffCurve[i - 1];
                const auto& [d1, g1] = rolloffCurve[i];
                // Between the points (10, 1) and (20, 0.5), a distance of 14 gives 1 - 0.5 * 4 /
                // 10 = 0.8.
                if (distance <= d1) return d1 > d0 ? g0 + (g1 - g0) * (distance - d0) / (d1 - d0) : g1;
            }
            return rolloffCurve.back().second;
        }
    }
    return 1.0f;
}

}  // namespace engine
