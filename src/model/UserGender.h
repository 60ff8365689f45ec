#pragma once
#include <cstdint>
#include <string>

namespace scmj {

enum class UserGender : int32_t { None = 0, Man = 1, Woman = 2 };

std::string ToString(UserGender gender);

}  // namespace scmj
