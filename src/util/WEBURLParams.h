#pragma once
// Parameters of a hosting web page. This client never runs inside one, so the table stays empty
// and every lookup is absent.
#include <map>
#include <optional>
#include <string>

namespace scmj {

class WEBURLParams {
public:
    static inline std::map<std::string, std::string> oriDic;

    static std::optional<std::string> GetValue(const std::string& key);
};

}  // namespace scmj
