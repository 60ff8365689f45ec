#pragma once
// The application's window with its OpenGL 3.3 core context: resizable and high-DPI aware, or
// rendered without a display through SDL's offscreen driver (screenshots, golden images, tests).
// One window per process; the owner keeps it for as long as anything draws.
#include "render/Image.h"

#include <glm/vec2.hpp>

#include <memory>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace scmj::app {

// No window can be had: no display, no OpenGL 3.3, or SDL refused. The message says which.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "scmj";
    int width = 1280;
    int height = 720;
    bool offscreen = false;
    bool vsync = true;
};

class Window {
public:
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a real window could open here: a display the video driver reaches.
    static bool DisplayAvailable();

    // In screen points (what the mouse reports) and in pixels (what GL draws); they differ on
    // high-DPI displays.
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;
    bool Offscreen() const { return _offscreen; }
    SDL_Window* Handle() const { return _window; }
    void* Context() const { return _context; }

    void SetSize(glm::ivec2 size);
    void Swap();
    // The back buffer's pixels as drawn so far this frame (call before Swap), rows from the top.
    Image ReadPixels() const;

private:
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _offscreen = false;
};

}  // namespace scmj::app
