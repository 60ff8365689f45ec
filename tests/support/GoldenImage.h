#pragma once
// Compares a rendered picture with its golden image under tests/app/golden. Renderers differ a
// little between drivers, so a pixel counts as different only beyond a channel tolerance, and a
// small share of such pixels passes. SCMJ_UPDATE_GOLDEN=1 writes the pictures instead; a failed
// comparison leaves the picture it got beside the test binary for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/Image.h"

namespace scmj::testing {

inline void ExpectMatchesGolden(const app::Image& image, const std::string& name) {
    const std::filesystem::path golden = std::filesystem::path(SCMJ_GOLDEN_DIR) / (name + ".png");
    if (const char* update = std::getenv("SCMJ_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        app::WritePng(golden, image);
        return;
    }
    const auto expected = app::ReadPngFile(golden);
    ASSERT_TRUE(expected.has_value()) << "no golden image " << golden << "; make it with SCMJ_UPDATE_GOLDEN=1";
    const double share = app::DifferingPixelShare(image, *expected, 40);
    if (share > 0.01) {
        const auto actual = std::filesystem::current_path() / (name + ".actual.png");
        app::WritePng(actual, image);
        ADD_FAILURE() << name << ": " << share * 100 << "% of the pixels differ from " << golden << "; got "
                      << actual;
    }
}

}  // namespace scmj::testing
