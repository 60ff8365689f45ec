/*
 * Ties a frame loop to a window. Present, installed as the loop's presenter, draws or skips one
 * frame and then handles events, so input shows in a later frame at the earliest. Run, Attach and
 * StepOffscreen differ in who steps the loop and when the presenter is removed. A frame is skipped
 * when its scene and interface digests match the last one drawn, unless the window was exposed or
 * a screenshot is due. A left-button gesture belongs to the UI or to the table, and
 * _pointerOnTable remembers which until release.
 */
#include "app/WindowApp.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "render/OperationKeys.h"
#include "render/SceneRenderer.h"
#include "render/TileFaceAtlas.h"
#include "render/UiDrawer.h"
#include "app/FrameEvents.h"
#include "app/UiPointer.h"
#include "net/LocalKey.h"
#include "engine/AudioBackend.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Meshes.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/SdlAudioBackend.h"
#include "engine/ui/Root.h"
#include "engine/ui/Window.h"

namespace scmj::app {

// Members are built in declaration order, so _window exists when _ui takes it, and it is destroyed
// after the objects that draw into it.
WindowApp::WindowApp(const WindowOptions& options)
    : _window(std::make_unique<Window>(options)),
      _renderer(std::make_unique<SceneRenderer>()),
      _ui(std::make_unique<UiDrawer>(*_window, InterfaceTexts())),
      _pointer(std::make_unique<UiPointer>()),
      _vsync(options.vsync) {
    const Image faces = TileFaceAtlas::Draw();
    _renderer->SetTexture(engine::tilefaces::Texture, faces);
    _ui->SetTileFaces(faces);
    // This has to be set before ApplyQuality, which reads it and then does nothing until the
    // stored setting changes.
    _software = SoftwareRenderer();
    ApplyQuality();
    onBack = [] { engine::ui::Root::Instance().GoBack(); };
    const glm::ivec2 pixels = _window->DrawableSize();
    engine::Screen::SetSize(pixels.x, pixels.y);
    // Offscreen runs make pictures, not sound.
    if (!options.offscreen) {
        std::string error;
        if (auto sound = engine::SdlAudioBackend::Open(&error)) {
            // The copy kept in _sound tells the destructor that this app installed the backend;
            // without it the destructor leaves the installed backend alone.
            _sound = sound;
            engine::AudioBackend::Install(std::move(sound));
        } else {
            engine::Log::Warning("no sound: {}; playing on silently", error);
        }
    }
}

WindowApp::~WindowApp() {
    if (_sound) engine::AudioBackend::Install(nullptr);
}

glm::vec2 WindowApp::ToScreenPixels(glm::vec2 windowPoint) const {
    // Screen points count from the bottom left in drawable pixels (what the cameras see).
    const glm::vec2 points(_window->Size());
    const glm::vec2 pixels(_window->DrawableSize());
    const glm::vec2 ratio = points.x > 0 && points.y > 0 ? pixels / points : glm::vec2(1);
    // For a window of 1280 by 720 points with 2560 by 1440 pixels, the point (100, 50) becomes
    // (200, 1340). A window without size uses ratio 1 instead of dividing by zero.
    return {windowPoint.x * ratio.x, pixels.y - windowPoint.y * ratio.y};
}

void WindowApp::HandleEvents(engine::FrameLoop& loop) {
    // New events join the back of _pendingEvents, behind those left over from earlier frames, so
    // their order holds.
    SDL_Event polled;
    while (SDL_PollEvent(&polled)) _pendingEvents.push_back(polled);
    for (const SDL_Event& event : TakeFrameEvents(_pendingEvents)) HandleEvent(loop, event);
}

void WindowApp::HandleEvent(engine::FrameLoop& loop, const SDL_Event& event) {
    engine::ui::Root& root = engine::ui::Root::Instance();
    {
        const bool keptByUi = _ui->ProcessEvent(event);
        switch (event.type) {
        case SDL_QUIT: loop.Quit(); break;
        case SDL_WINDOWEVENT:
            // Uncovered or shown again, the window may have lost its picture.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                _exposed = true;
            // The pixel size is read again from the window because it can differ from its size in
            // points.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const glm::ivec2 pixels = _window->DrawableSize();
                engine::Screen::SetSize(pixels.x, pixels.y);
            }
            break;
        case SDL_KEYDOWN:
            // Keys meant for text entry stop here, and so do repeats, so holding Esc goes back
            // once.
            if (keptByUi || _ui->WantsKeyboard() || event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                if (onBack) onBack();
            } else {
                PressOperationKey(root, event.key.keysym.sym);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            {
                const glm::vec2 at(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                _pointerOnTable = !_pointer->Press(root, _ui->WindowToUi(at));
                if (_pointerOnTable) loop.Input().PressPointer(ToScreenPixels(at));
            }
            break;
        case SDL_MOUSEMOTION: {
            const glm::vec2 at(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            if (_pointer->Holding()) _pointer->Move(_ui->WindowToUi(at));
            else loop.Input().MovePointer(ToScreenPixels(at));
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            {
                const glm::vec2 at(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                // The release goes to the side that took the press, wherever the pointer is now,
                // so a table drag that ends over a button does not tap it.
                if (_pointerOnTable) loop.Input().ReleasePointer(ToScreenPixels(at));
                else _pointer->Release(_ui->WindowToUi(at));
                _pointerOnTable = false;
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            // SDL counts wheel turns away from the user as positive, while Wheel counts rows
            // toward the end, hence the sign: a turn of 1 scrolls one row back.
            _pointer->Wheel(root, _ui->WindowToUi(glm::vec2(x, y)), static_cast<float>(-event.wheel.y));
            break;
        }
        default: break;
        }
    }
}

void WindowApp::ApplyQuality() {
    std::string setting = engine::Preferences::Default().GetString(LocalKey::RENDERQUALITY).value_or("auto");
    // Present calls this every frame, so a changed preference takes effect with the next one.
    // _qualitySetting starts empty, so the first call always sets a quality.
    if (_qualitySetting == setting) return;
    const RenderQuality quality = QualityFor(setting, _software);
    engine::Log::Trace("drawing quality {} ({}{})", quality == RenderQuality::Light ? "light" : "high", setting,
                       _software ? ", software GL" : "");
    _renderer->SetQuality(quality);
    _qualitySetting = std::move(setting);
}

void WindowApp::Present(engine::FrameLoop& loop) {
    ApplyQuality();
    if (!_window->Offscreen() && loop.VSync() != _vsync) {
        _vsync = loop.VSync();
        SDL_GL_SetSwapInterval(_vsync ? 1 : 0);
    }
    const glm::ivec2 pixels = _window->DrawableSize();
    std::vector<engine::Node*> roots{&loop.ProcessRoot()};
    if (auto* scene = loop.ActiveScene()) roots.push_back(&scene->Root());
    const std::uint64_t scene = _renderer->Prepare(roots, pixels);
    const std::uint64_t ui = _ui->Build(engine::ui::Root::Instance());
    // Skipped frames count too, because this comes before the comparison. With a limit of 3, the
    // third counted frame is the last even if nothing changed.
    if (!_limits.countFrom || _limits.countFrom()) ++_framesDrawn;
    const bool last = _limits.frames > 0 && _framesDrawn >= _limits.frames;
    const bool screenshot = last && _limits.screenshot;
    // A frame like the one on screen is not drawn again: the window keeps showing it.
    if (_drawn && *_drawn == std::pair(scene, ui) && !_exposed && !screenshot) {
        ++_framesUndrawn;
        // The swap would have paced the frame; until the next one is due, only events wake us.
        if (!_window->Offscreen() && _vsync && loop.TargetFrameRate() > 0) {
            const double due = _lastSwap + 1.0 / loop.TargetFrameRate();
            const double wait = due - static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency();
            // With a null event SDL leaves what woke it in the queue, so HandleEvents below still
            // receives it. At 60 frames a second, 5 ms after the last swap, about 11 ms remain to
            // wait.
            if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
            // Waking early for an event keeps the planned time, so the rhythm holds; waking late
            // starts from now, so missed frames are not made up in a rush.
            _lastSwap = std::max(due, static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency());
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _renderer->Render(roots, pixels);
        _ui->Paint();
        // The pixels are read before the swap, since the back buffer's contents are undefined
        // after it.
        if (screenshot) WritePng(*_limits.screenshot, _window->ReadPixels());
        _window->Swap();
        _lastSwap = static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency();
        _drawn = std::pair(scene, ui);
        _exposed = false;
    }
    if (last) loop.Quit();
    HandleEvents(loop);
}

void WindowApp::StepOffscreen(engine::FrameLoop& loop) {
    // Empty limits keep Present from quitting the loop or saving a picture. The frame counters are
    // not reset and add up over steps.
    _limits = {};
    loop.SetPresenter([this, &loop] { Present(loop); });
    loop.Step(1.0f / 60);
    loop.SetPresenter({});
}

void WindowApp::Attach(engine::FrameLoop& loop, const RunLimits& limits) {
    _limits = limits;
    _framesDrawn = 0;
    _framesUndrawn = 0;
    loop.SetPresenter([this, &loop] { Present(loop); });
}

// The presenter captures this app, so it must be removed before the app is destroyed if the loop
// lives on.
void WindowApp::Detach(engine::FrameLoop& loop) { loop.SetPresenter({}); }

void WindowApp::Run(engine::FrameLoop& loop, const RunLimits& limits) {
    _limits = limits;
    _framesDrawn = 0;
    _framesUndrawn = 0;
    loop.SetPresenter([this, &loop] { Present(loop); });
    if (_window->Offscreen()) {
        constexpr auto frame = std::chrono::microseconds(16667);
        auto due = std::chrono::steady_clock::now();
        while (!loop.IsQuitting()) {
            loop.Step(1.0f / 60);
            if (!limits.realTime) continue;
            // Due times advance by a fixed step, so a slow frame is caught up: if the first takes
            // 30 ms there is no sleep, and the second is still due at 33.3 ms.
            due += frame;
            std::this_thread::sleep_until(due);
        }
    } else {
        loop.Run();
    }
    loop.SetPresenter({});
}

}  // namespace scmj::app
