/*
 * Holds the single top element of the UI, whose direct children are layers such as panels and
 * windows, with later children in front. Back navigation, tap blocking and hit testing walk these
 * layers by that order, so the order of children decides which one answers. It also converts
 * between screen pixels, with y up, and UI units, with y down.
 */
#include "engine/ui/Root.h"

#include "engine/ui/Button.h"
#include "engine/ui/Window.h"

#include <algorithm>

namespace engine::ui {

namespace {

std::shared_ptr<Root>& Storage() {
    static std::shared_ptr<Root> root = std::make_shared<Root>();
    return root;
}

}  // namespace

Root& Root::Instance() { return *Storage(); }

// Empties and resizes the existing root instead of replacing it, so references from Instance()
// stay valid.
void Root::Reset() {
    Root& root = Instance();
    root.RemoveChildren();
    root.SetSize(DefaultWidth, DefaultHeight);
    root._soundVolume = 1;
}

Root::Root() : Element("root") { SetSize(DefaultWidth, DefaultHeight); }

void Root::ShowWindow(Window& window) {
    // Unlike shared_from_this, which would throw, this gives null for a window that no shared_ptr
    // owns.
    auto held = window.weak_from_this().lock();
    if (!held) return;  // a window must be owned by a shared_ptr to be shown
    AddChild(std::move(held));
}

void Root::HideWindow(Window& window) {
    if (window.Parent() == this) RemoveChild(window);
}

Window* Root::TopModalWindow() const {
    for (auto it = Children().rbegin(); it != Children().rend(); ++it) {
        if (auto* window = dynamic_cast<Window*>(it->get()); window && window->modal && window->Visible()) {
            return window;
        }
    }
    return nullptr;
}

namespace {

// A hidden element rules out its whole subtree, whatever its descendants say.
bool HasVisibleBlocker(const Element& element) {
    if (!element.Visible()) return false;
    if (element.BlocksTapsBelow()) return true;
    for (const auto& child : element.Children()) {
        if (HasVisibleBlocker(*child)) return true;
    }
    return false;
}

}  // namespace

namespace {

// The way back drawn last within the element, or null.
Button* LastWayBack(Element& element) {
    if (!element.Visible() || !element.Touchable()) return nullptr;
    const auto& children = element.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Button* found = LastWayBack(**it)) return found;
    auto* button = element.As<Button>();
    return button != nullptr && button->goesBack ? button : nullptr;
}

}  // namespace

// Tries layers from the front: a back button is clicked first, else a modal window is hidden, else
// a blocker ends the search. A toast with none of these is passed over, so the panel behind it can
// still go back. False means nothing was done.
bool Root::GoBack() {
    // A copy: going back may close a window or load another scene's panel.
    const std::vector<std::shared_ptr<Element>> layers = Children();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        Element& layer = **it;
        if (!layer.Visible()) continue;
        if (Button* back = LastWayBack(layer)) {
            back->Click();
            return true;
        }
        if (auto* window = layer.As<Window>(); window != nullptr && window->modal) {
            window->Hide();
            return true;
        }
        if (HasVisibleBlocker(layer)) return false;
    }
    return false;
}

// Climbs to the layer holding the element, then looks at the layers in front of it. Blockers
// within the same layer do not count, and an element outside the root's tree is never blocked.
bool Root::IsTapBlocked(const Element& element) const {
    const Element* layer = &element;
    while (layer->Parent() && layer->Parent() != this) layer = layer->Parent();
    if (layer->Parent() != this) return false;
    for (int i = GetChildIndex(*layer) + 1; i < NumChildren(); ++i) {
        if (HasVisibleBlocker(*GetChildAt(i))) return true;
    }
    return false;
}

// The position includes the pivot offset: 600 wide with pivot 0.5 on a root 1920 wide gives 660 +
// 300 = 960.
void Root::Center(Element& element) {
    element.SetPosition((Width() - element.Width()) / 2 + element.PivotX() * element.Width(),
                          (Height() - element.Height()) / 2 + element.PivotY() * element.Height());
}

namespace {

// Right and bottom edges are excluded, so a point on the shared edge of two touching rectangles
// falls in one of them.
bool Contains(const Rect& rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

// Children are searched last-drawn first; an element's own rectangle counts after its children,
// which may reach outside it.
Element* TopmostAt(Element& element, glm::vec2 point) {
    const auto& children = element.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Element& child = **it;
        if (!child.Visible()) continue;
        const bool inside = Contains(child.GlobalRect(), point);
        if (inside || !child.ClipsChildren()) {
            if (Element* found = TopmostAt(child, point)) return found;
        }
        // An untouchable child is passed over, though its own children were searched above, and
        // the search goes on to the siblings behind it.
        if (inside && child.Touchable()) return &child;
    }
    return nullptr;
}

}  // namespace

// Flips y and scales each axis on its own: with a 1920 × 1080 root on a 960 × 540 screen, pixel
// (480, 540) becomes (960, 0). A screen without size gives the origin instead of dividing by zero.
glm::vec2 Root::ScreenToUi(glm::vec2 pixel) const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    if (width <= 0 || height <= 0) return {0, 0};
    return {pixel.x * Width() / width, (height - pixel.y) * Height() / height};
}

glm::vec2 Root::UiToScreen(glm::vec2 point) const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    if (Width() <= 0 || Height() <= 0) return {0, 0};
    return {point.x * width / Width(), height - point.y * height / Height()};
}

// With that root and screen, a safe area 960 × 500 at (0, 0) has its top at pixel 500, so the
// result starts at y = 80 and is 1000 high.
Rect Root::SafeAreaInUi() const {
    const ScreenRect safe = Screen::SafeArea();
    // The safe area's top edge on the screen is its bottom-left y plus its height.
    const glm::vec2 topLeft = ScreenToUi({safe.x, safe.y + safe.height});
    const glm::vec2 bottomRight = ScreenToUi({safe.x + safe.width, safe.y});
    return Rect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

Element* Root::ElementAt(glm::vec2 point) { return TopmostAt(*this, point); }

void Root::SetSoundVolume(float volume) { _soundVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace engine::ui
