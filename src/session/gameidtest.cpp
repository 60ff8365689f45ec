#include "session/gameidtest.h"

#include <fmt/format.h>

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "net/Connection.h"

namespace scmj {

gameidtest::~gameidtest() {
    _life.reset();
    if (_registered && Connection::Instance != nullptr) Connection::Instance->RemoveNotify(Message::Type::N_DEBUG_LOG);
}

void gameidtest::Start() {
    engine::Log::Trace("gameidtest Start");
    if (Connection::Instance == nullptr) return;
    Connection::Instance->RegistNotify<NDebugLog>(
        Message::Type::N_DEBUG_LOG,
        [alive = std::weak_ptr<char>(_life), this](int32_t, std::optional<NDebugLog> debugLog) {
            if (alive.expired() || !debugLog) return;
            _gameId = debugLog->gameId.value_or("");
            engine::Log::Trace("NDebugLog: {0}", debugLog->ToString());
        });
    _registered = true;
}

void gameidtest::Update() {
    const engine::FrameLoop& loop = engine::FrameLoop::Instance();
    const float deltaTime = loop.DeltaTime();
    _smoothDeltaTime = _smoothDeltaTime <= 0 ? deltaTime : _smoothDeltaTime + (deltaTime - _smoothDeltaTime) * 0.1f;
    const int frameRate = _smoothDeltaTime > 0 ? static_cast<int>(1.0f / _smoothDeltaTime) : 0;
    if (label) label->SetText(fmt::format("{}: {}/{}", _gameId, frameRate, loop.TargetFrameRate()));
}

}  // namespace scmj
