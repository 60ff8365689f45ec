/*
 * Start binds the panel's widgets, and Update then runs the countdown by passing the value less
 * one back through the time setter, so the clamping, the sound and the restart of the second sit
 * in one place. Turn and clean both light the sides through LightSide. A widget that was not found
 * stays null, and its uses check for that.
 */
#include "table/TimerScript.h"

#include "audio/MajAudio.h"
#include "audio/SourceManager.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "session/MajService.h"
#include "table/ESWNSet.h"

#include <fmt/format.h>

namespace scmj {

void TimerScript::Start() {
    if (!uiPanel) uiPanel = GetNode().GetComponent<engine::ui::Panel>();
    if (!uiPanel) {
        engine::Log::Error("TimerScript on {} has no panel", GetNode().Name());
        return;
    }
    try {
        auto& direction = uiPanel->Ui().Require<engine::ui::Element>("main/direction");
        auto& field = direction.Require<engine::ui::Text>("txt");
        txt = std::static_pointer_cast<engine::ui::Text>(field.shared_from_this());
        txt->SetText("");
        turnCtr = &direction.RequireController("direction");
        for (int page = 1; page <= 4; ++page)
            winds[static_cast<size_t>(page - 1)] = direction.GetChild<engine::ui::Text>("wind" + std::to_string(page));
    } catch (const std::exception& error) {
        // A missing part ends the binding, but whatever was bound before it stays in use.
        engine::Log::Error("TimerScript: {}", error.what());
    }
}

void TimerScript::time(int value) {
    setTime = engine::FrameLoop::Instance().RealTime();
    _time = value;
    if (value < 0) {
        _time = 0;
    } else if (value > MaxSeconds) {
        _time = MaxSeconds;
    } else if (value == CountdownSecond && playAudio && MajService::Instance && MajService::Instance->curGame() &&
               MajService::Instance->curGame()->turn == turn) {
        if (SourceManager::Ins) SourceManager::Ins->PlayEffect(MajAudio::GetAssistant(AssistantType::daojishi));
        playAudio = false;
    }
}

void TimerScript::Update() {
    // At 0 this passes -1, which the setter clamps back to 0, so the timer rests there.
    if (engine::FrameLoop::Instance().RealTime() - setTime >= 1.0) time(_time - 1);
    if (txt) txt->SetText(_time < 10 ? fmt::format("0{}", _time) : fmt::format("{}", _time));
}

void TimerScript::Turn(MajTablePosition tPos) {
    ESWNSet<int> pages({1, 4, 3, 2}, MajTablePosition::Center);
    // While the player's position is Center the labels keep their text, though the lighting below
    // still runs.
    if (MajService::Instance && MajService::Instance->playerPosition() != MajTablePosition::Center) {
        static constexpr const char* Names[] = {"东", "南", "西", "北"};
        for (int seat = 1; seat <= 4; ++seat) {
            const int page = pages.Of(static_cast<MajTablePosition>(seat));
            if (engine::ui::Text* label = winds[static_cast<size_t>(page - 1)]) label->SetText(Names[seat - 1]);
        }
    }
    LightSide(pages.Of(tPos));
}

void TimerScript::clean() {
    _time = 0;
    LightSide(0);
}

void TimerScript::LightSide(int page) {
    if (turnCtr) turnCtr->SetSelectedIndex(page);
    // Page 0 matches no side, so every label takes the waiting colour.
    for (int side = 1; side <= 4; ++side)
        if (engine::ui::Text* label = winds[static_cast<size_t>(side - 1)]) label->color = side == page ? LitWind : WaitingWind;
}

}  // namespace scmj
