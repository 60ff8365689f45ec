#pragma once
// A human seat played through the socket by the computer players' policy, checking on the way
// what every client relies on: turns one apart, its own game id, hidden tiles masked.
#include <gtest/gtest.h>

#include <functional>

#include "rules/BotPolicy.h"
#include "support/TestClients.h"

namespace scmj::server::testing {

struct PlayLog {
    std::string gameId;
    MajTablePosition seat = MajTablePosition::Center;
    int snapshots = 0;
    int submitted = 0;
    int refused = 0;
    std::vector<NFundUpdate> funds;
    std::vector<NBankrupt> bankruptcies;
    std::optional<GameOver> over;
};

// Fails the test when `snapshot` shows `seat` a tile it may not see.
inline void ExpectMasked(const MajGame& snapshot, MajTablePosition seat) {
    ASSERT_TRUE(snapshot.tableData && snapshot.tableData->majBlocks);
    std::map<MajTablePosition, bool> shown;
    if (snapshot.tableData->seats)
        for (const MJSeatState& s : *snapshot.tableData->seats) shown[s.seat] = s.blockVisible;
    for (const MajBlock& block : *snapshot.tableData->majBlocks) {
        bool hidden = block.owner == MajTablePosition::Center && block.state == MajState::Init;
        hidden = hidden || (block.owner != seat && block.owner != MajTablePosition::Center && block.state == MajState::Hand &&
                            !shown[block.owner]);
        if (hidden) ASSERT_EQ(block.id, -1) << "seat " << ToString(seat) << " sees " << block.ToString();
    }
}

// Plays until N_GAME_OVER; `onFrame` sees every frame first and returns false to skip the default.
// With `allowRepeats`, a snapshot of the turn already seen (sent again after a resume) is skipped.
inline PlayLog PlayToGameOver(GameSocket& socket, std::function<bool(const Message&, PlayLog&)> onFrame = {},
                              bool allowRepeats = false, std::chrono::milliseconds frameTimeout = std::chrono::seconds(10)) {
    PlayLog log;
    int32_t lastTurn = -1;
    std::map<std::string, bool> pending;
    for (;;) {
        Message message = socket.Next(frameTimeout);
        if (onFrame && !onFrame(message, log)) continue;
        switch (message.msgType) {
            case Message::Type::START_GAME_RESP:
            case Message::Type::N_STATE_UPDATE: {
                auto update = PayloadOf<GameStateUpdate>(message);
                EXPECT_TRUE(update.gameId && update.state);
                if (message.msgType == Message::Type::START_GAME_RESP) {
                    log.gameId = *update.gameId;
                    log.seat = update.state->playerPosition;
                } else {
                    EXPECT_EQ(*update.gameId, log.gameId);
                    if (allowRepeats && update.state->turn == lastTurn) break;
                    if (lastTurn >= 0) EXPECT_EQ(update.state->turn, lastTurn + 1) << "turns must follow each other";
                }
                lastTurn = update.state->turn;
                ++log.snapshots;
                ExpectMasked(*update.state, log.seat);
                if (auto option = rules::BotPolicy::Choose(*update.state)) {
                    SubmitOptionReq request;
                    request.gameId = log.gameId;
                    request.option = *option;
                    pending[socket.Send(Message::Type::SUBMIT_OPTION_REQ, request)] = true;
                    ++log.submitted;
                }
                break;
            }
            case Message::Type::SUBMIT_OPTION_RESP: {
                EXPECT_TRUE(pending.erase(message.seq.value_or(""))) << "an answer to no request";
                const auto answer = PayloadOf<SubmitOptionResp>(message);
                if (!answer.success) {
                    ++log.refused;
                } else if (!allowRepeats) {
                    // An accepted answer comes before the snapshot of the change it made.
                    EXPECT_LT(lastTurn, answer.turn) << "the answer came after its snapshot";
                }
                break;
            }
            case Message::Type::N_FUND_UPDATE: log.funds.push_back(PayloadOf<NFundUpdate>(message)); break;
            case Message::Type::N_BANKRUPT: log.bankruptcies.push_back(PayloadOf<NBankrupt>(message)); break;
            case Message::Type::N_GAME_OVER: {
                log.over = PayloadOf<GameOver>(message);
                return log;
            }
            case Message::Type::ERROR: ADD_FAILURE() << "ERROR frame: " << wire::Decode<Error>(*message.Payload).ToString(); break;
            default: break;
        }
    }
}

}  // namespace scmj::server::testing
