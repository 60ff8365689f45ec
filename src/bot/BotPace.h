#pragma once
// The frame pace of `scmj bot`. Frame time advances in fixed steps of 1/60 s either way. `real`
// waits for each frame's time on the wall clock. `fast` runs frames back to back while something
// animates, and keeps pace with the wall clock while the client only waits, or while a request
// waits for its answer: the server answers in real time, and a request's limit counts frame
// time, which must then not run ahead of it (back to back, a second of frame time passes in a
// few milliseconds).
#include <chrono>

namespace engine {
class FrameLoop;
}

namespace scmj::app {

class BotPace {
public:
    static constexpr float FrameStep = 1.0f / 60;

    explicit BotPace(bool fast) : _fast(fast) {}

    // Steps `loop` one frame, then waits until the next one is due.
    void Step(engine::FrameLoop& loop);

    // Whether a socket or HTTP request of the client waits for its answer.
    static bool AwaitingAnswer();

private:
    bool _fast;
    std::chrono::steady_clock::time_point _next = std::chrono::steady_clock::now();
};

}  // namespace scmj::app
