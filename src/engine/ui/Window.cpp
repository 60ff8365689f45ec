#include "engine/ui/Window.h"

#include "engine/ui/Root.h"

namespace engine::ui {

void Window::SetContentPane(std::shared_ptr<Element> content) {
    if (_content) RemoveChild(*_content);
    _content = std::move(content);
    if (!_content) return;
    _content->SetPosition(0, 0);
    AddChild(_content);
    SetSize(_content->Width(), _content->Height());
}

void Window::Show() {
    if (!_initialised) {
        // A failed initialisation (a broken package) shows nothing and is tried again next time.
        OnInit();
        _initialised = true;
    }
    Root::Instance().ShowWindow(*this);
    OnShown();
}

void Window::Hide() {
    if (!IsShowing()) return;
    // The root may hold the last reference; keep the window alive through OnHide.
    auto self = weak_from_this().lock();
    Root::Instance().HideWindow(*this);
    OnHide();
}

bool Window::IsShowing() const { return Parent() == &Root::Instance(); }

void Window::MakeFullScreen() {
    Root& root = Root::Instance();
    SetPosition(0, 0);
    SetSize(root.Width(), root.Height());
    if (_content) _content->SetSize(root.Width(), root.Height());
}

void Window::CenterOn() { Root::Instance().Center(*this); }

}  // namespace engine::ui
