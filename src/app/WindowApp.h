#pragma once
// The client in a window: runs the frame loop with the window as its presenter. Each frame draws
// the scene graph (process and scene trees) with the renderer, the UI tree over it, and turns the
// window's events into the engine's input: the pointer to the UI or, when the UI does not take
// it, to the table (camera rays); the wheel and drags to list scrolling; keys to text inputs; the
// window's size to the screen size. Esc goes back (onBack). A window on a display also opens the
// sound device; without one the client carries on silent. Owned by the command that runs it.
#include "render/Window.h"

#include <SDL_events.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class AudioBackend;
class FrameLoop;
}

namespace scmj::app {

class SceneRenderer;
class UiDrawer;
class UiPointer;

struct RunLimits {
    // Frames to draw before stopping; 0 runs until the window closes or the loop quits.
    int frames = 0;
    // Where the last frame drawn is saved as a PNG picture.
    std::optional<std::filesystem::path> screenshot;
    // Offscreen frames still advance by a fixed 1/60 s, but wait for their time to come, for runs
    // whose pictures depend on a server answering in real time.
    bool realTime = false;
    // Frames count toward `frames` only once this holds (the client has started); empty: from the first.
    std::function<bool()> countFrom;
};

class WindowApp {
public:
    // Opens the window and draws the tile faces; WindowUnavailable or FontUnavailable when either
    // cannot be had.
    explicit WindowApp(const WindowOptions& options);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Runs `loop` until the window closes, the loop quits or the frame limit is reached. Offscreen
    // frames advance by a fixed 1/60 s, so the same run draws the same pictures.
    void Run(engine::FrameLoop& loop, const RunLimits& limits = {});

    // One offscreen frame of 1/60 s: the loop steps, the frame is drawn and the window's events
    // (those pushed with SDL_PushEvent too) are handled. For drivers that go frame by frame.
    void StepOffscreen(engine::FrameLoop& loop);

    // For drivers that step the loop themselves at their own pace: every frame of `loop` from now
    // on is drawn here (and quits the loop at the limit) until Detach.
    void Attach(engine::FrameLoop& loop, const RunLimits& limits = {});
    void Detach(engine::FrameLoop& loop);
    // Frames drawn that count toward the limit, and whether the limit ended the run.
    int FramesDrawn() const { return _framesDrawn; }
    // Of those, the frames left undrawn because they would have shown what the window shows.
    int FramesUndrawn() const { return _framesUndrawn; }
    bool ReachedFrameLimit() const { return _limits.frames > 0 && _framesDrawn >= _limits.frames; }

    // Esc: by default hides the top-most shown dialog window.
    std::function<void()> onBack;

    Window& GetWindow() { return *_window; }
    SceneRenderer& Renderer() { return *_renderer; }

private:
    void Present(engine::FrameLoop& loop);
    // The renderer's tier as the stored preference asks for it.
    void ApplyQuality();
    void HandleEvents(engine::FrameLoop& loop);
    void HandleEvent(engine::FrameLoop& loop, const SDL_Event& event);
    glm::vec2 ToScreenPixels(glm::vec2 windowPoint) const;

    std::unique_ptr<Window> _window;
    std::unique_ptr<SceneRenderer> _renderer;
    std::unique_ptr<UiDrawer> _ui;
    std::unique_ptr<UiPointer> _pointer;
    std::shared_ptr<engine::AudioBackend> _sound;
    // Events not handled yet: a burst of keys is spread over frames (FrameEvents.h).
    std::deque<SDL_Event> _pendingEvents;
    std::optional<std::string> _qualitySetting;
    bool _software = false;
    // The digests (scene, interface) of the frame on screen, once one is.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> _drawn;
    bool _exposed = false;
    double _lastSwap = 0;
    int _framesUndrawn = 0;
    bool _pointerOnTable = false;
    bool _vsync = true;
    int _framesDrawn = 0;
    RunLimits _limits;
};

}  // namespace scmj::app
