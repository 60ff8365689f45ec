/*
 * Shows each ping result in a text label and runs a coroutine that keeps asking for pings until
 * the component or the service is gone.
 */
#include "session/NetworkObserver.h"

#include <string>

#include "engine/Async.h"
#include "session/MajService.h"

namespace scmj {

void NetworkObserver::Start() {
    MajService* service = MajService::Instance;
    if (service == nullptr) return;
    service->onPing.Add(Lifetime(), [this](int32_t delay) {
        if (label) label->SetText(std::to_string(delay));
    });
    engine::Scope::Use use(Lifetime());
    engine::Spawn(PingLoop(service->Lifetime().Bind(std::function<void()>([service] { service->Ping(); }))));
}

engine::Task<void> NetworkObserver::PingLoop(engine::BoundCallback<std::function<void()>> ping) {
    float wait = FirstPing;
    for (;;) {
        co_await Utils::Async::Delay(wait);
        // The service may have gone during the wait, so its lifetime is tested after resuming and
        // before the call.
        if (!ping.IsAlive()) co_return;
        ping();
        wait = PingInterval;
    }
}

}  // namespace scmj
