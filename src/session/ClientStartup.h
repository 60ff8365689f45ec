#pragma once
// What every client command does once, after making its frame loop and before the first frame:
// the display pacing and record encoders of the wire layer, the login scene that the HTTP layer
// shows when a request finds no valid token, and the session token an earlier run stored.
namespace scmj {

void RunClientStartup();

}  // namespace scmj
