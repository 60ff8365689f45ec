#pragma once
// The window options the window commands share: --offscreen, --frames N, --screenshot FILE and the
// window's size.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/WindowApp.h"

namespace scmj::app {

struct WindowCommandOptions {
    bool offscreen = false;
    int frames = 0;
    std::string screenshot;
    int width = 1280;
    int height = 720;

    WindowOptions Window(const std::string& title) const {
        WindowOptions options;
        options.title = title;
        options.width = width;
        options.height = height;
        options.offscreen = offscreen;
        return options;
    }
    RunLimits Limits() const {
        RunLimits limits;
        // Offscreen there is nobody to close the window: one frame unless told otherwise.
        limits.frames = offscreen && frames == 0 ? 1 : frames;
        if (!screenshot.empty()) limits.screenshot = std::filesystem::path(screenshot);
        return limits;
    }
};

inline void AddWindowOptions(CLI::App& command, const std::shared_ptr<WindowCommandOptions>& options) {
    command.add_flag("--offscreen", options->offscreen, "Render without a display (SDL's offscreen driver)");
    command.add_option("--frames", options->frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    command.add_option("--screenshot", options->screenshot, "Save the last frame as a PNG picture");
    command.add_option("--width", options->width, "Window width in points")->check(CLI::Range(320, 7680));
    command.add_option("--height", options->height, "Window height in points")->check(CLI::Range(240, 4320));
}

}  // namespace scmj::app
