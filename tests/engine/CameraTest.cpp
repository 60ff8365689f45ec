/*
 * Checks a camera's conversions between screen points, world points and rays, and its ray casts
 * against colliders. The tests share a fixture in which the camera's node hangs under a frame
 * loop's process root and looks down from y = 10. A screen point carries pixels in x and y and a
 * depth in z. The tests change the camera's fields and read the effect at once, without stepping
 * the loop.
 */
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float within = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

// A camera 10 above the table looking straight down, 800 × 600 pixels.
struct CameraTest : testing::Test {
    FrameLoop loop;
    Node& eye = loop.ProcessRoot().CreateChild("camera");
    Camera& camera = eye.AddComponent<Camera>();

    void SetUp() override {
        eye.SetPosition({0, 10, 0});
        eye.SetRotation(EulerDegrees({-90, 0, 0}));
        camera.screenSize = {800, 600};
        camera.main = true;
    }
};

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    for (Camera::Projection projection : {Camera::Projection::Perspective, Camera::Projection::Orthographic}) {
        camera.projection = projection;
        ExpectNear(camera.ScreenToWorldPoint({400, 300, 10}), {0, 0, 0});
        for (glm::vec3 world : {glm::vec3(1, 0, 2), glm::vec3(-3, 2, -1), glm::vec3(0.5f, -4, 0)}) {
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            // Depth runs along the view axis from the eye, not from the near plane: (-3, 2, -1)
            // lies at depth 8.
            EXPECT_NEAR(screen.z, 10 - world.y, 1e-4f);
            ExpectNear(camera.ScreenToWorldPoint(screen), world);
        }
    }
    // Screen up is world -z for a camera looking down with its top towards -z.
    camera.projection = Camera::Projection::Perspective;
    EXPECT_LT(camera.ScreenToWorldPoint({400, 600, 10}).z, 0);
    EXPECT_EQ(Camera::Main(), &camera);
}

TEST_F(CameraTest, BelowItsNarrowestShapeTheViewKeepsItsWidthAndTheRayStillMeetsThePoint) {
    camera.fieldOfView = 40;
    camera.narrowestAspect = 16.0f / 9;
    camera.screenSize = {1600, 900};
    // Half the width seen at depth 10 is 10 · tan 20° · 16/9, about 6.47. To show the same width
    // at 4:3, the vertical field of view has to grow to about 51.8°.
    const glm::vec3 edge = camera.ScreenToWorldPoint({1600, 450, 10});
    EXPECT_NEAR(camera.VerticalFieldOfView(), 40, 1e-4f) << "at the narrowest shape itself nothing changes";
    camera.screenSize = {1200, 900};
    EXPECT_GT(camera.VerticalFieldOfView(), 40);
    // The point at the right edge of the 16:9 view is at the right edge of the 4:3 screen.
    ExpectNear(camera.WorldToScreenPoint(edge), {1200, 450, 10});
    const Ray ray = camera.ScreenPointToRay({1200, 450});
    // With a unit direction this is the distance to the ray's nearest approach, so the next check
    // holds only if the ray passes through the point.
    const float along = glm::dot(edge - ray.origin, ray.direction);
    ExpectNear(ray.origin + ray.direction * along, edge);
    camera.screenSize = {2400, 900};
    EXPECT_NEAR(camera.VerticalFieldOfView(), 40, 1e-4f) << "a wider screen keeps the vertical field of view";
}

TEST_F(CameraTest, RaysFromScreenPointsHitTheNearestColliderOnTheMaskedLayers) {
    Node& low = loop.ProcessRoot().CreateChild("low");
    low.AddComponent<Collider>(Bounds{{0, 0, 0}, {1, 1, 1}});
    Node& high = loop.ProcessRoot().CreateChild("high");
    high.SetPosition({0, 3, 0});
    high.SetLocalScale({2, 0.2f, 2});
    high.SetRotation(EulerDegrees({0, 45, 0}));
    high.AddComponent<Collider>();
    high.SetLayer(5);

    const Ray ray = camera.ScreenPointToRay({400, 300});
    ExpectNear(ray.direction, {0, -1, 0});
    auto hit = camera.Raycast(ray);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node.Get(), &high);
    // The top is at 3 + 0.2 / 2 = 3.1; the turn about y does not change that height.
    ExpectNear(hit->point, {0, 3.1f, 0});

    hit = camera.Raycast(ray, 1000, ~(1u << 5));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node.Get(), &low);
    // The ray starts on the near plane, so the distance to the top of the box at y = 0.5 is
    // shorter by nearClip.
    EXPECT_NEAR(hit->distance, 10 - camera.nearClip - 0.5f, 1e-3f);

    low.SetActive(false);
    EXPECT_FALSE(camera.Raycast(ray, 1000, ~(1u << 5)).has_value());
    EXPECT_FALSE(camera.Raycast(camera.ScreenPointToRay({0, 0}), 1000).has_value());
    EXPECT_FALSE(camera.Raycast(ray, 5).has_value());
}

}  // namespace
}  // namespace engine
