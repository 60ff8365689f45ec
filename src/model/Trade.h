#pragma once
// The settlement of one turn: bills per scoring event and the balances after it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MajTablePosition.h"

namespace scmj {

// One seat's share of a scoring event: negative for the payer, positive for the receiver.
struct MajBill {
    MajTablePosition seat = MajTablePosition::Center;
    int64_t amount = 0;

    bool operator==(const MajBill&) const = default;
    std::string ToString() const;
};

struct MajBills {
    std::optional<std::vector<MajBill>> bills;
    std::optional<std::vector<std::string>> combines;

    bool operator==(const MajBills&) const = default;
    std::string ToString() const;
};

// A balance is a whole decimal amount of any length.
struct MajSeatBalance {
    MajTablePosition seat = MajTablePosition::Center;
    std::optional<std::string> balance;

    bool operator==(const MajSeatBalance&) const = default;
    std::string ToString() const;
};

struct Trade {
    enum class PropType : int32_t { None = 0, Diamond = 1, Bean = 2, Coin = 3 };

    PropType pType = PropType::None;
    std::optional<std::vector<MajBills>> bills;
    std::optional<std::vector<MajSeatBalance>> balances;

    bool operator==(const Trade&) const = default;
    std::string ToString() const;
};

std::string ToString(Trade::PropType type);

}  // namespace scmj
