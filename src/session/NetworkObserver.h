#pragma once
// The latency display of the game scene: pings the server every 1.5 s (the first time 5 s after it
// started) and writes each round trip, in milliseconds or -1, into its text label.
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/ui/Text.h"
#include "engine/Event.h"

namespace scmj {

class MajService;

class NetworkObserver : public engine::Component {
public:
    static constexpr float FirstPing = 5.0f;
    static constexpr float PingInterval = 1.5f;

    ~NetworkObserver() override;

    std::shared_ptr<engine::ui::Text> label;

protected:
    void Start() override;

private:
    engine::Task<void> PingLoop(std::weak_ptr<char> alive);
    void Leave();

    MajService* _service = nullptr;
    engine::Event<int32_t>::HandlerId _ticket = 0;
    std::shared_ptr<char> _life = std::make_shared<char>();
};

}  // namespace scmj
