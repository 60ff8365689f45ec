#pragma once
// Win shapes and the fan table. A hand is the seat's concealed tiles plus its laid melds; tile ids
// as in the model (set * 16 + number), ghosts stand for any tile of the seat's two playing suits.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scmj::rules {

// A meld laid down: its tile id and whether it is a kong (four tiles) or a pong (three).
struct Meld {
    int32_t id = 0;
    bool kong = false;
    bool concealed = false;
};

struct HandInput {
    std::vector<int32_t> concealed;  // 14 - 3k tiles for a win check (the winning tile included)
    std::vector<Meld> melds;
    int32_t lackingSet = -1;  // 0-2; -1 when none
    std::vector<int32_t> ghosts;
};

// What made a winning hand worth its fan. Situational facts come from the game.
struct WinContext {
    bool selfDrawn = false;
    // Self-draw adds one fan (the season's default); otherwise the game adds one base score itself.
    bool selfDrawAddsFan = true;
    bool kongFlower = false;     // on a kong's replacement tile
    bool afterKongDiscard = false;  // on the discard made right after the discarder's kong
    bool robbedKong = false;
    bool heavenly = false;
    bool earthly = false;
    // On the wall's last tile: self-drawn ("海底捞月") or on the discard after it ("海底炮").
    bool lastTile = false;
    // Season switch: a win that completes the pair on a single tile with every other tile melded
    // ("金钩钓") adds one fan.
    bool goldenSingleWait = true;
};

struct FanResult {
    bool win = false;
    int32_t fan = 0;        // before the cap
    int32_t patternFan = 0; // the largest pattern alone
    int32_t roots = 0;
    std::string pattern;    // the pattern's name ("清一色")
    std::vector<std::string> combines;  // pattern then extras, in the players' words
};

// One tile a 13-tile hand waits for.
struct WaitTile {
    int32_t id = 0;
    int32_t fan = 0;  // pattern and roots, no situational extras
};

class HandEvaluator {
public:
    // Builds the evaluator's suit table (some tens of milliseconds), which is otherwise built by
    // the first evaluation; a server calls it at start so that no hand waits for it. Thread-safe.
    static void Prepare();
    static bool Prepared();

    // Is the hand (with the winning tile among `concealed`) a win, and what is it worth.
    static FanResult Evaluate(const HandInput& hand, const WinContext& context = {});
    static bool IsWin(const HandInput& hand);
    // The tiles that complete a 13-tile hand (concealed 13 - 3k), with their fan; of `context`
    // only the season switches count.
    static std::vector<WaitTile> Waits(const HandInput& hand, const WinContext& context = {});
    // Tiles away from ready: -1 a win, 0 ready, ... (the two playing suits; lacking-suit tiles count
    // as tiles to throw away).
    static int32_t Shanten(const HandInput& hand);
};

}  // namespace scmj::rules
