/*
 * Returns the version text compiled in through the SCMJ_VERSION macro.
 */
#include "util/AppVersion.h"

#ifndef SCMJ_VERSION
#error "SCMJ_VERSION is set by the build from the project version"
#endif

namespace scmj {

std::string_view AppVersion() { return SCMJ_VERSION; }

}  // namespace scmj
