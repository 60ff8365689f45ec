/*
 * Converts two sound enums to names and back through constant tables. A name's position stands for
 * its value, so inserting or reordering entries changes what the later ones mean. AssistantType
 * counts from 1 and is shifted by one; MJAudioType indexes its table directly from 0.
 */
#include "audio/AssistantType.h"
#include "audio/MJAudioType.h"

#include <array>

namespace scmj {

namespace {

constexpr std::array<const char*, 16> AssistantNames{
    "anniu_dianji", "pipei_chenggong", "shaizi", "fapai", "guafeng", "xiayu", "chupai", "daojishi",
    "hu_shandian", "hu_fan", "mingpai", "jieshu", "gangshangpao", "tanchuang", "mingpai_beijing", "beijing"};

constexpr std::array<const char*, 39> VoiceNames{
    "g_1b", "g_2b", "g_3b", "g_4b", "g_5b", "g_6b", "g_7b", "g_8b", "g_9b",
    "g_1w", "g_2w", "g_3w", "g_4w", "g_5w", "g_6w", "g_7w", "g_8w", "g_9w",
    "g_1t", "g_2t", "g_3t", "g_4t", "g_5t", "g_6t", "g_7t", "g_8t", "g_9t",
    "g_dong", "g_xi", "g_nan", "g_bei", "g_hongzhong", "g_facai", "g_baiban",
    "g_gang", "g_hu", "g_mingpai", "g_peng", "g_zimo"};

}  // namespace

std::string ToString(AssistantType type) {
    auto value = static_cast<int32_t>(type);
    // Value 3 reads index 2, "shaizi"; 0 and 17 fall outside and come back as digits.
    if (value >= 1 && value <= static_cast<int32_t>(AssistantNames.size())) return AssistantNames[value - 1];
    return std::to_string(value);
}

std::optional<AssistantType> ParseAssistantType(std::string_view name) {
    // Only exact table names match, so digits written by ToString for an unnamed value do not
    // parse back.
    for (size_t i = 0; i < AssistantNames.size(); ++i) {
        if (name == AssistantNames[i]) return static_cast<AssistantType>(i + 1);
    }
    return std::nullopt;
}

std::string ToString(MJAudioType type) {
    auto value = static_cast<int32_t>(type);
    // Value 0 gives "g_1b" and 38 gives "g_zimo"; 39 is written as a number.
    if (value >= 0 && value < static_cast<int32_t>(VoiceNames.size())) return VoiceNames[value];
    return std::to_string(value);
}

std::optional<MJAudioType> ParseMJAudioType(std::string_view name) {
    for (size_t i = 0; i < VoiceNames.size(); ++i) {
        if (name == VoiceNames[i]) return static_cast<MJAudioType>(i);
    }
    return std::nullopt;
}

}  // namespace scmj
