/*
 * Steps the loop by a fixed frame time and sleeps until the frame's due time, unless fast mode may
 * run ahead.
 */
#include "bot/BotPace.h"

#include "engine/FrameLoop.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "util/FrameRate.h"

#include <thread>

namespace scmj::app {

bool BotPace::AwaitingAnswer() {
    const Connection* connection = Connection::Instance;
    return (connection && !connection->_MessageRespCbDic.empty()) || !HttpManager::_MessageRespCbDic.empty();
}

void BotPace::Step(engine::FrameLoop& loop) {
    constexpr auto frame = std::chrono::microseconds(16667);
    loop.Step(FrameStep);
    const auto now = std::chrono::steady_clock::now();
    if (_fast && FrameRate::IsAnimationRunning() && !AwaitingAnswer()) {
        _next = now;
        return;
    }
    // Adding to the last due time lets short delays be caught up; a lag above ten frames, about
    // 167 ms, is dropped.
    _next += frame;
    if (_next > now)
        std::this_thread::sleep_until(_next);
    else if (now - _next > frame * 10)
        _next = now;
}

}  // namespace scmj::app
