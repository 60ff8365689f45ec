/*
 * Builds one fixed 108-tile snapshot of a game in which the turn is the only input. MidGameTiles
 * lays the tiles out by index range, and MidGameSnapshot puts them into a table and adds seats,
 * options, trade, effect and win state. MidGameUpdate wraps the result with a game id. No
 * randomness or shared state is involved, so equal turns give equal snapshots.
 */
#pragma once
// A realistic mid-game snapshot and its neighbours, for round trips, benchmarks and seed corpora.
// Turn 40 of a Sichuan game: four hands, discards, two pongs, a kong, one win, the rest in the wall.
#include <string>
#include <vector>

#include "wire/Records.h"

namespace scmj::wire::samples {

// With East to North numbered 1 to 4, SeatOf(0) is East and SeatOf(5) is 1 + 1, South. Pass no
// negative n: -1 % 4 is -1, which gives 0 and no seat.
inline MajTablePosition SeatOf(int n) { return static_cast<MajTablePosition>(1 + n % 4); }

// The position in the vector equals the tile's index, which the later access to tiles[85] relies
// on. Only that tile depends on turn. The others carry fixed turns up to 38, so a smaller argument
// gives a snapshot older than some of its tiles.
inline std::vector<MajBlock> MidGameTiles(int turn) {
    std::vector<MajBlock> tiles;
    tiles.reserve(108);
    for (int i = 0; i < 108; ++i) {
        MajBlock tile;
        tile.index = i;
        // Each group of 36 holds four copies of nine ids, and groups start 16 apart. Index 40
        // gives 1 * 16 + 4 + 1 = 21, or 0x15.
        tile.id = (i / 36) * 16 + (i % 9) + 1;
        tile.turn = 0;
        if (i < 52) {  // the four hands
            tile.lastOwner = tile.owner = SeatOf(i / 13);
            tile.lastState = tile.state = MajState::Hand;
            tile.turn = i % 7;
        } else if (i < 74) {  // discard pools
            tile.lastOwner = tile.owner = SeatOf(i);
            tile.lastState = MajState::Hand;
            tile.state = MajState::Discard;
            tile.turn = 10 + (i - 52);
        } else if (i < 80) {  // two pongs
            tile.lastOwner = SeatOf(i);
            tile.owner = i < 77 ? MajTablePosition::South : MajTablePosition::North;
            tile.lastState = MajState::Discard;
            tile.state = MajState::Pong;
            tile.turn = 30 + (i - 74) / 3;
        } else if (i < 84) {  // a kong
            tile.lastOwner = tile.owner = MajTablePosition::West;
            tile.lastState = MajState::Hand;
            tile.state = MajState::Kong;
            tile.turn = 35;
        } else if (i == 84) {  // a win on a discard
            tile.lastOwner = MajTablePosition::East;
            tile.owner = MajTablePosition::South;
            tile.lastState = MajState::Discard;
            tile.state = MajState::Win;
            tile.turn = 38;
        } else {
            // Wall tiles keep the state and lastState that a new MajBlock starts with.
            tile.lastOwner = tile.owner = MajTablePosition::Center;
        }
        tiles.push_back(tile);
    }
    // The tile drawn this turn.
    tiles[85].owner = SeatOf(turn);
    // lastOwner stays Center, so the tile still shows that it came from the wall. At turn 40 it
    // goes to East, whose hand grows from 13 to 14.
    tiles[85].state = MajState::Hand;
    tiles[85].turn = turn;
    return tiles;
}

inline MajGame MidGameSnapshot(int turn = 40) {
    MajGame game;
    game.turn = turn;
    game.playerPosition = MajTablePosition::East;
    game.onTurn = SeatOf(turn);
    game.timeout = 15;

    MajTableData table;
    table.dice1 = 3;
    table.dice2 = 5;
    table.ghosts = std::vector<int32_t>{};
    table.dealerPosition = MajTablePosition::East;
    table.majBlocks = MidGameTiles(turn);
    table.seats.emplace();
    for (int s = 0; s < 4; ++s) {
        MJSeatState seat;
        seat.seat = SeatOf(s);
        // Seat 1 is South, the owner of winning tile 84, so seat state and tiles agree.
        seat.state = s == 1 ? MJSeatState::State::Hu : MJSeatState::State::Normal;
        seat.lacking = static_cast<MJSeatState::Lack>(1 + s % 3);
        seat.blockVisible = s == 1;
        table.seats->push_back(seat);
    }
    game.tableData = std::move(table);

    game.options.emplace();
    for (int o = 0; o < 3; ++o) {
        MajOption option;
        option.op = o == 0 ? MajOperation::Discard : o == 1 ? MajOperation::Kong : MajOperation::Pass;
        option.turn = turn;
        option.blocks.emplace();
        // Blocks are copied from game.tableData because table has been moved from by now. Kong
        // carries tiles 0 to 3, the other two options tile 0 alone.
        for (int b = 0; b < (o == 1 ? 4 : 1); ++b) option.blocks->push_back(game.tableData->majBlocks->at(b));
        game.options->push_back(std::move(option));
    }

    Trade trade;
    trade.pType = Trade::PropType::Bean;
    trade.bills.emplace();
    for (int e = 0; e < 2; ++e) {
        MajBills bills;
        // Each pair sums to zero: 2000 passes from East to South, then 4000.
        bills.bills = std::vector<MajBill>{{MajTablePosition::East, -2000 * (e + 1)},
                                           {MajTablePosition::South, 2000 * (e + 1)}};
        bills.combines = std::vector<std::string>{"清一色", "根"};
        trade.bills->push_back(std::move(bills));
    }
    trade.balances.emplace();
    for (int s = 0; s < 4; ++s) {
        // These amounts lie above 2^53, where a double can no longer hold every integer, so the
        // text must be kept digit for digit.
        trade.balances->push_back({SeatOf(s), std::to_string(123456789012345678LL + s * 1000)});
    }
    game.trade = std::move(trade);

    // The second entry is a null inside the list, which is different from a shorter list.
    game.effect = MajEffect{std::vector<std::optional<std::string>>{"gang", std::nullopt}};

    WinState win;
    // Both ids follow the scheme in MidGameTiles: 0x23 is 2 * 16 + 3. The second numbers, 2 and 1,
    // add up to winBlockCount.
    win.ting = std::vector<TingBlock>{{0x23, 2, 8}, {0x26, 1, 4}};
    win.winBlockCount = 3;
    win.rate = 16;
    win.amount = "32000";
    game.winState = std::move(win);
    return game;
}

inline GameStateUpdate MidGameUpdate(int turn = 40) {
    return GameStateUpdate{std::string("g-20261229-0042"), MidGameSnapshot(turn)};
}

}  // namespace scmj::wire::samples
