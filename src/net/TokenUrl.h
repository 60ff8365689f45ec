#pragma once
// The one place that puts the session token into a URL. It hands back the URL to use and the
// form to log, in which the token is masked, so no log line ever carries the token.
#include <string>
#include <string_view>

namespace scmj {

struct TokenUrl {
    std::string url;       // to connect to; never logged
    std::string loggable;  // the same with the token's value replaced by "***"

    // `base`, then `separator` ("?" or "&"), then "token=" and the token percent-encoded.
    static TokenUrl Append(std::string_view base, std::string_view separator, std::string_view token);
    // A query value for any URL: percent-encoded (a value of URL-safe characters is unchanged).
    static std::string QueryValue(std::string_view value);
};

}  // namespace scmj
