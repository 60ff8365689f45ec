#pragma once
// The latency display of the game scene: pings the server every 1.5 s (the first time 5 s after it
// started) and writes each round trip, in milliseconds or -1, into its text label.
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/ui/Text.h"
#include "engine/Scope.h"

namespace scmj {

class NetworkObserver : public engine::Component {
public:
    static constexpr float FirstPing = 5.0f;
    static constexpr float PingInterval = 1.5f;

    std::shared_ptr<engine::ui::Text> label;

protected:
    void Start() override;

private:
    // Runs in this component's lifetime; `ping` is bound to the service's, so the loop ends
    // when either goes.
    static engine::Task<void> PingLoop(engine::BoundCallback<std::function<void()>> ping);
};

}  // namespace scmj
