/*
 * Converts the screen's safe area from pixels into the UI view's units and fits the "main" element
 * to that horizontal span, once, when the component starts. A missing panel or "main", or an empty
 * view or screen, is logged and leaves the layout as it was.
 */
#include "scenes/SafeZoneFitter.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace scmj {

void SafeZoneFitter::Start() {
    resWidth = engine::Screen::Width();
    resHeight = engine::Screen::Height();
    if (!uiPanel) uiPanel = GetNode().GetComponent<engine::ui::Panel>();
    if (!uiPanel) {
        engine::Log::Error("SafeZoneFitter on {} has no UI panel", GetNode().Name());
        return;
    }
    view = &uiPanel->Ui();
    main = view->GetChild("main");
    engine::ScreenRect safe = engine::Screen::SafeArea();
    engine::Log::Trace("safe area ({}, {}, {}, {}), view {}x{}, main {}x{}", safe.x, safe.y, safe.width, safe.height,
                       view->Width(), view->Height(), main ? main->Width() : 0.0f, main ? main->Height() : 0.0f);
    if (!main || view->Width() <= 0 || view->Height() <= 0 || resWidth <= 0 || resHeight <= 0) {
        engine::Log::Error("SafeZoneFitter cannot fit: no \"main\" or an empty view or screen");
        return;
    }
    // Pixels per UI unit. A 2400 pixel screen over a 1200 unit view gives 2, so a safe area at x
    // 100, 2200 wide, becomes 50 and 1100, centred at 600.
    float sx = static_cast<float>(resWidth) / view->Width();
    float sy = static_cast<float>(resHeight) / view->Height();
    engine::ScreenRect scaled{safe.x / sx, safe.y / sy, safe.width / sx, safe.height / sy};
    engine::Log::Trace("safe area in UI units ({}, {}, {}, {})", scaled.x, scaled.y, scaled.width, scaled.height);
    // Placed by its horizontal centre; the vertical insets are not applied.
    main->SetPivot(0.5f, main->PivotY());
    main->SetSize(scaled.width, view->Height());
    main->SetX(scaled.x + scaled.width / 2);
}

}  // namespace scmj
