#pragma once
// One tile instance on the table. Instances are told apart by `index`, faces by `id`.
// Equality ignores `lastState`, so a change of the previous state alone is no change of the table;
// the hash leaves out `mirror` as well, so equal records always hash alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MajState.h"
#include "MajTablePosition.h"

namespace scmj {

struct MajBlock {
    int32_t index = 0;
    int32_t id = 0;
    MajTablePosition lastOwner = MajTablePosition::Center;
    MajTablePosition owner = MajTablePosition::Center;
    MajState lastState = MajState::Init;
    MajState state = MajState::Init;
    int32_t turn = 0;
    bool mirror = false;

    bool operator==(const MajBlock& other) const {
        return index == other.index && id == other.id && lastOwner == other.lastOwner &&
               owner == other.owner && state == other.state && turn == other.turn &&
               mirror == other.mirror;
    }
    // Equality against a record that may not be there: nothing equals an absent record.
    bool Equals(const MajBlock* other) const { return other != nullptr && *this == *other; }

    std::size_t Hash() const;

    // "MajBlock(筒3, index=5, lastOwner=East, owner=East, state=Hand, turn=3, mirror=False)"
    std::string ToString() const;
    // "(5)筒3"
    std::string ToSimpleString() const;
};

}  // namespace scmj

template <>
struct std::hash<scmj::MajBlock> {
    std::size_t operator()(const scmj::MajBlock& block) const noexcept { return block.Hash(); }
};
