/*
 * Traces the requested key and reports it absent without consulting oriDic.
 */
#include "util/WEBURLParams.h"

#include "engine/Log.h"

namespace scmj {

std::optional<std::string> WEBURLParams::GetValue(const std::string& key) {
    engine::Log::Trace("{}", "WEBURLParams.GetVaule " + key + " value=");
    return std::nullopt;
}

}  // namespace scmj
