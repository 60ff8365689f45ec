#pragma once
// Four per-seat members looked up by absolute seat, stored in the order the seats sit around the
// table as the view seat sees them: member 0 is the view seat, 1 the next seat (East, South, West,
// North, East), 2 the opposite one, 3 the previous one. A view seat of Center means the local
// player's seat, read from the game service at every lookup, so a set built once when the table
// scene starts follows the player into games at any seat. The set does not own what its members
// point to.
#include "model/MajTablePosition.h"

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace scmj {

namespace detail {
// The local player's seat from the game service; Center when there is none yet.
MajTablePosition LocalPlayerSeat();

template <typename T>
std::string SeatMemberText(const T& member) {
    if constexpr (std::is_pointer_v<T>) {
        if (member == nullptr) return "null";
        return SeatMemberText(*member);
    } else if constexpr (requires { member.PartName(); }) {
        return member.PartName();
    } else if constexpr (requires { member.ToString(); }) {
        return member.ToString();
    } else if constexpr (requires { member.Name(); }) {
        return std::string(member.Name());
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(member);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(member);
    } else {
        return "?";
    }
}
}  // namespace detail

template <typename T>
class ESWNSet {
public:
    ESWNSet(std::vector<T> renders, MajTablePosition pos) : list(std::move(renders)), pos(pos) {}

    // The member of an absolute seat (East to North) as seen from the view seat. Fails with
    // std::logic_error ("RenderSet ERROR:...") for Center and while the local seat is unknown.
    T& Of(MajTablePosition position) { return list.at(IndexOf(position)); }
    const T& Of(MajTablePosition position) const { return list.at(IndexOf(position)); }

    // East, South, West and North in this order, each with its member.
    template <typename Action>
    void ForEach(Action&& action) {
        for (auto seat : {MajTablePosition::East, MajTablePosition::South, MajTablePosition::West,
                          MajTablePosition::North}) {
            std::invoke(action, seat, Of(seat));
        }
    }

    // "[a, b, c, d]"
    std::string ToString() const {
        std::string text = "[";
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0) text += ", ";
            text += detail::SeatMemberText(list[i]);
        }
        return text + "]";
    }

    std::vector<T> list;
    MajTablePosition pos;

private:
    size_t IndexOf(MajTablePosition position) const {
        MajTablePosition view = pos == MajTablePosition::Center ? detail::LocalPlayerSeat() : pos;
        if (view == MajTablePosition::Center) {
            throw std::logic_error("RenderSet ERROR:" + ToString() + ", " + scmj::ToString(position) +
                                   ", p=" + scmj::ToString(MajTablePosition::Center));
        }
        if (position == MajTablePosition::Center) {
            throw std::logic_error("RenderSet ERROR:" + ToString() + ", " + scmj::ToString(position));
        }
        return static_cast<size_t>((static_cast<int>(position) - static_cast<int>(view) + 4) % 4);
    }
};

}  // namespace scmj
