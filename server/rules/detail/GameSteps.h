#pragma once
// Small helpers the engine's units share: offers, sorted tile lists and the bills of one event.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/detail/GameState.h"

namespace scmj::rules::detail {

inline Offer MakeOffer(MajOperation op, std::initializer_list<int16_t> tiles = {}) {
    Offer offer;
    offer.op = op;
    for (int16_t tile : tiles) offer.tiles[offer.count++] = tile;
    return offer;
}

// Hands are kept in ascending index order, so offers come out in a stable order without sorting.
inline void Insert(std::vector<int16_t>& list, int16_t tile) {
    list.insert(std::upper_bound(list.begin(), list.end(), tile), tile);
}

inline void Erase(std::vector<int16_t>& list, int16_t tile) {
    const auto found = std::find(list.begin(), list.end(), tile);
    if (found != list.end()) list.erase(found);
}

// Per-seat amounts of one scoring event, each seat once, summing to zero.
inline void AddAmount(MajBills& bills, SeatIndex seat, int64_t amount) {
    auto& list = *bills.bills;
    for (MajBill& bill : list)
        if (bill.seat == Pos(seat)) {
            bill.amount += amount;
            return;
        }
    list.push_back(MajBill{Pos(seat), amount});
}

inline MajBills NewBills(std::vector<std::string> combines) {
    MajBills bills;
    bills.bills.emplace();
    bills.combines = std::move(combines);
    return bills;
}

}  // namespace scmj::rules::detail
