#include "engine/ui/Root.h"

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

void Root::Reset() {
    Root& root = Instance();
    root.RemoveChildren();
    root.SetSize(DefaultWidth, DefaultHeight);
    root._soundVolume = 1;
}

Root::Root() : Element("root") { SetSize(DefaultWidth, DefaultHeight); }

void Root::ShowWindow(Window& window) {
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

bool HasVisibleBlocker(const Element& element) {
    if (!element.Visible()) return false;
    if (element.BlocksTapsBelow()) return true;
    for (const auto& child : element.Children()) {
        if (HasVisibleBlocker(*child)) return true;
    }
    return false;
}

}  // namespace

bool Root::IsTapBlocked(const Element& element) const {
    const Element* layer = &element;
    while (layer->Parent() && layer->Parent() != this) layer = layer->Parent();
    if (layer->Parent() != this) return false;
    for (int i = GetChildIndex(*layer) + 1; i < NumChildren(); ++i) {
        if (HasVisibleBlocker(*GetChildAt(i))) return true;
    }
    return false;
}

void Root::Center(Element& element) {
    element.SetPosition((Width() - element.Width()) / 2 + element.PivotX() * element.Width(),
                          (Height() - element.Height()) / 2 + element.PivotY() * element.Height());
}

void Root::SetSoundVolume(float volume) { _soundVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace engine::ui
