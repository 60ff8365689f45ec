#pragma once
// The list a record may leave out, read without copying it: the list itself, or an empty one.
#include <optional>
#include <vector>

namespace scmj {

template <typename T>
const std::vector<T>& OrEmpty(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> none;
    return list ? *list : none;
}

}  // namespace scmj
