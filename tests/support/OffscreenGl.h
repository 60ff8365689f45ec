#pragma once
// One offscreen window with its GL context for a whole test program (SDL allows one video
// subsystem at a time). Tests that draw call Get() and skip when no GL at all can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "render/Window.h"

namespace scmj::testing {

class OffscreenGl {
public:
    // The window, or null with `why` filled when none can open.
    static app::Window* Get(std::string& why) {
        static std::string failure;
        // Kept until the process ends: closing it unloads the GL driver before the leak checker
        // can name the driver's own allocations.
        static app::Window* window = []() -> app::Window* {
            try {
                // Pictures for the README (SCMJ_DOCS_DIR) are drawn at 1280 × 720; an offscreen
                // window draws no larger than it opened, and golden images shrink it for theirs.
                const bool docs = std::getenv("SCMJ_DOCS_DIR") != nullptr;
                return new app::Window(app::WindowOptions{"test", docs ? 1280 : 480, docs ? 720 : 270, true, false});
            } catch (const app::WindowUnavailable& error) {
                failure = error.what();
                return nullptr;
            }
        }();
        why = failure;
        return window;
    }
};

#define SCMJ_REQUIRE_GL(window)                                                                   \
    std::string whyNoGl;                                                                          \
    app::Window* window = ::scmj::testing::OffscreenGl::Get(whyNoGl);                             \
    if (window == nullptr) GTEST_SKIP() << "no OpenGL here, even offscreen: " << whyNoGl;

}  // namespace scmj::testing
