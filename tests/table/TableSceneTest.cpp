/*
 * Builds the table scene from the test assets on a bare root node and checks the layout that comes
 * out. The test first looks for a render part on each named anchor, then projects desk points
 * through the scene's camera, and last starts the compass and reads which way its wind segments
 * face. The asset root has to be set before the build.
 */
#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "table/ESWNRender.h"
#include "table/IMajRenderPart.h"
#include "table/IMajRenderPartX.h"
#include "table/TableScene.h"
#include "table/TilePool.h"

#include <gtest/gtest.h>

namespace scmj::test {
namespace {

struct TableSceneTest : ::testing::Test {
    void SetUp() override { engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS)); }
    // The pool belongs to this test's scene, so the static pointer must not outlive it into the
    // next test.
    void TearDown() override { TilePool::Instance = nullptr; }
    engine::FrameLoop loop;
    std::shared_ptr<engine::Node> root = engine::Node::CreateRoot("Scene");
};

TEST_F(TableSceneTest, EveryAnchorCarriesItsPartAndTheCameraSeesTheWholeDeskAtBothShapes) {
    const TableScene scene = TableScene::Build(*root);
    int anchors = 0;
    for (const char* stem : {"MajInitialPoint", "MajHandPoint", "MajDiscardPoint", "MajWinPoint", "MajPongPoint", "MajPongFlowerPoint"})
        for (int k = stem == std::string("MajHandPoint") ? 0 : 1; k <= 4; ++k) {
            const std::string name = stem + std::to_string(k);
            engine::Node* anchor = root->FindDescendant(name);
            ASSERT_NE(anchor, nullptr) << name;
            bool part = false;
            for (size_t i = 0; i < anchor->ComponentCount(); ++i)
                part = part || dynamic_cast<IMajRenderPart*>(&anchor->ComponentAt(i)) ||
                       dynamic_cast<IMajRenderPartX*>(&anchor->ComponentAt(i));
            EXPECT_TRUE(part) << name;
            ++anchors;
        }
    // Five stems run from 1 to 4 and MajHandPoint from 0 to 4, so 5 * 4 + 5 = 25.
    EXPECT_EQ(anchors, 25);
    ASSERT_NE(TilePool::Instance, nullptr);

    // The desk's corners (90 cm across) fall inside the picture at 16:9 and at 4:3.
    auto& camera = *scene.camera->GetComponent<engine::Camera>();
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1024, 768)}) {
        camera.screenSize = screen;
        for (float x : {-0.45f, 0.45f})
            for (float z : {-0.45f, 0.45f}) {
                const glm::vec3 point = camera.WorldToScreenPoint({x, 0, z});
                // A point behind the camera could still project inside the picture, so depth is
                // checked as well.
                EXPECT_GT(point.z, 0);
                EXPECT_TRUE(point.x >= 0 && point.x <= screen.x && point.y >= 0 && point.y <= screen.y)
                    << screen.x << "x" << screen.y << " corner " << x << ", " << z << " at " << point.x << ", " << point.y;
            }
        // The local player's side is at the bottom.
        EXPECT_LT(camera.WorldToScreenPoint({0, 0, 0.3f}).y, camera.WorldToScreenPoint({0, 0, -0.3f}).y);
    }

    // The player's wind lights the segment in front of the player, the next seat's on the right.
    scene.compass->GameStart(MajTablePosition::South, MajTablePosition::South);
    // Gives the world direction of a segment's local +z. With South as the local player, South
    // points to the near side; 0.99 allows about 8 degrees off the axis.
    auto facing = [&](const char* wind) {
        return scene.compass->GetNode().FindChild(wind)->TransformDirection({0, 0, 1});
    };
    EXPECT_GT(facing("South").z, 0.99f);
    EXPECT_GT(facing("West").x, 0.99f);
    EXPECT_LT(facing("East").x, -0.99f);
}

}  // namespace
}  // namespace scmj::test
