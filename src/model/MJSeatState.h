#pragma once
// The server's status of one seat.
#include <cstdint>
#include <string>

#include "MajTablePosition.h"

namespace scmj {

struct MJSeatState {
    enum class State : int32_t { Normal = 0, Ting = 1, Hu = 2, Lacking = 3, Exchanging = 4, Lose = 5 };
    // The MajSet value plus one; None means not chosen yet.
    enum class Lack : int32_t { None = 0, Character = 1, Bamboo = 2, Dot = 3 };
    enum class Action : int32_t { Playing = 0, Charging = 1, Paying = 2 };

    MajTablePosition seat = MajTablePosition::Center;
    State state = State::Normal;
    Lack lacking = Lack::None;
    Action action = Action::Playing;
    bool blockVisible = false;

    bool operator==(const MJSeatState&) const = default;
    std::string ToString() const;
};

std::string ToString(MJSeatState::State state);
std::string ToString(MJSeatState::Lack lack);
std::string ToString(MJSeatState::Action action);

}  // namespace scmj
