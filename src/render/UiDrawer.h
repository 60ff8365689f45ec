#pragma once
// Draws the engine's retained UI tree (engine::ui::Root) over the 3D picture with Dear ImGui's
// draw lists, scaled from the UI's design units to the window: the UI is 1080 units high and as
// wide as the window's shape makes it. Text inputs are ImGui inputs, so typing, the caret and
// the clipboard work as users expect. Owned by the window's owner, on the GL thread.
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace engine::ui {
class Element;
class Root;
}  // namespace engine::ui

namespace scmj::app {

class Window;
struct Image;

class UiDrawer {
public:
    static constexpr float DesignWidth = 1920;
    static constexpr float DesignHeight = 1080;

    // `texts` are the strings the interface can show (the font holds their characters); the
    // window's GL context must be current.
    UiDrawer(Window& window, const std::vector<std::string>& texts);
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;
    UiDrawer& operator=(const UiDrawer&) = delete;

    // Hands a window event to ImGui; true when ImGui keeps it (typing into a focused input).
    bool ProcessEvent(const SDL_Event& event);
    // Whether the keyboard belongs to a text input now.
    bool WantsKeyboard() const;

    // Sizes the root to the window's shape and draws it into the current framebuffer. A window as
    // wide as 16:9 or wider keeps the design's 1080 units of height and widens the root; a
    // narrower one keeps the design's 1920 units of width and shows the whole 1920 × 1080 between
    // bands above and below, so nothing placed for 16:9 falls off the sides.
    void Draw(engine::ui::Root& root);
    // Draw in two steps, for a window that leaves a frame like the last one undrawn: Build lays the
    // interface out and returns a digest of what it would draw (equal digests, equal pictures);
    // Paint then draws what Build laid out.
    std::uint64_t Build(engine::ui::Root& root);
    void Paint();

    // The tile faces the 3D tiles wear (TileFaceAtlas::Draw's layout): interface items that name a
    // face ("tileFace": its tile id) are drawn as upright tiles with these faces.
    void SetTileFaces(const Image& atlas);

    // UI units per window point: window points × this = UI units.
    float UnitsPerPoint() const;
    glm::vec2 WindowToUi(glm::vec2 windowPoint) const;

    // The characters of `texts` that the font lacks (for a check that every package renders).
    std::u32string MissingGlyphs(const std::vector<std::string>& texts) const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

// Every string the interface can show that is known before the game runs: the texts of the UI
// packages and the characters written in the client's code.
std::vector<std::string> InterfaceTexts();
// The texts of the UI packages alone.
std::vector<std::string> PackageTexts();

}  // namespace scmj::app
