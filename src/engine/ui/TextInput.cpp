/*
 * Edits the text by whole UTF-8 code points, so a character of several bytes is added, counted and
 * removed as one. Type and Backspace store the new text through SetText before they raise
 * onChanged.
 */
#include "engine/ui/TextInput.h"

namespace engine::ui {

namespace {

// Counts bytes other than continuation bytes (10xxxxxx): "é", the bytes C3 A9, counts as 1.
size_t CodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

void TextInput::Type(const std::string& characters) {
    if (!VisibleInTree() || !Touchable()) return;
    std::string text = GetText();
    size_t length = CodePoints(text);
    for (size_t i = 0; i < characters.size();) {
        size_t next = i + 1;
        while (next < characters.size() && (static_cast<unsigned char>(characters[next]) & 0xC0) == 0x80) ++next;
        if (maxLength > 0 && length >= static_cast<size_t>(maxLength)) break;
        text += characters.substr(i, next - i);
        ++length;
        i = next;
    }
    if (text == GetText()) return;
    SetText(std::move(text));
    onChanged.Invoke(*this);
}

void TextInput::Backspace() {
    if (!VisibleInTree() || !Touchable() || GetText().empty()) return;
    std::string text = GetText();
    // Walks back to the last character's lead byte: in "aé" end goes from 2 to 1.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
    SetText(std::move(text));
    onChanged.Invoke(*this);
}

void TextInput::Enter(const std::string& text) {
    if (!VisibleInTree() || !Touchable()) return;
    SetText({});
    Type(text);
    // Type raises nothing for empty characters, so clearing the input is reported here.
    if (text.empty()) onChanged.Invoke(*this);
}

void TextInput::Submit() {
    if (!VisibleInTree() || !Touchable()) return;
    onSubmit.Invoke(*this);
}

}  // namespace engine::ui
