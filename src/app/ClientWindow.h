#pragma once
// The whole client in a window: the start-up every client command does, the scenes, and the
// frame loop drawn by WindowApp until the window closes. `scmj play` and `scmj client` run it; what
// differs between them (the server, how the player logs in) is the `begin` step.
#include <functional>
#include <string>

#include "app/WindowOptionsCli.h"
#include "engine/Task.h"

namespace engine {
class FrameLoop;
}

namespace scmj::app {

// Registers every scene the client can load (login, hall, levels, seasons, match, the game).
void RegisterClientScenes(engine::FrameLoop& loop);

// Opens the window and runs the client. `begin` runs first, inside the loop (its task may wait for
// the server); the login scene is loaded when it ends. Throws CommandFailed with the reason when
// no window can be had (without a display: `noDisplayHint` is added to the line).
void RunClientWindow(const WindowCommandOptions& options, const std::string& title,
                     const std::function<engine::Task<void>()>& begin, const std::string& noDisplayHint);

}  // namespace scmj::app
