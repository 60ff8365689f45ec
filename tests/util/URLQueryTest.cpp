#include "util/URLQuery.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj {
namespace {

using Table = std::map<std::string, std::string>;

TEST(URLQueryTest, GroupsRepeatedKeysAndKeepsTheTextAsItIs) {
    struct Case {
        std::string url;
        Table expected;
    };
    const std::vector<Case> cases = {
        {"https://host/pay?a=1&b=2&a=3", {{"a", "1,3"}, {"b", "2"}}},
        {"https://host/pay?a&b=", {{"a", ""}, {"b", ""}}},
        {"https://host/pay", {}},
        {"https://host/pay?", {}},
        {"https://host/pay?&&x=1&&", {{"x", "1"}}},
        {"https://host/pay?name=%E4%BD%A0+x&A=1&a=2", {{"name", "%E4%BD%A0+x"}, {"A", "1"}, {"a", "2"}}},
        {"https://host/pay?k=v=w&=lead", {{"k", "v=w"}, {"lead", ""}}},
        {"https://host/pay?a=1#frag&b=2", {{"a", "1"}}},
        {"myapp://callback/?order=17&status=ok", {{"order", "17"}, {"status", "ok"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(URLQuery::ParseQueryString(c.url), c.expected) << c.url;
}

TEST(URLQueryTest, RefusesAMissingOrRelativeUrlWithoutRepeatingIt) {
    EXPECT_THROW(URLQuery::ParseQueryString(std::nullopt), std::invalid_argument);
    EXPECT_THROW(URLQuery::ParseQueryString(""), std::invalid_argument);
    try {
        URLQuery::ParseQueryString("  \t");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("url"), std::string::npos);
    }
    try {
        URLQuery::ParseQueryString("/relative?token=secret");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace scmj
