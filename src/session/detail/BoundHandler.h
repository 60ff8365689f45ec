#pragma once
// Connection handlers of session components: the handler runs with the component's lifetime
// current, and does nothing once that lifetime has closed (the component was destroyed).
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Scope.h"

namespace scmj::detail {

// `callback` takes the code and the record, null when there is none.
template <typename Record, typename Callback>
std::function<void(int32_t, std::optional<Record>)> BoundHandler(const engine::Scope& lifetime, Callback callback) {
    return lifetime.Bind([callback = std::move(callback)](int32_t code, std::optional<Record> record) {
        callback(code, record ? &*record : nullptr);
    });
}

}  // namespace scmj::detail
