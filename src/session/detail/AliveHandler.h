#pragma once
// Connection handlers of session components: the component hands the connection a handler that
// does nothing once the component is gone (its life token expired).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace scmj::detail {

// `callback` takes the code and the record, null when there is none.
template <typename Record, typename Callback>
std::function<void(int32_t, std::optional<Record>)> AliveHandler(std::weak_ptr<char> alive, Callback callback) {
    return [alive = std::move(alive), callback = std::move(callback)](int32_t code, std::optional<Record> record) {
        if (alive.expired()) return;
        callback(code, record ? &*record : nullptr);
    };
}

}  // namespace scmj::detail
