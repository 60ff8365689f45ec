#pragma once
// Turns a tap on the table into a selection request to the game service: a tap on an active hand
// tile selects it (a second tap on it discards), a tap on nothing drops the selection. While the
// exchange of three tiles is offered, the service toggles the tapped tile in the exchange choice
// instead. Checks once per frame.
#include "engine/Component.h"
#include "engine/RaycastHit.h"

#include <optional>

namespace engine {
class Camera;
}

namespace scmj {

class CameraRayTouch : public engine::Component {
public:
    // The table camera.
    engine::Camera* camera = nullptr;
    // The last ray hit.
    std::optional<engine::RaycastHit> hit;

protected:
    void Update() override;
};

}  // namespace scmj
