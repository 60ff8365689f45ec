/*
 * Builds both forms of a token URL from one shared prefix, so they differ only after "token=":
 * encoded token or "***".
 */
#include "TokenUrl.h"

#include "engine/NetworkAddress.h"

namespace scmj {

TokenUrl TokenUrl::Append(std::string_view base, std::string_view separator, std::string_view token) {
    std::string prefix(base);
    prefix += separator;
    prefix += "token=";
    return TokenUrl{prefix + engine::PercentEncode(token), prefix + "***"};
}

std::string TokenUrl::QueryValue(std::string_view value) { return engine::PercentEncode(value); }

}  // namespace scmj
