#pragma once
// Factory of tile records; hands out ascending instance indices from its running `index`.
#include <cstdint>
#include <string_view>

#include "MajBlock.h"
#include "MajSet.h"

namespace scmj {

class MajBlockBuilder {
public:
    int32_t index = 0;

    // set * 16 + number, the number checked against the set's range; a set outside 0-5 is refused.
    static int32_t MajSetAndNumberToMajId(MajSet set, int32_t number);
    // "Bamboo_9" -> 25.
    static int32_t MajNameToMajId(std::string_view str);

    MajBlock NewMajBlock(MajSet set, int32_t number);
    MajBlock NewMajBlockById(int32_t id);
};

}  // namespace scmj
