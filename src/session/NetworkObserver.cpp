#include "session/NetworkObserver.h"

#include <string>

#include "engine/Async.h"
#include "session/MajService.h"

namespace scmj {

NetworkObserver::~NetworkObserver() {
    _life.reset();
    Leave();
}

void NetworkObserver::Start() {
    _service = MajService::Instance;
    if (_service == nullptr) return;
    _ticket = _service->onPing.Add([alive = std::weak_ptr<char>(_life), this](int32_t delay) {
        if (alive.expired() || !label) return;
        label->SetText(std::to_string(delay));
    });
    engine::Spawn(PingLoop(_life));
}

void NetworkObserver::Leave() {
    // The service may have gone first (both live in the game scene).
    if (_service != nullptr && MajService::Instance == _service) _service->onPing.Remove(_ticket);
    _service = nullptr;
}

engine::Task<void> NetworkObserver::PingLoop(std::weak_ptr<char> alive) {
    float wait = FirstPing;
    for (;;) {
        co_await Utils::Async::Delay(wait);
        if (alive.expired() || MajService::Instance != _service || _service == nullptr) co_return;
        _service->Ping();
        wait = PingInterval;
    }
}

}  // namespace scmj
