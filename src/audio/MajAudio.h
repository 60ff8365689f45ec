#pragma once
// Turns the game's sound identifiers into clip paths below "Audio/": announcer cues by number,
// seat voices by the speaker's gender and the voice's name.
#include "audio/AssistantType.h"
#include "audio/MJAudioType.h"
#include "model/UserGender.h"

#include <string>

namespace scmj {

class MajAudio {
public:
    // "GameAssistant/5" for guafeng.
    static std::string GetAssistant(AssistantType type);
    // "Game/" + ("f" for a woman, "m" otherwise) + "-" + the name without "g_": Game/m-5w.
    static std::string GetGameAudio(MJAudioType type, UserGender sex);
};

}  // namespace scmj
