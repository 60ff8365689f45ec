#pragma once
// One sound channel (effects or music): a pool of audio players on child nodes of a host node,
// reused while idle, and the volume every clip started here plays at. Owned by SourceManager.
#include "engine/AudioPlayer.h"
#include "engine/Node.h"
#include "engine/NodeHandle.h"

#include <string>
#include <vector>

namespace scmj {

class AudioManager {
public:
    AudioManager(engine::Node& host, float volume);
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Plays the clip "Audio/" + name. A looping clip already on the channel is not started again;
    // a missing clip is logged and nothing plays.
    void Play(const std::string& name, bool loop);
    // Stops, removes and destroys the first player holding a clip of that name.
    void Stop(const std::string& name);
    // A player of the pool holds a clip of that name, sounding or not.
    bool IsPlaying(const std::string& name) const;
    // The first idle player, or a new one attached to the host and added to the end of the pool.
    engine::AudioPlayer& GetFreeSource();
    // Destroys every idle player and removes it from the pool.
    void DelAudioSource();
    // Sets the channel's volume and applies it to every player sounding now.
    void ConfigVolume(float volume);

    float Volume() const { return volume; }
    // The pool in creation order (players whose node is gone are left out).
    std::vector<engine::AudioPlayer*> Sources() const;

    float volume;

private:
    struct Source {
        engine::NodeHandle node;
        engine::AudioPlayer* player;
    };
    // Drops entries whose node was destroyed from outside (with the scene).
    void Prune();

    engine::NodeHandle _host;
    std::vector<Source> _sources;
};

}  // namespace scmj
