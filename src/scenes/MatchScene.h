#pragma once
// Waiting for a match: a five-minute countdown and a cancel button while the server looks for
// three more players. The scene's MatchService (on the same node) takes the season and seat from
// the hand-off and moves on to the game when the match is found.
#include "engine/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace scmj {

class MatchScene : public engine::Component {
public:
    MatchScene();

    // What "countLab" shows with `seconds` left: "mm:ss" from a minute up, "ss" below.
    static std::string CountdownText(int32_t seconds);

    std::string season;
    // Seconds left: what the server waits before it ends a fruitless wait (N_MATCH_TIMEOUT).
    static constexpr int32_t ServerWait = 300;
    int32_t countdown = ServerWait;
    float timer = 0;
    engine::ui::Text* countLab = nullptr;
    engine::ui::Button* btnCancel = nullptr;
    engine::ui::List* list = nullptr;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace scmj
