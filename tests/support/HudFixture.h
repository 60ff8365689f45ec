#pragma once
// The in-game interface built as the table scene builds it, on a game scene whose game service is
// fed snapshots through the live socket dispatch; buttons are pressed by name. Tests that draw
// add the table under it (AddTable): the table renderer follows the same snapshots, and the
// interface still gets them only from the test.
#include "support/GameFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Text.h"
#include "hud/GameInterface.h"
#include "table/MajRender.h"
#include "table/TableScene.h"
#include "util/FrameRate.h"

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

    // The table from its scene data with its renderer on the game service (not on the interface).
    void AddTable() {
        const TableScene table = TableScene::Build(scene().Root());
        render = &scene().Root().CreateChild("MajRender").AddComponent<MajRender>();
        render->MahJongDesk = table.desk;
        render->majRenderESWN = table.compass;
        render->TargetFlag = table.targetFlag;
        loop.Step(1.0f / 60);  // the renderer starts, takes the service's notifications and joins a match
        if (WaitSent(Message::Type::JOIN_MATCH_REQ, 1)) AnswerLast(JoinMatchResp{});
    }
    // `game` as the server sends it to its player: the wall and the other hands face down.
    static MajGame SeenByItsPlayer(MajGame game) {
        for (MajBlock& block : *game.tableData->majBlocks)
            if (block.owner != game.playerPosition) block.id = -1;
        return game;
    }
    // Frames until the table renderer has drawn every snapshot and nothing animates.
    bool TableAtRest(int limit = 3000) {
        loop.Step(1.0f / 30);  // a snapshot pushed just now reaches the render queue
        for (int i = 0; i < limit; ++i) {
            if (render->Idle() && !FrameRate::IsAnimationRunning()) return true;
            loop.Step(1.0f / 30);
        }
        return false;
    }

    // A settlement of four seats, East having won with a kong and South having paid.
    static GameOver FourSeatSettlement() {
        using P = MajTablePosition;
        GameOver over;
        over.players.emplace();
        for (auto seat : {P::East, P::South, P::West, P::North}) {
            Player player;
            player.seat = seat;
            player.user.emplace();
            player.user->nickname = "玩家" + std::to_string(static_cast<int>(seat));
            over.players->push_back(player);
        }
        CombatRecord east;
        east.seat = P::East;
        east.settle = "123456";
        east.kongCount = 1;
        east.anKongCount = 1;
        east.dianKongCount = 2;
        east.maxComboRate = 3;
        east.maxComboName = "清一色";
        east.maxCombos = std::vector<std::string>{"清一色", "自摸"};
        // A full flush of characters: a pong of 5, the concealed tiles and the 4 won by itself.
        auto& tiles = east.blocks.emplace();
        int32_t index = 0;
        const auto add = [&](int32_t id, MajState state) {
            MajBlock block;
            block.index = index++;
            block.id = id;
            block.owner = P::East;
            block.state = state;
            tiles.push_back(block);
        };
        for (int32_t id : {1, 2, 3, 6, 7, 8, 9, 9, 2, 3}) add(id, MajState::Hand);
        for (int i = 0; i < 3; ++i) add(5, MajState::Pong);
        add(4, MajState::Win);
        CombatRecord south;
        south.seat = P::South;
        south.settle = "-250";
        over.reviews = std::vector<CombatRecord>{east, south};
        return over;
    }

    GameInterface ui;
    engine::ui::Element* view = nullptr;
    MajRender* render = nullptr;
};

}  // namespace scmj::test
