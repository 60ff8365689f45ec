/*
 * Plays named clips through a pool of players, each on its own child node of the host. Play loads
 * a clip, takes an idle player or makes one, and sets its clip, loop and volume afresh. A node can
 * die with the scene and take its player along, so entries are pruned or filtered before their raw
 * player pointers are used.
 */
#include "audio/AudioManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"

#include <algorithm>

namespace scmj {

AudioManager::AudioManager(engine::Node& host, float volume) : volume(volume), _host(host) {}

void AudioManager::Prune() {
    std::erase_if(_sources, [](const Source& source) { return !source.node.IsAlive() || source.node->IsDestroyRequested(); });
}

std::vector<engine::AudioPlayer*> AudioManager::Sources() const {
    std::vector<engine::AudioPlayer*> players;
    for (const auto& source : _sources) {
        if (source.node.IsAlive() && !source.node->IsDestroyRequested()) players.push_back(source.player);
    }
    return players;
}

void AudioManager::Play(const std::string& name, bool loop) {
    // Only loops are checked, so a one-shot effect can overlap itself on several players.
    if (loop && IsPlaying(name)) return;
    auto clip = engine::Resources::LoadAudioClip("Audio/" + name);
    if (!clip) {
        engine::Log::Error("create audioClip fail: {}", name);
        return;
    }
    // Stop and IsPlaying find a player by this name, so it must be set before the clip is handed
    // over.
    clip->name = name;
    // GetFreeSource may create a child on the host, so the host must still be alive.
    if (!_host.IsAlive()) return;
    engine::AudioPlayer& player = GetFreeSource();
    player.SetClip(clip);
    player.SetLoop(loop);
    player.SetVolume(volume);
    player.Play();
}

void AudioManager::Stop(const std::string& name) {
    Prune();
    auto found = std::find_if(_sources.begin(), _sources.end(), [&](const Source& source) {
        return source.player->Clip() && source.player->Clip()->name == name;
    });
    if (found == _sources.end()) return;
    found->player->Stop();
    found->node->Destroy();
    _sources.erase(found);
}

bool AudioManager::IsPlaying(const std::string& name) const {
    for (auto* player : Sources()) {
        if (player->Clip() && player->Clip()->name == name) return true;
    }
    return false;
}

engine::AudioPlayer& AudioManager::GetFreeSource() {
    Prune();
    for (const auto& source : _sources) {
        if (!source.player->IsPlaying()) return *source.player;
    }
    engine::Node& node = _host->CreateChild("AudioSource");
    auto& player = node.AddComponent<engine::AudioPlayer>();
    player.minDistance = 0.001f;
    player.maxDistance = 5000;
    // Table sounds are heard the same anywhere on the table: no fall-off over the whole range.
    player.rolloff = engine::AudioRolloff::Custom;
    player.rolloffCurve = {{0.0f, 1.0f}, {5000.0f, 1.0f}};
    _sources.push_back(Source{node, &player});
    return player;
}

void AudioManager::DelAudioSource() {
    Prune();
    std::erase_if(_sources, [](const Source& source) {
        if (source.player->IsPlaying()) return false;
        source.node->Destroy();
        return true;
    });
}

void AudioManager::ConfigVolume(float newVolume) {
    volume = newVolume;
    for (auto* player : Sources()) {
        // Idle players can be passed over because Play sets the current volume when it reuses one.
        if (player->IsPlaying()) player->SetVolume(volume);
    }
}

}  // namespace scmj
