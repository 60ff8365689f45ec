/*
 * Converts between world space and screen pixels, and finds the nearest collider along a ray. The
 * point conversions and the projection matrix share the same aspect and vertical field of view, so
 * a change to either calculation moves drawing and picking together. A ray made from a screen
 * point can go to Raycast, which searches up to three node trees, testing each enabled collider's
 * box in its node's own space. Cameras add themselves to a common list when constructed and leave
 * it when destroyed; Main searches that list.
 */
#include "engine/Camera.h"

#include "engine/Collider.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Stays in construction order, so the oldest qualifying camera wins in Main when several are
// marked.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Distance along the ray to the box in the node's space, if it is hit within maxDistance.
std::optional<float> HitBox(const Node& node, const Bounds& box, const Ray& ray, float maxDistance) {
    // Moving the ray into the node's space keeps the test axis-aligned even when the node is
    // turned. The direction uses w = 0 to leave out translation and must not be normalised again:
    // under a node scale of 2 its length is 0.5, which keeps the parameter in world units.
    const glm::mat4& toLocal = node.WorldToLocalMatrix();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 low = box.center - box.size * 0.5f;
    const glm::vec3 high = box.center + box.size * 0.5f;
    // The parameter along a linearly mapped ray stays the world distance (direction is unit length).
    float near = 0.0f;
    float far = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12f) {
            // The ray runs parallel to these two faces, so it is either between them for its whole
            // length or misses. Dividing by the tiny direction would give infinities or NaN.
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return std::nullopt;
            continue;
        }
        float t1 = (low[axis] - origin[axis]) / direction[axis];
        float t2 = (high[axis] - origin[axis]) / direction[axis];
        if (t1 > t2) std::swap(t1, t2);
        // The box is hit where the intervals of the three axes overlap: [2, 6] and [4, 9] leave
        // [4, 6], so the ray enters at 4.
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    // Zero when the ray starts inside the box, as near begins at 0; boxes wholly behind the origin
    // were rejected for the same reason.
    return near;
}

// Searches depth first. An inactive node hides its whole subtree, while a node outside the mask is
// skipped alone and its children are still tested. The best hit so far shortens the search for
// later boxes, and on equal distances the one found first stays.
void Collect(Node& node, const Ray& ray, std::uint32_t layerMask, float maxDistance, std::optional<RaycastHit>& best) {
    if (!node.ActiveInHierarchy()) return;
    // The range check comes before the shift, which is undefined for a negative layer or one of 32
    // and above.
    const bool inMask = node.Layer() >= 0 && node.Layer() < 32 && (layerMask & (1u << node.Layer())) != 0;
    if (inMask) {
        for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
            auto* collider = dynamic_cast<Collider*>(&node.ComponentAt(i));
            if (collider == nullptr || !collider->IsEnabled()) continue;
            const float limit = best ? best->distance : maxDistance;
            if (auto distance = HitBox(node, collider->bounds, ray, limit)) {
                if (!best || *distance < best->distance)
                    best = RaycastHit{NodeHandle(node), collider, ray.PointAt(*distance), *distance};
            }
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Collect(node.Child(i), ray, layerMask, maxDistance, best);
}

}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() {
    auto& cameras = Cameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::Main() {
    for (Camera* camera : Cameras())
        if (camera->main && camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
    const Node& node = GetNode();
    // Only rotation and position go in, so a scale on the node does not distort the view.
    glm::mat4 placement = glm::mat4_cast(node.Rotation());
    placement[3] = glm::vec4(node.Position(), 1.0f);
    return glm::inverse(placement);
}

float Camera::VerticalFieldOfView() const {
    const float aspect = Aspect();
    if (narrowestAspect <= 0 || aspect >= narrowestAspect) return fieldOfView;
    // Widens the angle so that the visible width stays that of narrowestAspect. With 60 degrees, a
    // narrowest aspect of 1 and a screen at 0.5, the half height grows from 0.577 to 1.155 and the
    // angle to about 98.2 degrees.
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * narrowestAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfHeight));
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (projection == Projection::Orthographic) {
        const float halfWidth = orthographicSize * Aspect();
        return glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip, farClip);
    }
    return glm::perspective(glm::radians(VerticalFieldOfView()), Aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Node& node = GetNode();
    const glm::vec3 local = glm::inverse(node.Rotation()) * (world - node.Position());
    // Negative for a point behind the camera. Its perspective x and y come out mirrored, so
    // callers must look at the returned z before using them.
    const float depth = -local.z;
    glm::vec2 ndc;
    if (projection == Projection::Orthographic) {
        ndc = glm::vec2(local.x / (orthographicSize * Aspect()), local.y / orthographicSize);
    } else {
        const float halfHeight = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f) * depth;
        ndc = glm::vec2(local.x / (halfHeight * Aspect()), local.y / halfHeight);
    }
    // Maps -1..1 to pixels: on a screen 1280 wide, 0.5 becomes 1.5 * 0.5 * 1280 = 960.
    // ScreenToWorldPoint undoes exactly this step.
    const glm::vec2 screen = (ndc + 1.0f) * 0.5f * screenSize;
    return glm::vec3(screen, depth);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Node& node = GetNode();
    const glm::vec2 ndc = glm::vec2(screen) / screenSize * 2.0f - 1.0f;
    const float depth = screen.z;
    glm::vec3 local;
    if (projection == Projection::Orthographic) {
        local = glm::vec3(ndc.x * orthographicSize * Aspect(), ndc.y * orthographicSize, -depth);
    } else {
        const float halfHeight = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f) * depth;
        local = glm::vec3(ndc.x * halfHeight * Aspect(), ndc.y * halfHeight, -depth);
    }
    return node.Position() + node.Rotation() * local;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    // Two depths on the same pixel give the right ray for both projections: spreading out in
    // perspective, parallel to the view in orthographic. Hit distances therefore count from the
    // near plane, not from the camera.
    const glm::vec3 nearPoint = ScreenToWorldPoint(glm::vec3(screen, nearClip));
    const glm::vec3 farPoint = ScreenToWorldPoint(glm::vec3(screen, farClip));
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

std::optional<RaycastHit> RaycastTree(Node& root, const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    std::optional<RaycastHit> best;
    Collect(root, ray, layerMask, maxDistance, best);
    return best;
}

std::optional<RaycastHit> Camera::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) const {
    FrameLoop* loop = FrameLoop::Current();
    if (loop == nullptr) return RaycastTree(GetNode().Root(), ray, maxDistance, layerMask);
    std::optional<RaycastHit> best = RaycastTree(loop->ProcessRoot(), ray, maxDistance, layerMask);
    const auto consider = [&](Node& root) {
        auto hit = RaycastTree(root, ray, best ? best->distance : maxDistance, layerMask);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    };
    Scene* scene = loop->ActiveScene();
    if (scene != nullptr) consider(scene->Root());
    Node& own = GetNode().Root();
    // Adds the camera's own tree only if it is neither of the two already searched.
    if (&own != &loop->ProcessRoot() && (scene == nullptr || &own != &scene->Root())) consider(own);
    return best;
}

}  // namespace engine
