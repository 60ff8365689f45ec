#pragma once
// A text field: plain text drawn in one colour.
#include "engine/ui/Element.h"

namespace engine::ui {

class Text : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "text";
    std::string Kind() const override { return KindName; }

    const std::string& GetText() const { return _text; }
    virtual void SetText(std::string text) { _text = std::move(text); }
    Color color;
    float fontSize = 24;
    // Lines stand centred in the field's width ("align": "center" in a package) instead of at its left.
    bool centred = false;

private:
    std::string _text;
};

}  // namespace engine::ui
