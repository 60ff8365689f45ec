#pragma once
// A rule set that can lay out the next table of a session.
#include <optional>

#include "MajTableData.h"

namespace scmj {

class IMajRule {
public:
    virtual ~IMajRule() = default;
    virtual MajTableData NewMajTable(const std::optional<MajTableData>& old) = 0;
};

}  // namespace scmj
