/*
 * Keeps the game id from the latest debug push and writes it to the label on every update, with a
 * smoothed frame rate and the target rate. Start registers the push handler and notes the
 * connection's serial, by which the destructor finds that same connection to remove it.
 */
#include "session/gameidtest.h"

#include <fmt/format.h>

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "net/Connection.h"

namespace scmj {

gameidtest::~gameidtest() {
    // A connection that has gone took its handlers with it.
    if (Connection* connection = Connection::Find(_registeredOn)) connection->RemoveNotify(Message::Type::N_DEBUG_LOG);
}

void gameidtest::Start() {
    engine::Log::Trace("gameidtest Start");
    Connection* connection = Connection::Instance;
    if (connection == nullptr) return;
    connection->RegistNotify<NDebugLog>(Message::Type::N_DEBUG_LOG,
                                        Lifetime().Bind([this](int32_t, std::optional<NDebugLog> debugLog) {
                                            if (!debugLog) return;
                                            // A push without an id clears the one shown.
                                            _gameId = debugLog->gameId.value_or("");
                                            if (engine::Log::Tracing()) engine::Log::Trace("NDebugLog: {0}", debugLog->ToString());
                                        }));
    _registeredOn = connection->Serial();
}

void gameidtest::Update() {
    const engine::FrameLoop& loop = engine::FrameLoop::Instance();
    const float deltaTime = loop.DeltaTime();
    // Each frame moves the average a tenth of the way to the new frame time: from 0.020 s, a frame
    // of 0.030 s gives 0.021 s, shown as 47. The first frame's time is taken whole.
    _smoothDeltaTime = _smoothDeltaTime <= 0 ? deltaTime : _smoothDeltaTime + (deltaTime - _smoothDeltaTime) * 0.1f;
    const int frameRate = _smoothDeltaTime > 0 ? static_cast<int>(1.0f / _smoothDeltaTime) : 0;
    if (label) label->SetText(fmt::format("{}: {}/{}", _gameId, frameRate, loop.TargetFrameRate()));
}

}  // namespace scmj
