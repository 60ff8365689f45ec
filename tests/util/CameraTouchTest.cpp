#include "util/CameraTouch.h"

#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

namespace scmj {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(CameraTouchTest, TheSceneFollowsTheFingerAtTheCamerasHeight) {
    engine::FrameLoop loop;
    engine::Node& eye = loop.ProcessRoot().CreateChild("camera");
    eye.SetPosition({2, 10, 3});
    eye.SetRotation(engine::EulerDegrees({-90, 0, 0}));
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.main = true;
    camera.screenSize = {800, 600};
    auto& touch = eye.AddComponent<CameraTouch>();

    loop.Input().PressPointer({400, 300});
    loop.Step(0.1f);
    EXPECT_EQ(touch.camera_position, glm::vec3(2, 10, 3));
    ExpectNear(eye.Position(), {2, 10, 3});

    // The finger moves right by a quarter of the screen: the world point under it moved right,
    // so the camera moves left by that much and the scene appears to follow.
    const glm::vec3 before = camera.ScreenToWorldPoint({400, 300, 10});
    const glm::vec3 after = camera.ScreenToWorldPoint({600, 300, 10});
    loop.Input().MovePointer({600, 300});
    loop.Step(0.1f);
    ExpectNear(eye.Position(), glm::vec3(2, 10, 3) - (after - before));
    EXPECT_EQ(touch.current_position, glm::vec3(600, 300, 0));

    loop.Input().ReleasePointer({600, 300});
    loop.Step(0.1f);
    const glm::vec3 rest = eye.Position();
    loop.Input().MovePointer({100, 100});
    loop.Step(0.1f);
    EXPECT_EQ(eye.Position(), rest);
}

}  // namespace
}  // namespace scmj
