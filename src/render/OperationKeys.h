#pragma once
// Keyboard keys for the in-game operation buttons (the HUD's "option" row): each button answers one
// key, which the UI drawer shows in the button's corner. A key taps its button only while the button
// is shown, exactly as a click on it would.
#include <cstdint>
#include <span>
#include <string_view>

namespace engine::ui {
class Element;
}

namespace scmj::app {

struct OperationKey {
    std::string_view button;  // the button's name in the "option" row
    std::int32_t key;  // an SDL key code
    std::string_view label;  // what the button shows for the key
};

std::span<const OperationKey> OperationKeys();

// The label of the key that taps `element`, or empty when it is not an operation button.
std::string_view OperationKeyLabel(const engine::ui::Element& element);

// Taps the shown operation button under `root` that `key` belongs to; true when one was tapped.
bool PressOperationKey(engine::ui::Element& root, std::int32_t key);

}  // namespace scmj::app
