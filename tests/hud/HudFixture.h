#pragma once
// The in-game interface built as the table scene builds it, on a game scene whose game service is
// fed snapshots through the live socket dispatch; buttons are pressed by name.
#include "support/GameFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Text.h"
#include "hud/GameInterface.h"

#include <set>
#include <string>

namespace scmj::test {

class HudFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ui = GameInterface::Build(scene().Root());
        loop.Step(1.0f / 60);  // the interface's components start
        view = &ui.panel->Ui().Require<engine::ui::Element>("main");
    }

    engine::ui::Element& Find(const std::string& path) const { return view->Require<engine::ui::Element>(path); }
    std::string TextOf(const std::string& path) const { return view->Require<engine::ui::Text>(path).GetText(); }
    // The operation buttons shown now.
    std::set<std::string> ShownButtons() const {
        std::set<std::string> shown;
        for (const auto& child : view->Require<engine::ui::List>("option").Children())
            if (child->VisibleInTree()) shown.insert(child->Name());
        return shown;
    }
    // A tap on the operation button of that name.
    void Press(const std::string& name) { Find("option/" + name).Click(); }

    // The game service's current snapshot goes to the presenter as the renderer would pass it.
    void Announce(const MajGame& game) {
        ui.presenter->OnGameUpdate(game, std::nullopt);
        ui.presenter->OnGameUpdateAfter(game, std::nullopt);
    }
    void StartAndAnnounce(const MajGame& game) {
        StartGame(game);
        ui.presenter->OnGameStart(game);
        ui.presenter->OnGameStartAfter(game);
    }
    void UpdateAndAnnounce(const MajGame& game) {
        UpdateGame(game);
        Announce(game);
    }

    GameInterface ui;
    engine::ui::Element* view = nullptr;
};

}  // namespace scmj::test
