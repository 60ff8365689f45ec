#pragma once
// The one place that plays sound: an effect channel and a music channel on the manager's own node,
// and the two stored volume settings. A component of every scene that plays sound; the most
// recently created one is SourceManager::Ins (cleared when that one is destroyed).
#include "audio/AudioManager.h"
#include "engine/Component.h"
#include "net/DefConfig.h"

#include <memory>
#include <string>

namespace scmj {

class SourceManager : public engine::Component {
public:
    static SourceManager* Ins;
    // Seconds between two clean-ups of idle effect players.
    static inline float DELDURATION = 3;

    SourceManager();
    ~SourceManager() override;

    // Plays the clip once on the effect channel; nothing before the channels exist.
    void PlayEffect(const std::string& name);
    // Plays the clip looping on the music channel (callers pass true); a clip of that name already
    // there is not started again.
    void PlayMusic(const std::string& name, bool loop);
    // Stops and discards the music player holding that clip.
    void StopMusic(const std::string& name);
    // Sets, applies, stores and saves the volume (0..1).
    void ConfigEffectVolume(float volume);
    void ConfigMusicVolume(float volume);
    // Takes the stored volumes where present, keeping the defaults otherwise.
    void ReadStorage();

    std::unique_ptr<AudioManager> effectM;
    std::unique_ptr<AudioManager> musicM;
    float cleanDuration = 3;
    float effectVolume = DefConfig::EFFECT;
    float musicVolume = DefConfig::MUSIC;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace scmj
