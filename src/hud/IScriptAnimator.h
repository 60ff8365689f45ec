#pragma once
// Something that plays one animation and says when it is over.
#include "engine/Task.h"

namespace scmj {

class IScriptAnimator {
public:
    virtual ~IScriptAnimator() = default;
    virtual engine::Task<void> Play() = 0;
};

}  // namespace scmj
