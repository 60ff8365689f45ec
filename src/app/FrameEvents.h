#pragma once
// The window's events are handled frame by frame. The interface drawer sees a key as held or not
// once per frame, so a press and a release of one key within one frame would be no press at all,
// and eight Backspaces sent at once would delete one or two characters. Each frame therefore takes
// events up to the second press or release of a key it already saw change; that one and every
// event after it wait for the next frame, in their order.
#include <SDL_events.h>

#include <deque>
#include <vector>

namespace scmj::app {

// Removes from the front of `pending` and returns the events to handle in this frame.
std::vector<SDL_Event> TakeFrameEvents(std::deque<SDL_Event>& pending);

}  // namespace scmj::app
