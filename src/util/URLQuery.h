#pragma once
#include <map>
#include <optional>
#include <string>

namespace scmj {

class URLQuery {
public:
    // The query of an absolute URL as key → values: pieces between "&" (empty ones dropped), each
    // cut at its first "=" into key and value (empty parts dropped, a missing value is ""), the
    // values of a repeated key joined with "," in query order. Keys and values stay percent-encoded.
    // An absent, empty or blank url, or one that is not an absolute URL, is refused with
    // std::invalid_argument (the message never repeats the URL: it may carry a token).
    static std::map<std::string, std::string> ParseQueryString(const std::optional<std::string>& url);
};

}  // namespace scmj
