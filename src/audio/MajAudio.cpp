/*
 * Builds clip paths as plain strings; whether a clip of that name exists is not checked here.
 */
#include "audio/MajAudio.h"

#include "engine/Log.h"

#include <fmt/format.h>

namespace scmj {

std::string MajAudio::GetAssistant(AssistantType type) {
    std::string path = fmt::format("GameAssistant/{0}", static_cast<int32_t>(type));
    if (engine::Log::Tracing()) engine::Log::Trace("GetAssistant({}) => {}", ToString(type), path);
    return path;
}

std::string MajAudio::GetGameAudio(MJAudioType type, UserGender sex) {
    std::string name = ToString(type);
    // A value without a name comes as its bare number and has no prefix to lose: 40 for a man
    // gives Game/m-40.
    if (name.rfind("g_", 0) == 0) name.erase(0, 2);
    std::string path = "Game/" + std::string(sex == UserGender::Woman ? "f" : "m") + "-" + name;
    if (engine::Log::Tracing()) engine::Log::Trace("GetGameAudio({}, {}) => {}", ToString(type), ToString(sex), path);
    return path;
}

}  // namespace scmj
