#pragma once
// Debug overlay of the game scene: shows the game id named by the server's debug log pushes and
// the frame rate reached against the target, and logs every debug push.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/ui/Text.h"

namespace scmj {

class gameidtest : public engine::Component {
public:
    ~gameidtest() override;

    std::shared_ptr<engine::ui::Text> label;
    const std::string& gameId() const { return _gameId; }

protected:
    void Start() override;
    void Update() override;

private:
    std::string _gameId;
    // Frame time smoothed over recent frames, so the figure does not flicker.
    float _smoothDeltaTime = 0;
    // The connection the debug pushes are registered with (Connection::Serial), if any.
    std::optional<uint64_t> _registeredOn;
};

}  // namespace scmj
