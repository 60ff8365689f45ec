#pragma once
// The application's version string, the project version the build was configured with ("0.1.0").
#include <string_view>

namespace scmj {

std::string_view AppVersion();

}  // namespace scmj
