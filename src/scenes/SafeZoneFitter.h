#pragma once
// Fits a scene's main UI element into the horizontal part of the screen's safe area (notches,
// rounded corners), once when it starts; later changes of the screen are not followed.
// A component on the node of the scene's UI panel.
#include "engine/Component.h"
#include "engine/Screen.h"
#include "engine/ui/Panel.h"

namespace scmj {

class SafeZoneFitter : public engine::Component {
public:
    // The panel on the same node is used when none is given.
    explicit SafeZoneFitter(engine::ui::Panel* panel = nullptr) : uiPanel(panel) {}

    engine::ui::Panel* uiPanel;
    // Screen resolution when it started.
    int resWidth = 0;
    int resHeight = 0;
    engine::ui::Element* view = nullptr;
    engine::ui::Element* main = nullptr;

protected:
    void Start() override;
};

}  // namespace scmj
