#pragma once
// The announcer and music cues; a cue's clip is named by its number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scmj {

enum class AssistantType : int32_t {
    anniu_dianji = 1,
    pipei_chenggong = 2,
    shaizi = 3,
    fapai = 4,
    guafeng = 5,
    xiayu = 6,
    chupai = 7,
    daojishi = 8,
    hu_shandian = 9,
    hu_fan = 10,
    mingpai = 11,
    jieshu = 12,
    gangshangpao = 13,
    tanchuang = 14,
    mingpai_beijing = 15,
    beijing = 16,
};

// The member's name; a value without a name is written as its number.
std::string ToString(AssistantType type);
std::optional<AssistantType> ParseAssistantType(std::string_view name);

}  // namespace scmj
