#pragma once
// A single-line text input. Typing raises onChanged; code that sets the text raises nothing.
#include "engine/ui/Text.h"

namespace engine::ui {

class TextInput : public Text {
public:
    using Text::Text;
    static constexpr const char* KindName = "input";
    std::string Kind() const override { return KindName; }

    std::string promptText;
    // The most characters (UTF-8 code points) the user can enter; 0 for no limit.
    int maxLength = 0;
    bool password = false;

    // What typing on the keyboard does: appends the characters (up to maxLength) and raises
    // onChanged. Nothing happens on a hidden or untouchable input.
    void Type(const std::string& characters);
    // Removes the last character, as the backspace key does.
    void Backspace();
    // Replaces the whole text as the user would (select all, type), raising onChanged.
    void Enter(const std::string& text);
    // The return key.
    void Submit();

    Event<TextInput&> onChanged;
    Event<TextInput&> onSubmit;
};

}  // namespace engine::ui
