/*
 * Chooses one move from the options of a single snapshot and keeps nothing between calls, so equal
 * snapshots give equal moves. Choose tries the kinds in a fixed order and returns at the first
 * that applies: win, lacking suit, exchange, kong, pong, discard, pass. When none applies, the
 * move goes back as it was constructed. The hand and the lacking suit are worked out once at the
 * start and feed the steps after them.
 */
#include "bot/BotPolicy.h"

#include "hud/HudController.h"
#include "model/MJSeatState.h"
#include "model/MajExtensions.h"
#include "model/MajOperation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace scmj {
namespace {

// Looks at the low four bits alone, so a code that differs from Win only above them counts as a
// win too.
bool IsWin(MajOperation op) {
    const auto code = static_cast<int32_t>(op);
    const auto win = static_cast<int32_t>(MajOperation::Win);
    return (code & 15) == win;
}

// The pointer leads into the caller's options and lives no longer than they do; null means the
// operation is not offered.
const MajOption* Offered(const std::vector<MajOption>& options, MajOperation op) {
    for (const auto& option : options)
        if (option.op == op) return &option;
    return nullptr;
}

bool IsSuit(MajSet set) { return set == MajSet::Characters || set == MajSet::Bamboo || set == MajSet::Dots; }

// How much a tile does for the hand: equal tiles count most, then neighbours one and two apart.
int Usefulness(const MajBlock& tile, const std::vector<MajBlock>& hand) {
    int score = 0;
    const MajSet set = MajExtensions::ToMajSet(tile.id);
    const int number = MajExtensions::ToMajNumber(tile.id);
    for (const auto& other : hand) {
        // The tile itself is left out by index, not by id, so its equal copies still count. A 5 in
        // a hand of 5 5 6 7 of one suit scores 4 + 2 + 1 = 7.
        if (other.index == tile.index || MajExtensions::ToMajSet(other.id) != set) continue;
        const int apart = std::abs(MajExtensions::ToMajNumber(other.id) - number);
        if (apart == 0) score += 4;
        else if (apart == 1 && IsSuit(set)) score += 2;
        else if (apart == 2 && IsSuit(set)) score += 1;
    }
    return score;
}

}  // namespace

// BotDriver compares this text to tell whether a move was already made on the turn, so it has to
// name the button or the tiles.
std::string BotMove::ToString() const {
    switch (kind) {
        case Kind::Wait: return "wait";
        case Kind::Press: return "press " + button;
        case Kind::Discard: return fmt::format("discard {}", fmt::join(tiles, ","));
        case Kind::Exchange: return fmt::format("exchange {}", fmt::join(tiles, ","));
    }
    return "?";
}

std::vector<MajBlock> BotPolicy::Hand(const MajGame& game) {
    std::vector<MajBlock> hand;
    if (!game.tableData || !game.tableData->majBlocks) return hand;
    for (const auto& block : *game.tableData->majBlocks)
        if (block.owner == game.playerPosition && block.state == MajState::Hand) hand.push_back(block);
    return hand;
}

std::optional<MajSet> BotPolicy::Lacking(const MajGame& game) {
    if (!game.tableData || !game.tableData->seats) return std::nullopt;
    for (const auto& seat : *game.tableData->seats) {
        if (seat.seat != game.playerPosition || seat.lacking == MJSeatState::Lack::None) continue;
        // Relies on Lack holding each suit one higher than MajSet does; reordering either enum
        // alone would yield the wrong suit.
        return static_cast<MajSet>(static_cast<int32_t>(seat.lacking) - 1);
    }
    return std::nullopt;
}

std::optional<MajBlock> BotPolicy::LeastUseful(const std::vector<MajBlock>& candidates,
                                               const std::vector<MajBlock>& hand, std::optional<MajSet> lacking) {
    const MajBlock* best = nullptr;
    auto worth = [&](const MajBlock& tile) {
        // The lacking suit must go before the hand can win: below every other tile.
        const bool lack = lacking && MajExtensions::ToMajSet(tile.id) == *lacking;
        // Arrays compare element by element and the smallest is discarded: {0, 7, 20} goes before
        // {1, 0, 3}, because usefulness decides only between tiles alike in the first place. The
        // id settles what is left, which keeps the choice repeatable.
        return std::array<int, 3>{lack ? 0 : 1, Usefulness(tile, hand), tile.id};
    };
    for (const auto& candidate : candidates)
        if (!best || worth(candidate) < worth(*best)) best = &candidate;
    if (!best) return std::nullopt;
    return *best;
}

BotMove BotPolicy::Choose(const MajGame& game) {
    BotMove move;
    if (!game.options || game.options->empty()) return move;
    const auto& options = *game.options;
    const auto hand = Hand(game);
    const auto lacking = Lacking(game);
    auto press = [&](std::string name) {
        move.kind = BotMove::Kind::Press;
        move.button = std::move(name);
        return move;
    };

    for (const auto& option : options)
        if (IsWin(option.op)) return press(option.op == MajOperation::SelfDrawn ? "win_self" : "win");

    // The lacking suit: the offered suit the hand holds fewest of.
    std::optional<MajSet> fewest;
    int fewestCount = 0;
    for (const auto& option : options) {
        // The first tile stands for the whole option's suit, so an option without tiles cannot be
        // judged and is passed over.
        if (option.op != MajOperation::Lacking || !option.blocks || option.blocks->empty()) continue;
        const MajSet suit = MajExtensions::ToMajSet(option.blocks->front().id);
        const int count = static_cast<int>(std::count_if(hand.begin(), hand.end(), [&](const MajBlock& tile) {
            return MajExtensions::ToMajSet(tile.id) == suit;
        }));
        // On a tie the suit offered earlier stays: counts of 4, 2 and 2 choose the second.
        if (!fewest || count < fewestCount) {
            fewest = suit;
            fewestCount = count;
        }
    }
    if (fewest) {
        for (const auto& [name, set] : HudController::LackButtons)
            if (set == *fewest) return press(name);
    }

    // Takes the option's own tiles as they are; BotDriver compares them with those already raised
    // and touches only the difference.
    if (const MajOption* exchange = Offered(options, MajOperation::Exchange); exchange && exchange->blocks) {
        move.kind = BotMove::Kind::Exchange;
        for (const auto& tile : *exchange->blocks) move.tiles.push_back(tile.index);
        return move;
    }

    if (const MajOption* kong = Offered(options, MajOperation::Kong)) {
        // A kong of the lacking suit would keep tiles that have to go, so it is left and the later
        // steps decide. Without a known lacking suit or tiles to look at, the kong is taken.
        const bool ofLackingSuit = lacking && kong->blocks && !kong->blocks->empty() &&
                                   MajExtensions::ToMajSet(kong->blocks->front().id) == *lacking;
        if (!ofLackingSuit) return press("kong");
    }
    if (const MajOption* pong = Offered(options, MajOperation::Pong)) {
        const bool ofLackingSuit = lacking && pong->blocks && !pong->blocks->empty() &&
                                   MajExtensions::ToMajSet(pong->blocks->front().id) == *lacking;
        if (!ofLackingSuit) return press("pong");
    }

    // Gathers the tiles of all discard options, but each is then weighed against the full hand,
    // not just against the other candidates.
    std::vector<MajBlock> discards;
    for (const auto& option : options)
        if (option.op == MajOperation::Discard && option.blocks)
            for (const auto& tile : *option.blocks) discards.push_back(tile);
    if (auto tile = LeastUseful(discards, hand, lacking)) {
        move.kind = BotMove::Kind::Discard;
        move.tiles = {tile->index};
        return move;
    }

    if (Offered(options, MajOperation::Pass)) return press("pass");
    // A lone draw is submitted by the interface itself.
    return move;
}

}  // namespace scmj
