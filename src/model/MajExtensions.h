#pragma once
// Stateless helpers that derive everything shown or played for a tile from its id.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MajSet.h"
#include "MajTablePosition.h"

namespace scmj {

struct MajExtensions {
    static MajSet ToMajSet(int32_t id) { return static_cast<MajSet>((id >> 4) & 15); }
    static int32_t ToMajNumber(int32_t id) { return id & 15; }
    static std::string ToSymbol(MajSet set);
    // "筒3"; a set of 6-15 gives "未知" and the number.
    static std::string ToMajName(int32_t id);
    // Stem of the tile's voice clip ("7w", "dong", "baiban", "" for flowers).
    static std::string ToAudioName(int32_t id);
    // East -> South -> West -> North -> East; anything else throws "MajTablePosition has No Next".
    static MajTablePosition Next(MajTablePosition position);

    // Text forms of the elements joined with ", ", an absent element written as "null".
    template <typename Record>
    static std::string ToListString(const std::vector<Record>& list) {
        std::string out;
        for (const auto& element : list) {
            if (!out.empty()) out += ", ";
            out += TextOf(element);
        }
        return out;
    }

private:
    template <typename Record>
    static std::string TextOf(const std::optional<Record>& element) {
        return element ? TextOf(*element) : std::string("null");
    }
    template <typename Record>
    static std::string TextOf(const Record* element) {
        return element ? TextOf(*element) : std::string("null");
    }
    template <typename Record>
    static std::string TextOf(const Record& element) {
        return element.ToString();
    }
};

}  // namespace scmj
