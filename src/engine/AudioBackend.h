#pragma once
// What actually makes sound. Players hand clips to the process-wide backend and get a voice id
// back; the backend says whether that voice still sounds. SDL2_mixer drives the application;
// the silent backend keeps the same state (a clip sounds for its length, a loop until stopped)
// so that everything above it behaves the same headless.
#include "engine/AudioClip.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioBackend {
public:
    using VoiceId = uint64_t;
    static constexpr VoiceId NoVoice = 0;

    virtual ~AudioBackend() = default;

    // Starts the clip from its beginning; NoVoice when it cannot be played.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsSounding(VoiceId voice) = 0;

    // The backend every player uses. A silent backend on the frame loop's clock until the
    // application installs another.
    static AudioBackend& Current();
    static std::shared_ptr<AudioBackend> CurrentShared();
    // Installs a backend (null puts the default silent one back) and returns the previous one.
    static std::shared_ptr<AudioBackend> Install(std::shared_ptr<AudioBackend> backend);
};

}  // namespace engine
