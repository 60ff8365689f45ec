#pragma once
// A component that plays one clip at a time through the current audio backend: clip, loop,
// volume, play, stop, is-playing, and the distance settings of a positioned sound. Disabling or
// destroying the player (or its node) stops it.
#include "engine/AudioBackend.h"
#include "engine/Component.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {

// How a positioned sound fades with distance between the minimum and maximum distance.
enum class AudioRolloff { Logarithmic, Linear, Custom };

class AudioPlayer : public Component {
public:
    AudioPlayer() = default;
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float Volume() const { return _volume; }
    // Clamped to 0..1; applies at once to a sounding clip.
    void SetVolume(float volume);

    // Starts the clip from its beginning (again, if it was sounding). Nothing without a clip.
    void Play();
    void Stop();
    // The clip is sounding now: a clip that ran to its end no longer is.
    bool IsPlaying() const;

    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    // (distance, gain) points of the custom roll-off curve, by increasing distance.
    std::vector<std::pair<float, float>> rolloffCurve;
    // Gain at a distance from the listener under these settings.
    float GainAt(float distance) const;

protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1;
    AudioBackend::VoiceId _voice = AudioBackend::NoVoice;
    // The backend that started the voice: a backend installed later knows nothing of it.
    std::weak_ptr<AudioBackend> _backend;
};

}  // namespace engine
