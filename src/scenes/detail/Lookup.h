#pragma once
// Element lookups of the front-end scenes: a path below a view, of an expected kind. A missing
// element is logged once with the scene that wanted it, and the caller skips what it would bind.
#include "engine/Log.h"
#include "engine/ui/Component.h"

#include <string>

namespace scmj::detail {

template <typename T>
T* Lookup(const engine::ui::Component& view, const std::string& path, const char* wantedBy) {
    T* found = view.GetChildByPath<T>(path);
    if (!found) engine::Log::Error("{}: {} has no element \"{}\" of the expected kind", wantedBy, view.Name(), path);
    return found;
}

}  // namespace scmj::detail
