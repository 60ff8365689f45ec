#pragma once
// A dialog window shown on the UI root's top layer. Its content is an element of a package;
// OnInit runs before the first show, once it succeeds (an OnInit that throws shows nothing). The root
// holds a shown window, so a window handed to Show stays alive until hidden, even if its opener keeps
// no reference.
#include "engine/ui/Element.h"

namespace engine::ui {

class Window : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "window";
    std::string Kind() const override { return KindName; }

    void SetContentPane(std::shared_ptr<Element> content);
    Element* ContentPane() const { return _content.get(); }

    void Show();
    void Hide();
    bool IsShowing() const;
    // A modal window keeps touches from reaching what lies below it.
    bool modal = false;
    bool BlocksTapsBelow() const override { return modal || Element::BlocksTapsBelow(); }
    // Covers the whole root (and its content with it).
    void MakeFullScreen();
    // Centres the window on the root.
    void CenterOn();

protected:
    virtual void OnInit() {}
    virtual void OnShown() {}
    virtual void OnHide() {}

private:
    std::shared_ptr<Element> _content;
    bool _initialised = false;
};

}  // namespace engine::ui
