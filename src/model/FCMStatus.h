#pragma once
// State of an account's real-name check.
#include <cstdint>
#include <string>

namespace scmj {

enum class FCMStatus : int32_t { None = 0, NO = 1, Progress = 2, Done = 3, Fail = 4 };

std::string ToString(FCMStatus status);

}  // namespace scmj
