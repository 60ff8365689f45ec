#pragma once
// A still picture of a game snapshot as a 3D table: the desk, the seat compass lit for the seat on
// turn, the walls, every hand, pool, meld and win row laid out as the local player sees them, and a
// camera behind the local seat. The application shows it for replays and screenshots until the
// animated table takes over; golden image tests render it.
#include "model/MajGame.h"

namespace engine {
class Node;
}

namespace scmj::app {

// Builds the table under `root` (a camera marked main included).
void BuildSnapshotTable(engine::Node& root, const MajGame& game);

}  // namespace scmj::app
