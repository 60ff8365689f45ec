#pragma once
// A camera on a node: looks along the node's -Z axis with its +Y up. Screen points are pixels
// from the bottom left of `screenSize`; a screen point's z is the depth in front of the camera
// along its view direction.
#include "engine/Component.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

class Camera : public Component {
public:
    enum class Projection { Perspective, Orthographic };

    Camera();
    ~Camera() override;

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec2 screenSize{1280.0f, 720.0f};
    // On a screen narrower than this (width over height), a perspective camera keeps the width of
    // view it has at this shape and sees more above and below; 0 keeps the vertical field of view
    // at every shape.
    float narrowestAspect = 0.0f;
    // The camera Camera::Main() finds.
    bool main = false;

    float Aspect() const { return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f; }
    // The vertical field of view at the screen's shape, in degrees.
    float VerticalFieldOfView() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screen) const;

    // The nearest hit of active, enabled colliders on nodes whose layer is in `layerMask`, among
    // the frame loop's process and scene trees (or this camera's own tree without a loop).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = ~0u) const;

    // The first active, enabled camera marked `main`, or null.
    static Camera* Main();
};

// Nearest hit of `ray` within the trees below `root`.
std::optional<RaycastHit> RaycastTree(Node& root, const Ray& ray, float maxDistance, std::uint32_t layerMask);

}  // namespace engine
