#include "engine/SdlAudioBackend.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// alsa-lib writes each failed step of finding a card to stderr (nine lines on a machine without
// one) before SDL moves on to its next driver; the one warning of the caller says it all. SDL loads
// the library itself, so its error handler is set through the same loaded copy.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (alsa == nullptr) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
        // Kept loaded: the handler must outlive every use of the library.
        return true;
    }();
    (void)done;
}

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->_channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(16)), NoVoice);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : _chunks) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkOf(const std::shared_ptr<const AudioClip>& clip) {
    if (auto found = _chunks.find(clip.get()); found != _chunks.end()) return found->second.second;
    SDL_RWops* source = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) {
        Log::Error("cannot decode audio clip {}: {}", clip->path, Mix_GetError());
        return nullptr;
    }
    _chunks[clip.get()] = {clip, chunk};
    return chunk;
}

AudioBackend::VoiceId SdlAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                            float volume) {
    if (!clip) return NoVoice;
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return NoVoice;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: grow the mixer instead of cutting a sound short.
        int count = Mix_AllocateChannels(-1);
        Mix_AllocateChannels(count * 2);
        _channelVoice.resize(static_cast<size_t>(count * 2), NoVoice);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Error("cannot play audio clip {}: {}", clip->path, Mix_GetError());
        return NoVoice;
    }
    Mix_Volume(channel, MixerVolume(volume));
    VoiceId id = _next++;
    if (VoiceId previous = _channelVoice[static_cast<size_t>(channel)]; previous != NoVoice) {
        _voiceChannel.erase(previous);
    }
    _channelVoice[static_cast<size_t>(channel)] = id;
    _voiceChannel[id] = channel;
    return id;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    auto found = _voiceChannel.find(voice);
    return found == _voiceChannel.end() ? -1 : found->second;
}

void SdlAudioBackend::Stop(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _voiceChannel.erase(voice);
    _channelVoice[static_cast<size_t>(channel)] = NoVoice;
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

bool SdlAudioBackend::IsSounding(VoiceId voice) {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
