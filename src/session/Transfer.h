#pragma once
// The process-wide hand-off between scenes: values one scene leaves for the next under the keys of
// `TransKey`, plus the level state and the last match found. Created with the process, never replaced.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/MajTablePosition.h"
#include "wire/Records.h"

namespace scmj {

// Every kind of value the scenes hand over.
using TransValue = std::variant<std::string, MajTablePosition, Season, std::vector<Player>, std::vector<int32_t>,
                                TokenResp, NLoginProfile>;
using TransData = std::map<std::string, TransValue>;

class Transfer {
public:
    static Transfer& instance();

    // Replaces the whole hand-off; absent clears it.
    void SetData(std::optional<TransData> replacement) { data = std::move(replacement); }
    // True when a hand-off with at least one entry waits to be read.
    bool HasData() const { return data.has_value() && !data->empty(); }

    // The entry under `key` when it is there and holds a `Value`; otherwise null.
    template <typename Value>
    const Value* Get(const std::string& key) const {
        if (!data) return nullptr;
        const auto found = data->find(key);
        if (found == data->end()) return nullptr;
        return std::get_if<Value>(&found->second);
    }

    // The highest unlocked level.
    int32_t guanqia = 0;
    // The level being played, 1-based.
    int32_t curGuanqia = 0;
    // The last match success; kept across games.
    std::optional<NMatchSuccess> matchData;
    std::optional<TransData> data;
};

}  // namespace scmj
