#pragma once
// Toasts (short texts that fade out by themselves) and the single loading overlay that every
// scene uses to report progress and errors. Process-wide and static; its fades run in the
// process scope, so a toast outlives the scene that showed it.
#include "engine/ui/Element.h"

#include <memory>
#include <optional>
#include <string>

namespace scmj {

class Tip {
public:
    // Shows a toast on top of the UI root, centred, and hides it after max(2, 0.1 × the text's
    // length in UTF-16 units) seconds (at most 3). `warning` gives it the error background.
    // Nothing for an absent or empty text.
    static std::shared_ptr<engine::ui::Element> ShowText(const std::optional<std::string>& text,
                                                           bool warning = false);
    // Shows (or updates) the full-screen loading overlay; `blockTouch` keeps taps from reaching
    // what lies below it.
    static void ShowLoading(const std::string& text, bool blockTouch);
    // Removes the overlay, however often it was shown.
    static void HideLoading();
    // Waits min(3, seconds) of frame time, fades the component out over 0.3 s and removes it.
    static void DelayHide(float seconds, std::shared_ptr<engine::ui::Element> component);

    // The overlay, made on first use and kept for the life of the process.
    static std::shared_ptr<engine::ui::Element> loadingTips;

    // Length of a text in UTF-16 code units (characters beyond the basic plane count twice).
    static size_t Utf16Length(const std::string& utf8);
};

}  // namespace scmj
