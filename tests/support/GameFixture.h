#pragma once
// A game scene with the real game service on the client's socket, fed by a scripted peer: tests
// start games and push snapshots through the live dispatch, built with the model's builders, and
// read what the client submits at the peer.
#include "session/SessionTestSupport.h"

#include "model/MajBlockBuilder.h"
#include "session/MajService.h"
#include "wire/Records.h"

#include <string>
#include <vector>

namespace scmj::test {

inline MajOption Option(MajOperation op, std::vector<MajBlock> blocks = {}) {
    MajOption option;
    option.op = op;
    if (!blocks.empty()) option.blocks = std::move(blocks);
    return option;
}
inline MajBlock Tile(int32_t index, int32_t id) {
    MajBlock block;
    block.index = index;
    block.id = id;
    block.state = MajState::Hand;
    return block;
}

class GameFixture : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        service = &AddService();
        loop.Step(1.0f / 60);  // Start: registers the notifications
    }

    // A snapshot of `turn` for the player at `seat`: a dealt table of 108 tiles, 13 in each hand
    // (14 for the dealer East), the rest in the wall.
    MajGame Snapshot(int32_t turn, MajTablePosition seat = MajTablePosition::South,
                     std::vector<MajOption> options = {}) {
        MajGame game;
        game.turn = turn;
        game.playerPosition = seat;
        game.onTurn = MajTablePosition::East;
        if (!options.empty()) game.options = std::move(options);
        MajTableData table;
        table.dealerPosition = MajTablePosition::East;
        MajBlockBuilder builder;
        std::vector<MajBlock> blocks;
        for (int copy = 0; copy < 4; ++copy)
            for (auto set : {MajSet::Characters, MajSet::Bamboo, MajSet::Dots})
                for (int32_t number = 1; number <= 9; ++number) blocks.push_back(builder.NewMajBlock(set, number));
        int dealt = 0;
        for (auto owner : {MajTablePosition::East, MajTablePosition::South, MajTablePosition::West,
                           MajTablePosition::North}) {
            const int count = owner == MajTablePosition::East ? 14 : 13;
            for (int i = 0; i < count; ++i, ++dealt) {
                blocks[static_cast<size_t>(dealt)].owner = owner;
                blocks[static_cast<size_t>(dealt)].state = MajState::Hand;
            }
        }
        table.majBlocks = std::move(blocks);
        game.tableData = std::move(table);
        return game;
    }

    void StartGame(MajGame game) { Push(Message::Type::START_GAME_RESP, Update(std::move(game))); }
    void UpdateGame(MajGame game) { Push(Message::Type::N_STATE_UPDATE, Update(std::move(game))); }
    void EndGame(GameOver over) {
        over.gameId = gameId;
        Push(Message::Type::N_GAME_OVER, over);
    }

    // The options the client submitted, in order.
    std::vector<MajOption> Submitted() {
        std::vector<MajOption> options;
        for (const auto& message : Sent()) {
            if (message.msgType != Message::Type::SUBMIT_OPTION_REQ) continue;
            if (auto request = wire::DecodePayload<SubmitOptionReq>(message); request && request->option)
                options.push_back(*request->option);
        }
        return options;
    }
    // Answers the last request as an accepted (or refused) submission.
    void AcceptLastSubmit(bool success = true) {
        SubmitOptionResp answer;
        answer.success = success;
        AnswerLast(answer);
    }

    void Frames(int count, float frameTime = 1.0f / 60) {
        for (int i = 0; i < count; ++i) loop.Step(frameTime);
    }

    GameStateUpdate Update(MajGame game) const {
        GameStateUpdate update;
        update.gameId = gameId;
        update.state = std::move(game);
        return update;
    }

    std::string gameId = "game-1";
    MajService* service = nullptr;
};

}  // namespace scmj::test
