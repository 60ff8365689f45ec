#pragma once
// The turn timer of the HUD: the seconds the seat on turn has left (two digits), the four seats'
// winds around them with the seat on turn lit, and the countdown sound once at five seconds on the
// local player's own turn. It
// counts down one real second at a time from the value last set and rests at 0. Owned by the
// HUD (HudController::ts); the table renderer sets `time`, `playAudio` and `turn`.
#include "engine/Component.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "model/MajTablePosition.h"

#include <array>
#include <memory>

namespace scmj {

class TimerScript : public engine::Component {
public:
    explicit TimerScript(engine::ui::Panel* panel = nullptr) : uiPanel(panel) {}

    static constexpr int MaxSeconds = 15;
    static constexpr int CountdownSecond = 5;

    int time() const { return _time; }
    // Restarts the second; clamped to 0..15. Reaching 5 plays the countdown sound when
    // `playAudio` is set and `turn` is still the current snapshot's turn.
    void time(int value);
    // Lights the side of the seat on turn: page 1 the local player, 4 the next seat, 3 the
    // opposite one, 2 the previous one; each side's label names the wind of the seat there.
    void Turn(MajTablePosition tPos);
    // Empties the timer and lights no side.
    void clean();

    // The colours of a side's wind: on turn (over its lit plate) and waiting.
    static constexpr engine::ui::Color LitWind{0.24f, 0.10f, 0.0f, 1};
    static constexpr engine::ui::Color WaitingWind{0.98f, 0.96f, 0.89f, 0.55f};

    engine::ui::Panel* uiPanel;
    std::shared_ptr<engine::ui::Text> txt;
    engine::ui::Controller* turnCtr = nullptr;
    // The wind labels of the sides, by page (1 to 4); absent in an interface without them.
    std::array<engine::ui::Text*, 4> winds{};
    // Real seconds since start-up when `time` was last set.
    double setTime = 0;
    bool playAudio = false;
    int turn = 0;

protected:
    void Start() override;
    void Update() override;

private:
    void LightSide(int page);
    int _time = 0;
};

}  // namespace scmj
