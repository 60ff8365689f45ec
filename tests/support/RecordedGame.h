#pragma once
// Bot games of the reference rules recorded as the server records them: one seat's replay file
// (the replay writer's header, then every frame sent to that seat: the start, a snapshot after
// every move, the game over). Seeds and seasons vary what happens: ghosts and flower kongs,
// shown hands, poor seats that go bankrupt and revive or give up.
#include "GameRoom.h"
#include "ReplayWriter.h"
#include "model/MajOperation.h"
#include "rules/BotPolicy.h"
#include "rules/Game.h"
#include "wire/Codec.h"
#include "wire/Records.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace scmj::test {

struct RecordedGame {
    std::filesystem::path file;
    MajTablePosition seat = MajTablePosition::Center;
    uint64_t seed = 0;
    int32_t moves = 0;
    // What the game held, for the coverage of a set of games.
    int32_t kongs = 0, flowerKongs = 0, shownHands = 0, bankruptcies = 0;
    int32_t concealedKongs = 0, exposedKongs = 0, addedKongs = 0;
    int32_t selfDrawnWins = 0, discardWins = 0, robbedKongWins = 0, replacementWins = 0;
    bool ghosts = false;

    void Add(const RecordedGame& other) {
        kongs += other.kongs;
        flowerKongs += other.flowerKongs;
        shownHands += other.shownHands;
        bankruptcies += other.bankruptcies;
        concealedKongs += other.concealedKongs;
        exposedKongs += other.exposedKongs;
        addedKongs += other.addedKongs;
        selfDrawnWins += other.selfDrawnWins;
        discardWins += other.discardWins;
        robbedKongWins += other.robbedKongWins;
        replacementWins += other.replacementWins;
        ghosts = ghosts || other.ghosts;
    }
};

// Counts what a chosen option does: a win of which kind, a kong of which kind (by where the tiles
// of its face are in the snapshot of the seat that chose it).
inline void CountChoice(RecordedGame& recorded, const MajOption& option, const MajGame& seen, MajTablePosition seat) {
    switch (option.op) {
    case MajOperation::SelfDrawn: ++recorded.selfDrawnWins; return;
    case MajOperation::Win: ++recorded.discardWins; return;
    case MajOperation::KongHu: ++recorded.robbedKongWins; return;
    case MajOperation::KongFlower: ++recorded.replacementWins; return;
    case MajOperation::Kong: break;
    default: return;
    }
    if (!option.blocks || option.blocks->empty()) return;
    if (option.blocks->size() == 1) {
        ++recorded.flowerKongs;
        return;
    }
    ++recorded.kongs;
    const int32_t face = option.blocks->front().id;
    int inHand = 0;
    bool pong = false;
    for (const MajBlock& block : seen.tableData->majBlocks.value_or(std::vector<MajBlock>{})) {
        if (block.id != face || block.owner != seat) continue;
        inHand += block.state == MajState::Hand ? 1 : 0;
        pong = pong || block.state == MajState::Pong;
    }
    if (pong) ++recorded.addedKongs;
    else if (inHand == 4) ++recorded.concealedKongs;
    else ++recorded.exposedKongs;
}

// The season of a seed: the defaults, ghosts on every third seed, poor seats on every fourth.
inline rules::SeasonRules SeasonOfSeed(uint64_t seed) {
    rules::SeasonRules season;
    if (seed % 3 == 1) season.ghosts = seed % 2 == 0 ? std::vector<int32_t>{0x25} : std::vector<int32_t>{0x25, 0x13};
    if (seed % 4 == 2) season.baseScore = 5;
    return season;
}

// The first `count` seeds from `from` on whose games exchange three tiles across the table.
inline std::vector<uint64_t> AcrossExchangeSeeds(uint64_t from, size_t count) {
    std::vector<uint64_t> seeds;
    for (uint64_t seed = from; seeds.size() < count && seed < from + 200; ++seed) {
        const std::array<int64_t, 4> balances{100000, 100000, 100000, 100000};
        rules::Game game(SeasonOfSeed(seed), seed, static_cast<MajTablePosition>(seed % 4 + 1), balances);
        const MajGame dealt = game.SnapshotFor(MajTablePosition::East);
        if ((dealt.tableData->dice1 + dealt.tableData->dice2) % 4 == 3) seeds.push_back(seed);
    }
    return seeds;
}

// Plays the game of `seed` to its end with bots on every seat and writes the replay of `seat`.
inline RecordedGame RecordBotGame(const std::filesystem::path& folder, uint64_t seed,
                                  MajTablePosition seat = MajTablePosition::South) {
    const rules::SeasonRules season = SeasonOfSeed(seed);
    const std::array<int64_t, 4> balances = seed % 4 == 2 ? std::array<int64_t, 4>{12, 400, 6, 25}
                                                         : std::array<int64_t, 4>{100000, 100000, 100000, 100000};
    const auto dealer = static_cast<MajTablePosition>(seed % 4 + 1);
    rules::Game game(season, seed, dealer, balances);
    const std::string gameId = "recorded-" + std::to_string(seed);
    server::ReplayWriter writer(folder, gameId, ToString(seat), 0);
    int pushes = 0;
    auto push = [&](Message::Type type) {
        GameStateUpdate update;
        update.gameId = gameId;
        update.state = game.SnapshotFor(seat);
        // Balances as the server sends them, around its display offset.
        if (update.state->trade && update.state->trade->balances)
            for (MajSeatBalance& balance : *update.state->trade->balances)
                if (balance.balance) balance.balance = server::DisplayBalance(std::stoll(*balance.balance));
        writer.Record(server::ReplayWriter::SentToPlayer, wire::EncodeFrame("n" + std::to_string(++pushes), type, update));
    };
    RecordedGame recorded;
    recorded.seat = seat;
    recorded.seed = seed;
    recorded.ghosts = !season.ghosts.empty();
    push(Message::Type::START_GAME_RESP);
    bool revive = true;
    while (!game.IsOver() && recorded.moves < 3000) {
        const auto pending = game.Pending();
        if (pending.empty()) break;
        const rules::PendingSeat& next = pending.front();
        rules::SubmitResult result;
        if (next.kind == rules::DecisionKind::Charging) {
            result = revive ? game.Revive(next.seat, 1000) : game.GiveUp(next.seat);
            revive = !revive;
            ++recorded.bankruptcies;
        } else {
            const auto offered = game.OptionsFor(next.seat);
            auto option = rules::BotPolicy::Choose(game.SnapshotFor(next.seat));
            if (!option) break;
            // Now and then a ghost is set aside as a flower kong, and a hand is laid open.
            const auto flower = std::find_if(offered.begin(), offered.end(), [](const MajOption& o) {
                return o.op == MajOperation::Kong && o.blocks && o.blocks->size() == 1;
            });
            if (flower != offered.end() && recorded.moves % 3 == 0) option = *flower;
            const bool show = recorded.moves % 11 == 5 && std::any_of(offered.begin(), offered.end(), [](const MajOption& o) {
                                  return o.op == MajOperation::ShowBlock;
                              });
            CountChoice(recorded, *option, game.SnapshotFor(next.seat), next.seat);
            recorded.shownHands += show ? 1 : 0;
            result = game.Submit(next.seat, *option, show);
        }
        if (!result.accepted) break;
        ++recorded.moves;
        push(Message::Type::N_STATE_UPDATE);
    }
    GameOver over;
    over.gameId = gameId;
    writer.Record(server::ReplayWriter::SentToPlayer,
                  wire::EncodeFrame("n" + std::to_string(++pushes), Message::Type::N_GAME_OVER, over));
    writer.Close();
    recorded.file = writer.Path();
    return recorded;
}

}  // namespace scmj::test
