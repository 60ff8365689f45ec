#pragma once
// Plays through SDL2_mixer: each voice is one mixer channel, and a channel taken over by a later
// voice no longer counts as the earlier one. The application opens it once at start-up.
#include "engine/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device (SDL's driver choice, SDL_AUDIODRIVER respected). Null, with the
    // reason in `error`, when there is no device.
    static std::shared_ptr<SdlAudioBackend> Open(std::string* error = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsSounding(VoiceId voice) override;

private:
    SdlAudioBackend() = default;
    Mix_Chunk* ChunkOf(const std::shared_ptr<const AudioClip>& clip);
    int ChannelOf(VoiceId voice) const;

    // Decoded chunks by clip; a clip stays decoded while the backend lives.
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, Mix_Chunk*>> _chunks;
    // Which voice holds each channel now.
    std::vector<VoiceId> _channelVoice;
    std::map<VoiceId, int> _voiceChannel;
    VoiceId _next = 1;
};

}  // namespace engine
