#pragma once
// A backend without output: a voice sounds from its start for the clip's length on the given
// clock, or until stopped when it loops.
#include "engine/AudioBackend.h"

#include <functional>
#include <unordered_map>

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    // `clock` gives the current time in seconds.
    explicit SilentAudioBackend(std::function<double()> clock);

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsSounding(VoiceId voice) override;

    // The volume a sounding voice plays at (tests check what channels applied); absent when silent.
    std::optional<float> VolumeOf(VoiceId voice);
    size_t SoundingCount();

private:
    struct Voice {
        double start = 0;
        double length = 0;
        bool loop = false;
        float volume = 1;
    };

    void Forget(double now);

    std::function<double()> _clock;
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _next = 1;
};

}  // namespace engine
