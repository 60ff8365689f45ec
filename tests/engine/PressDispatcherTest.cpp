/*
 * Checks that a pointer press in screen space reaches the node under it, and that the release goes
 * to that same node. A camera with a dispatcher looks down on two boxes; the tests feed pointer
 * events to the loop's input, and a step of the loop delivers them. The handlers append to one
 * shared log, so both the receiver and the order can be compared. A separate test covers finding
 * descendants by name.
 */
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/PressDispatcher.h"
#include "engine/Pressable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Both boxes refer to the same list, so the order of events across nodes is kept.
struct PressLog : Component, Pressable {
    explicit PressLog(std::vector<std::string>& log) : log(log) {}
    void OnPress() override { log.push_back(GetNode().Name() + " press"); }
    void OnRelease() override { log.push_back(GetNode().Name() + " release"); }
    std::vector<std::string>& log;
};

// A camera 10 above two boxes, looking straight down; the left box at x = -2, the right at x = 2.
struct PressDispatcherTest : testing::Test {
    FrameLoop loop;
    // Initialised from the loop, so it has to be declared after it.
    Node& eye = loop.ProcessRoot().CreateChild("camera");
    std::vector<std::string> log;

    void SetUp() override {
        eye.SetPosition({0, 10, 0});
        eye.SetRotation(EulerDegrees({-90, 0, 0}));
        auto& camera = eye.AddComponent<Camera>();
        camera.screenSize = {800, 600};
        eye.AddComponent<PressDispatcher>();
        for (float x : {-2.0f, 2.0f}) {
            Node& box = loop.ProcessRoot().CreateChild(x < 0 ? "left" : "right");
            box.SetPosition({x, 0, 0});
            box.AddComponent<Collider>();
            box.AddComponent<PressLog>(log);
        }
    }
    // Projects a world point through the test's own camera, so tests can aim by world x: -2 is the
    // left box, 2 the right, and 0 the gap between them.
    glm::vec2 Over(float x) { return glm::vec2(eye.GetComponent<Camera>()->WorldToScreenPoint({x, 0, 0})); }
};

TEST_F(PressDispatcherTest, APressGoesToTheNodeUnderThePointerAndItsReleaseToTheSameNode) {
    loop.Input().PressPointer(Over(-2));
    loop.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"left press"}));
    // Released over the other box: the pressed node hears of it, the other does not.
    loop.Input().MovePointer(Over(2));
    loop.Input().ReleasePointer(Over(2));
    loop.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"left press", "left release"}));

    // A tap inside one frame's input, and a press on empty table that nobody hears.
    loop.Input().PressPointer(Over(2));
    // Both events arrive before a single step, and neither may be lost.
    loop.Input().ReleasePointer(Over(2));
    loop.Step(1.0f / 60);
    loop.Input().PressPointer(Over(0));
    loop.Step(1.0f / 60);
    loop.Input().ReleasePointer(Over(0));
    loop.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"left press", "left release", "right press", "right release"}));
}

TEST_F(PressDispatcherTest, AReleaseAfterThePressedNodeWentIsDropped) {
    loop.Input().PressPointer(Over(-2));
    loop.Step(1.0f / 60);
    loop.ProcessRoot().FindChild("left")->Destroy();
    // This frame passes before the release, so the release arrives when its node has already gone.
    loop.Step(1.0f / 60);
    loop.Input().ReleasePointer(Over(-2));
    loop.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"left press"}));
}

TEST(NodeFindDescendant, FindsTheFirstNodeOfANameAtAnyDepthInChildOrder) {
    auto root = Node::CreateRoot("Scene");
    Node& table = root->CreateChild("Table");
    Node& deep = table.CreateChild("Seat").CreateChild("Anchor");
    root->CreateChild("Anchor");
    // Depth first: the anchor two levels below Table is met before the root's own child, because
    // Table was created earlier. A search level by level would find the other one.
    EXPECT_EQ(root->FindDescendant("Anchor"), &deep);
    EXPECT_EQ(table.FindDescendant("Anchor"), &deep);
    // A node is not its own descendant.
    EXPECT_EQ(root->FindDescendant("Scene"), nullptr);
    EXPECT_EQ(root->FindDescendant("Missing"), nullptr);
}

}  // namespace
}  // namespace engine
