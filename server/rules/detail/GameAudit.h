#pragma once
// Checks of the referee's state that must hold after every call: the tests and the benchmark run
// them on every game they play.
#include <string>

#include "rules/detail/GameState.h"

namespace scmj::rules::detail {

// Every real tile is in exactly one place that agrees with its record: the live wall (Center,
// Init), one seat's hand (that seat, Hand), one meld or flower-kong row (that seat, Pong or Kong),
// or none of them for a discard, a won tile and a kong tile held for robbing. Mirror copies are
// won tiles above the wall's indices, and the 108 tiles hold each face four times.
// Returns the first fault found, empty when there is none.
std::string AuditTiles(const GameState& state);

}  // namespace scmj::rules::detail
