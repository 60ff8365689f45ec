/*
 * Moves queued events into one frame's batch until a key would change twice; the rest stay queued
 * in order. The first event is always taken, so a queue that is not empty shrinks with every call.
 */
#include "app/FrameEvents.h"

#include <algorithm>

namespace scmj::app {

std::vector<SDL_Event> TakeFrameEvents(std::deque<SDL_Event>& pending) {
    std::vector<SDL_Event> taken;
    std::vector<SDL_Scancode> changed;
    while (!pending.empty()) {
        const SDL_Event& event = pending.front();
        // A held key's repeats change nothing the interface sees.
        const bool keyChange = (event.type == SDL_KEYDOWN && event.key.repeat == 0) || event.type == SDL_KEYUP;
        if (keyChange) {
            const SDL_Scancode key = event.key.keysym.scancode;
            // Leaves before the pop, so this event opens the next batch.
            if (std::find(changed.begin(), changed.end(), key) != changed.end()) break;
            changed.push_back(key);
        }
        taken.push_back(event);
        pending.pop_front();
    }
    return taken;
}

}  // namespace scmj::app
