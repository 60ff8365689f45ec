#pragma once
// The game scene as the client builds it (service, interface, table data, renderer), with parts
// of the test standing on the table's anchors: each records its calls in one journal, under its
// anchor's name, and takes a set number of frames per animated operation. Snapshots reach the
// game service through the socket dispatch, without a socket.
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Root.h"
#include "model/MajBlockBuilder.h"
#include "net/Connection.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "table/FakeParts.h"
#include "table/GameScene.h"
#include "table/MajRender.h"
#include "util/FrameRate.h"
#include "wire/Codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scmj::test {

struct FakePartComponent : engine::Component, FakePart {
    using FakePart::FakePart;
};
struct FakePartXComponent : engine::Component, FakePartX {
    using FakePartX::FakePartX;
};

class TableFixture : public testing::Test {
protected:
    using P = MajTablePosition;

    void SetUp() override {
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        connection = std::make_unique<Connection>();
        TableScene::PartFactories fakes;
        for (const char* name : {"RenderWallScript", "RenderFlowerKongScript"})
            fakes[name] = [this](engine::Node& anchor, const TablePartContext&) {
                parts[anchor.Name()] = &anchor.AddComponent<FakePartComponent>(anchor.Name(), &journal);
            };
        for (const char* name : {"RenderPlayerHandsScriptX", "RenderHandsScriptHolder", "RenderHandsScript",
                                 "RenderDiscardScript", "RenderOpsScript", "RenderWinScript"})
            fakes[name] = [this, name = std::string(name)](engine::Node& anchor, const TablePartContext&) {
                auto& part = anchor.AddComponent<FakePartXComponent>(anchor.Name(), &journal);
                part.acceptAdds = name == "RenderOpsScript";
                part.frames = frames;
                partsX[anchor.Name()] = &part;
            };
        fakes["TilePool"] = [](engine::Node&, const TablePartContext&) {};
        loop.RegisterScene(static_cast<int>(SceneType::Game),
                           [this, fakes](engine::Scene& scene) { game = GameScene::Build(scene, fakes); });
        loop.RegisterScene(static_cast<int>(SceneType::Hall), [](engine::Scene&) {});
        loop.LoadScene(static_cast<int>(SceneType::Game));
        loop.Step(1.0f / 60);
        loop.Step(1.0f / 60);
    }
    void TearDown() override {
        loop.LoadScene(static_cast<int>(SceneType::Hall));
        loop.Step(1.0f / 60);
        connection.reset();
        Transfer::instance().SetData(std::nullopt);
        engine::ui::Root::Reset();
        // Every animation the table counted went with its scene.
        EXPECT_EQ(FrameRate::Count, 0) << "a running animation was never given back";
    }

    // A dealt table of `turn` for the player at `seat`: 14 tiles to East, 13 to the others, in
    // snapshot order; the rest (indices 53 to 107) in the wall.
    static MajGame Dealt(int32_t turn, P seat = P::South) {
        MajGame game;
        game.turn = turn;
        game.playerPosition = seat;
        game.onTurn = P::East;
        MajTableData table;
        table.dealerPosition = P::East;
        MajBlockBuilder builder;
        std::vector<MajBlock> blocks;
        for (int copy = 0; copy < 4; ++copy)
            for (auto set : {MajSet::Characters, MajSet::Bamboo, MajSet::Dots})
                for (int32_t number = 1; number <= 9; ++number) blocks.push_back(builder.NewMajBlock(set, number));
        size_t dealt = 0;
        for (auto owner : {P::East, P::South, P::West, P::North})
            for (int i = 0; i < (owner == P::East ? 14 : 13); ++i, ++dealt) {
                blocks[dealt].owner = owner;
                blocks[dealt].state = MajState::Hand;
            }
        table.seats.emplace();
        for (auto owner : {P::East, P::South, P::West, P::North}) {
            MJSeatState state;
            state.seat = owner;
            table.seats->push_back(state);
        }
        table.majBlocks = std::move(blocks);
        game.tableData = std::move(table);
        return game;
    }
    // The next turn of `game` with tile `index` moved (its last place kept as it was).
    static MajGame Moved(MajGame game, std::vector<std::pair<int32_t, std::pair<P, MajState>>> moves) {
        game.turn += 1;
        for (auto& [index, to] : moves) {
            MajBlock& block = Block(game, index);
            block.lastOwner = block.owner;
            block.lastState = block.state;
            block.owner = to.first;
            block.state = to.second;
            block.turn = game.turn;
        }
        return game;
    }
    static MajBlock& Block(MajGame& game, int32_t index) {
        auto& blocks = *game.tableData->majBlocks;
        return *std::find_if(blocks.begin(), blocks.end(), [&](const MajBlock& b) { return b.index == index; });
    }

    void Start(MajGame first) {
        Send(Message::Type::START_GAME_RESP, first);
        current = std::move(first);
    }
    void Update(MajGame next) {
        Send(Message::Type::N_STATE_UPDATE, next);
        current = std::move(next);
    }
    void Send(Message::Type type, const MajGame& state) {
        GameStateUpdate update;
        update.gameId = gameId;
        update.state = state;
        connection->OnMessage(wire::EncodeFrame("n" + std::to_string(++pushes), type, update));
    }
    void End() {
        GameOver over;
        over.gameId = gameId;
        connection->OnMessage(wire::EncodeFrame("n" + std::to_string(++pushes), Message::Type::N_GAME_OVER, over));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Step(1.0f / 60);
    }
    // Steps until the render queue is idle and nothing counted runs; false after `limit` frames.
    bool Settle(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (render().Idle() && FrameRate::Count <= 0) return true;
            loop.Step(1.0f / 60);
        }
        return false;
    }
    // Starts a dealt game and lets the deal end; the journal starts empty afterwards.
    void Dealt() {
        Start(Dealt(1));
        ASSERT_TRUE(Settle());
        Frames(70);
        journal.clear();
    }

    MajRender& render() { return *game.render; }
    MajService& service() { return *game.service; }
    // The part drawing `seat` on the anchors of `stem` (anchor 1 is the local seat).
    FakePartX& X(const std::string& stem, P seat) { return *partsX.at(stem + std::to_string(Number(seat))); }
    FakePart& Sync(const std::string& stem, P seat) { return *parts.at(stem + std::to_string(Number(seat))); }
    FakePartX& PlayerHand() { return *partsX.at("MajHandPoint0"); }
    int Number(P seat) const {
        return (static_cast<int>(seat) - static_cast<int>(current.playerPosition) + 4) % 4 + 1;
    }
    std::string Name(const std::string& stem, P seat) const { return stem + std::to_string(Number(seat)); }
    // Journal entries of the anchors with that prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> calls;
        for (const auto& entry : journal)
            if (entry.rfind(prefix, 0) == 0) calls.push_back(entry);
        return calls;
    }

    engine::FrameLoop loop;
    std::unique_ptr<Connection> connection;
    GameScene game;
    std::vector<std::string> journal;
    std::map<std::string, FakePartComponent*> parts;
    std::map<std::string, FakePartXComponent*> partsX;
    int frames = 0;
    int pushes = 0;
    std::string gameId = "game-1";
    MajGame current;
};

}  // namespace scmj::test
