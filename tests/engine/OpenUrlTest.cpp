// Opening links in the browser: only absolute http and https addresses reach the hook.
#include "engine/OpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OpenUrlTest, OnlyWebAddressesAreHandedOver) {
    std::vector<std::string> opened;
    // The hook stands in for the browser, so an address counts as opened only when it lands in
    // this vector.
    engine::SetOpenUrlHook([&](const std::string& url) { opened.push_back(url); });
    struct Case {
        const char* url;
        bool opens;
    };
    // Capitals in the scheme are accepted. A missing host, a space or a line break refuses an
    // address even when its scheme is right.
    for (const Case& c : {Case{"https://scmj.example/privacy", true}, Case{"HTTP://scmj.example", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"--help", false}, Case{"https://", false}, Case{"https:///path", false},
                          Case{"https://a.example/x y", false}, Case{"https://a.example/\n", false}, Case{"", false}}) {
        opened.clear();
        EXPECT_EQ(engine::OpenUrl(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    // The hook refers to the local vector, so it is cleared before that vector goes.
    engine::SetOpenUrlHook({});
}

}  // namespace
