/*
 * Opens an SDL window with a current OpenGL 3.3 core context, on the desktop or hidden through the
 * offscreen driver, and reads its back buffer into an image. The constructor works in a fixed
 * order: hints, video subsystem, context attributes, window, context, version check. A step that
 * fails releases what the steps before it made and throws WindowUnavailable. The other methods use
 * the finished window, and ReadPixels also needs its context current on the calling thread.
 */
#include "render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "render/DriverLibraries.h"
#include "engine/Log.h"

namespace scmj::app {

namespace {

// Copies the message into a string, because SDL reuses its error buffer and a later SDL call can
// overwrite it.
std::string SdlError() { return SDL_GetError(); }

}  // namespace

bool Window::DisplayAvailable() {
    // SDL picks x11 or wayland from these; without either there is nothing to open a window on.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset: DISPLAY="" with no WAYLAND_DISPLAY gives
    // false.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

Window::Window(const WindowOptions& options) : _offscreen(options.offscreen) {
    // The driver hint has to be set before SDL_InitSubSystem, which chooses the video driver. An
    // offscreen window skips the display check.
    if (_offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (!DisplayAvailable()) throw WindowUnavailable("no display to open a window on (DISPLAY is not set)");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowUnavailable("cannot start video: " + SdlError());

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Multisampling happens in the renderer's own framebuffer, so the window needs none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    // Taken before the window exists, so that KeepLoadedSince can tell which libraries came in
    // while the window and context were created.
    const std::set<std::string> librariesBefore = LoadedLibraries();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_offscreen) flags |= SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (_window == nullptr) {
        // The destructor does not run when a constructor throws, so each failure path cleans up by
        // hand. The message is saved first, since the cleanup calls may replace it.
        const std::string error = SdlError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowUnavailable("cannot open a window: " + error);
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        const std::string error = SdlError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowUnavailable("cannot create an OpenGL 3.3 core context: " + error);
    }
    SDL_GL_MakeCurrent(_window, _context);
    KeepLoadedSince(librariesBefore);
    // epoxy resolves functions on first use, for GLX and EGL alike (the offscreen driver is EGL).
    if (epoxy_gl_version() < 33) {
        // epoxy reports the version as ten times the major number plus the minor: 3.2 gives 32 and
        // is refused, 3.3 gives 33 and passes.
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowUnavailable("OpenGL 3.3 is not available");
    }
    // Missing vertical sync is no reason to fail: the window works without it, and the warning
    // appears only if it was asked for.
    if (!_offscreen && SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        engine::Log::Warning("vertical sync is not available: {}", SdlError());
    engine::Log::Trace("window {}x{} on {}: {} {}", options.width, options.height, SDL_GetCurrentVideoDriver(),
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                       reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

Window::~Window() {
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    // The video subsystem stays up until the process ends: quitting it unloads the GL driver,
    // whose few process-long allocations the leak checker could then no longer attribute.
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(_window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    return size;
}

void Window::SetSize(glm::ivec2 size) { SDL_SetWindowSize(_window, size.x, size.y); }

void Window::Swap() { SDL_GL_SwapWindow(_window); }

// Reads into a second image and copies the rows in reverse: at a height of 720, row 0 of the
// result is GL's row 719. Leaves framebuffer 0 bound for reading and the pack alignment at 1.
Image Window::ReadPixels() const {
    const glm::ivec2 size = DrawableSize();
    Image image(size.x, size.y);
    Image flipped(size.x, size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, flipped.pixels.data());
    // GL's rows run from the bottom.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(flipped.At(0, size.y - 1 - y), static_cast<std::size_t>(size.x) * 4, image.At(0, y));
    // Sets the alpha byte of each RGBA pixel, so that values left by blending do not make the
    // picture see-through.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace scmj::app
