/*
 * Checks the node tree: transforms through parents, order and lookup of children, active state,
 * destruction and handles, and the lifetimes of components. The transform tests share a small tree
 * whose middle node is moved, turned and scaled, so a mistake in the order of operations changes
 * the result. The tests of destruction, lifetimes and animation step a frame loop, because nodes
 * go and tasks resume inside its frames. Handles and copied callbacks are held past the end of
 * their node to see that they notice it.
 */
#include "engine/Animator.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/ModelTemplate.h"
#include "engine/NextFrame.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float tolerance = 1e-4f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float within = tolerance) {
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

// Same rotation up to sign.
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
    // A quaternion and its negative are the same rotation, hence the absolute value. For unit
    // quaternions the dot product is the cosine of half the angle between them, so 1e-5 lets
    // through about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

// Root → parent (moved, turned 90° about y, scaled 2) → child: the fixture of every transform case.
struct NodeTest : testing::Test {
    // The root owns the tree and has to be declared first: the two references below are
    // initialised from it and stay good only while it lives.
    std::shared_ptr<Node> root = Node::CreateRoot("root");
    Node& parent = root->CreateChild("parent");
    Node& child = parent.CreateChild("child");

    void SetUp() override {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalRotation(EulerDegrees({0, 90, 0}));
        parent.SetLocalScale(glm::vec3(2));
    }
};

TEST_F(NodeTest, WorldPlaceFollowsRotatedAndScaledParents) {
    child.SetLocalPosition({1, 0, 0});
    // +x turned 90° about y is -z; scaled by 2.
    ExpectNear(child.Position(), {10, 0, -2});
    // The way back: the offset (0, 4, 0) from the parent is not changed by a turn about y, and the
    // parent's scale halves it to (0, 2, 0).
    child.SetPosition({10, 4, 0});
    ExpectNear(child.LocalPosition(), {0, 2, 0});
    ExpectNear(child.LossyScale(), glm::vec3(2));
}

TEST_F(NodeTest, WorldAndLocalRoundTripThroughTheParents) {
    const std::vector<glm::vec3> points = {{0, 0, 0}, {1, 2, 3}, {-5, 0.5f, 7}, {100, -3, 0.01f}};
    for (const glm::vec3& point : points) {
        child.SetPosition(point);
        ExpectNear(child.Position(), point);
        ExpectNear(child.TransformPoint(child.InverseTransformPoint(point)), point);
    }
    const glm::quat turn = EulerDegrees({30, 45, 10});
    child.SetRotation(turn);
    ExpectSameRotation(child.Rotation(), turn);
    // World rotation is the parent's times the local one, so the local one is found by multiplying
    // with the parent's inverse from the left.
    ExpectSameRotation(child.LocalRotation(), glm::inverse(parent.Rotation()) * turn);
}

TEST_F(NodeTest, ChangingAParentMovesItsDescendants) {
    child.SetLocalPosition({0, 0, 1});
    const glm::vec3 before = child.Position();
    parent.Translate({0, 5, 0}, Space::World);
    ExpectNear(child.Position(), before + glm::vec3(0, 5, 0));
    // The local offset (0, 0, 1) turns to +x. With scale 2 the child was at x = 10 + 2; with scale
    // 1 it is at 10 + 1, and the 5 upwards stays.
    parent.SetLocalScale(glm::vec3(1));
    ExpectNear(child.Position(), glm::vec3(11, 5, 0));
}

TEST_F(NodeTest, TranslateAlongOwnAxesAppliesTheRotationButNotTheScale) {
    child.SetPosition({0, 0, 0});
    child.Translate({1, 0, 0}, Space::Self);
    // Own +x is world -z (the parent's turn); the parent's scale of 2 is not applied.
    ExpectNear(child.Position(), {0, 0, -1});
    child.Translate({1, 0, 0}, Space::World);
    ExpectNear(child.Position(), {1, 0, -1});
}

TEST_F(NodeTest, TurnsAboutOwnAndWorldAxesDiffer) {
    child.SetRotation(EulerDegrees({90, 0, 0}));
    Node& other = parent.CreateChild("other");
    other.SetRotation(child.Rotation());

    // A turn about own axes is multiplied on the right of the present rotation, one about world
    // axes on the left. The child's up therefore stays (0, 0, 1), while the other's becomes (1, 0,
    // 0).
    child.Rotate({0, 90, 0}, Space::Self);
    other.Rotate({0, 90, 0}, Space::World);
    // About its own y the child's up stays; about the world y the other's up turns.
    ExpectNear(child.Up(), EulerDegrees({90, 0, 0}) * glm::vec3(0, 1, 0));
    ExpectNear(other.Up(), EulerDegrees({0, 90, 0}) * EulerDegrees({90, 0, 0}) * glm::vec3(0, 1, 0));
    ExpectNear(other.Forward(), EulerDegrees({0, 90, 0}) * EulerDegrees({90, 0, 0}) * glm::vec3(0, 0, -1));
}

TEST_F(NodeTest, EulerAnglesTurnZThenXThenY) {
    const glm::quat q = EulerDegrees({90, 90, 0});
    // z first (none), then x: forward (-z) goes to +y... then y turns it no further.
    ExpectNear(q * glm::vec3(0, 0, -1), {0, 1, 0});
    // The same rotation can also be written as (150, 20, 255) or with y = -160, so this also pins
    // down which of the equal triples comes back.
    const glm::vec3 angles{30, 200, 75};
    ExpectNear(ToEulerDegrees(EulerDegrees(angles)), angles, 1e-3f);
}

TEST_F(NodeTest, SetParentKeepsTheWorldPlaceUnlessAskedNotTo) {
    Node& other = root->CreateChild("other");
    other.SetLocalPosition({-3, 1, 2});
    other.SetLocalRotation(EulerDegrees({0, 0, 45}));
    child.SetLocalPosition({1, 1, 1});
    child.SetLocalRotation(EulerDegrees({10, 20, 30}));
    const glm::vec3 position = child.Position();
    const glm::quat rotation = child.Rotation();
    const glm::vec3 scale = child.LossyScale();

    // By default the local values are worked out anew. The new parent has scale 1 where the old
    // one had 2, so the child's local scale has to double for its world size to stay.
    child.SetParent(other);
    EXPECT_EQ(child.Parent(), &other);
    EXPECT_EQ(parent.ChildCount(), 0u);
    ExpectNear(child.Position(), position);
    ExpectSameRotation(child.Rotation(), rotation);
    ExpectNear(child.LossyScale(), scale);

    const glm::vec3 local = child.LocalPosition();
    // With false the local values are kept as they are, and the world place changes with the
    // parent.
    child.SetParent(parent, false);
    ExpectNear(child.LocalPosition(), local);
    // A node may not go under its own descendant, as that would close the tree into a ring; this
    // holds for the root too.
    EXPECT_THROW(parent.SetParent(child), std::logic_error);
    EXPECT_THROW(root->SetParent(parent), std::logic_error);
}

TEST_F(NodeTest, ChildrenAreOrderedAndFoundByNameAndPath) {
    Node& a = parent.CreateChild("a");
    Node& b = parent.CreateChild("b");
    b.CreateChild("deep");
    // The fixture's child has index 0, so a is 1 and b is 2. Moving b to 0 shifts the others back
    // by one.
    EXPECT_EQ(&parent.Child(1), &a);
    EXPECT_EQ(b.SiblingIndex(), 2u);
    b.SetSiblingIndex(0);
    EXPECT_EQ(&parent.Child(0), &b);
    // The path starts below the node that is asked, so the root's own name is not part of it. A
    // missing step gives null and does not throw.
    EXPECT_EQ(root->Find("parent/b/deep"), b.FindChild("deep"));
    EXPECT_EQ(root->Find("parent/missing"), nullptr);
    EXPECT_EQ(&b.FindChild("deep")->Root(), root.get());
}

TEST_F(NodeTest, WalkingChildrenThatChangeFailsLoudlyWithTheRemedy) {
    parent.CreateChild("a");
    try {
        // SetParent takes the node out of the very list being walked. The walk has to throw then,
        // and the error's text must name the call to use instead.
        for (Node& node : parent.Children()) node.SetParent(*root);
        FAIL() << "the walk should have failed";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("ChildList"));
    }
    // ChildList gives pointers in a list of its own, which moving the nodes does not disturb. The
    // final count is zero however many nodes the failed walk had already moved.
    for (Node* node : parent.ChildList()) node->SetParent(*root);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

struct Probe : Component {
    explicit Probe(std::vector<std::string>& log) : log(log) {}
    std::vector<std::string>& log;
    // The calls read the name through the node, which therefore has to be reachable even during
    // OnDestroy.
    void OnEnable() override { log.push_back(GetNode().Name() + " enable"); }
    void OnDisable() override { log.push_back(GetNode().Name() + " disable"); }
    void OnDestroy() override { log.push_back(GetNode().Name() + " destroy"); }
};

TEST(NodeStateTest, ActiveInHierarchyFollowsTheParentsAndCallsEnableAndDisable) {
    std::vector<std::string> log;
    auto root = Node::CreateRoot("root");
    Node& parent = root->CreateChild("parent");
    Node& child = parent.CreateChild("child");
    // The component is enabled as soon as it is added to an active node; no frame is needed.
    child.AddComponent<Probe>(log);
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Neither this line nor the next one logs anything: the child is already inactive through its
    // parent, and then remains inactive through its own flag.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.ActiveInHierarchy());
    child.SetActive(true);
    EXPECT_THAT(log, testing::ElementsAre("child enable", "child disable", "child enable"));
    // This writes the fourth line. Switching the parent off afterwards adds none, because a
    // component that is already disabled is not disabled again.
    child.GetComponent<Probe>()->SetEnabled(false);
    parent.SetActive(false);
    EXPECT_THAT(log.back(), "child disable");
    EXPECT_EQ(log.size(), 4u);
}

TEST(NodeStateTest, DestructionWaitsForTheEndOfTheFrameOrTheDelayAndHandlesSeeIt) {
    std::vector<std::string> log;
    FrameLoop loop;
    Node& now = loop.ProcessRoot().CreateChild("now");
    Node& later = loop.ProcessRoot().CreateChild("later");
    now.AddComponent<Probe>(log);
    later.AddComponent<Probe>(log);
    NodeHandle nowHandle = now;
    NodeHandle laterHandle = later;
    now.Destroy();
    now.Destroy();  // a second request is harmless
    // With frames of 0.1 s the delay of 0.25 s has passed only at the end of the third step.
    later.Destroy(0.25f);
    EXPECT_TRUE(nowHandle.IsAlive());
    EXPECT_EQ(now.Parent(), &loop.ProcessRoot());
    loop.Step(0.1f);
    EXPECT_FALSE(nowHandle.IsAlive());
    EXPECT_EQ(nowHandle.Get(), nullptr);
    // Get reports a node that is gone with null, whereas dereferencing the handle throws.
    EXPECT_THROW(*nowHandle, std::logic_error);
    loop.Step(0.1f);
    EXPECT_TRUE(laterHandle.IsAlive());
    loop.Step(0.1f);
    EXPECT_FALSE(laterHandle.IsAlive());
    EXPECT_THAT(log, testing::ElementsAre("now enable", "later enable", "now disable", "now destroy",
                                          "later disable", "later destroy"));
}

TEST(NodeStateTest, ASecondDestroyRequestKeepsTheEarlierTime) {
    struct Case {
        float first;   // requested at frame time 0
        float second;  // requested after one frame of 0.1 s, if the node is still there
        double goneAt;
    };
    // A node goes at the end of the first frame that reaches its time. In the second case the new
    // request is made at 0.1, falls due at 0.35 and is met at 0.4. In the last the node is gone
    // after one frame, so no second request is made.
    const std::vector<Case> cases = {
        {0.25f, 1.0f, 0.3},  // a later second request does not postpone
        {1.0f, 0.25f, 0.4},  // a sooner one brings it forward
        {0.25f, 0.0f, 0.2},  // the end of the frame is sooner still
        {0.0f, 1.0f, 0.1},
    };
    for (const Case& c : cases) {
        FrameLoop loop;
        NodeHandle handle = loop.ProcessRoot().CreateChild("doomed");
        handle->Destroy(c.first);
        loop.Step(0.1f);
        if (handle.IsAlive()) handle->Destroy(c.second);
        // The limit of 100 frames lets the test fail instead of hanging if the node never goes.
        for (int frames = 0; handle.IsAlive() && frames < 100; ++frames) loop.Step(0.1f);
        EXPECT_NEAR(loop.Time(), c.goneAt, 1e-4) << c.first << " then " << c.second;
    }
}

TEST(NodeStateTest, ComponentsAreFoundByType) {
    auto root = Node::CreateRoot("root");
    Node& tile = root->CreateChild("tile");
    tile.CreateChild("face").AddComponent<Renderer>("tile-face");
    // GetComponent looks at the node itself; the renderer sits one level below.
    EXPECT_EQ(tile.GetComponent<Renderer>(), nullptr);
    ASSERT_NE(tile.GetComponentInChildren<Renderer>(), nullptr);
    EXPECT_EQ(tile.GetComponentInChildren<Renderer>()->mesh, "tile-face");
    EXPECT_EQ(root->GetComponentsInChildren<Renderer>().size(), 1u);
}

TEST(ModelTemplateTest, InstantiatesUnderTheParentAtTheWorldPlace) {
    auto root = Node::CreateRoot("root");
    Node& anchor = root->CreateChild("anchor");
    anchor.SetLocalPosition({5, 0, 0});
    anchor.SetLocalRotation(EulerDegrees({0, 180, 0}));
    const ModelTemplate tile("tile", [](Node& model) {
        model.SetLocalScale(glm::vec3(0.5f));
        model.CreateChild("face").AddComponent<Renderer>("tile");
    });
    // Position and rotation are given in world space although the anchor is moved and turned. The
    // local position has to come out as (4, 2, -3).
    Node& made = tile.Instantiate(anchor, {1, 2, 3}, EulerDegrees({0, 0, 90}));
    EXPECT_EQ(made.Parent(), &anchor);
    EXPECT_EQ(made.Name(), "tile");
    ExpectNear(made.Position(), {1, 2, 3});
    ExpectSameRotation(made.Rotation(), EulerDegrees({0, 0, 90}));
    // Placing the model leaves alone the scale its builder set.
    ExpectNear(made.LocalScale(), glm::vec3(0.5f));
    EXPECT_NE(made.FindChild("face"), nullptr);

    // When a builder throws, the exception reaches the caller and the half-built node must not
    // stay under the anchor, which still has one child.
    const ModelTemplate broken("broken", [](Node&) { throw std::runtime_error("no mesh"); });
    EXPECT_THROW(broken.Instantiate(anchor, {}, {}), std::runtime_error);
    EXPECT_EQ(anchor.ChildCount(), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Holds a callback bound to its component's lifetime, as a socket handler would.
struct Listener : Component {
    // Has to be set before the bound callback first runs. The test sets it between adding the
    // component and the first step, which calls Start.
    int* heard = nullptr;
    std::function<void()> handler;
    void Start() override {
        handler = Lifetime().Bind([this] { ++*heard; });
    }
};

TEST(ComponentLifetimeTest, CallbacksAndTasksOfAComponentEndWithIt) {
    FrameLoop loop;
    int heard = 0;
    Node& node = loop.ProcessRoot().CreateChild("listener");
    auto& listener = node.AddComponent<Listener>();
    listener.heard = &heard;
    loop.Step(0.1f);
    // A copy, because the component and its own member will be gone when the callback is called
    // for the second time.
    std::function<void()> handler = listener.handler;
    handler();
    EXPECT_EQ(heard, 1);
    int resumed = 0;
    auto wait = [&]() -> Task<void> {
        for (;;) {
            co_await NextFrame();
            ++resumed;
        }
    };
    {
        // Spawn ties a task to the current scope, so making the component's lifetime current lets
        // the task end with the component.
        Scope::Use use(listener.Lifetime());
        Spawn(wait());
    }
    EXPECT_EQ(listener.Lifetime().TaskCount(), 1u);
    node.Destroy();
    loop.Step(0.1f);  // resumed once, then destroyed at the end of the frame
    loop.Step(0.1f);
    // The lambda inside holds a pointer to the destroyed component; the binding has to keep it
    // from running.
    handler();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(resumed, 1);
}

TEST(ComponentLifetimeTest, TheLifetimeBelongsToTheNodesTreeNotToTheScopeCurrentWhenFirstAskedFor) {
    for (const std::string tree : {"scene", "process", "own root"}) {
        FrameLoop loop;
        loop.RegisterScene(1, [](Scene&) {});
        loop.LoadScene(1);
        loop.Step(0.1f);
        std::shared_ptr<Node> ownRoot = Node::CreateRoot("own");
        Node& parent = tree == "scene" ? loop.ActiveScene()->Root() : tree == "process" ? loop.ProcessRoot() : *ownRoot;
        auto& listener = parent.CreateChild("listener").AddComponent<Listener>();
        int heard = 0;
        std::function<void()> handler;
        {
            // First asked for from a dialog's handler, say, whose scope closes long before.
            Scope dialog("dialog");
            Scope::Use use(dialog);
            // If the lifetime hung on the scope that is current here, it would end with this
            // block, and the call below would count nothing.
            handler = listener.Lifetime().Bind([&] { ++heard; });
        }
        handler();
        EXPECT_EQ(heard, 1) << tree;
        EXPECT_TRUE(listener.Lifetime().IsOpen()) << tree;
        if (tree == "scene") loop.ActiveScene()->GetScope().Close();
        if (tree == "process") loop.ProcessScope().Close();
        // Closing the scene's or the process's scope ends the lifetimes in that tree. A node under
        // a root of its own belongs to neither and stays open.
        EXPECT_EQ(listener.Lifetime().IsOpen(), tree == "own root") << tree;
    }
}

TEST(AnimatorTest, PlaysNamedStatesAsTasksOnItsNode) {
    FrameLoop loop;
    Node& desk = loop.ProcessRoot().CreateChild("desk");
    auto& animator = desk.AddComponent<Animator>();
    // A state is a function that makes a task. It takes a handle and asks it again after each
    // wait, since the node may go in between.
    animator.AddState("Up", [](NodeHandle node) -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            if (Node* target = node.Get()) target->Translate({0, 1, 0}, Space::World);
        }
    });
    EXPECT_TRUE(animator.HasState("Up"));
    Task<void> up = animator.Play("Up");
    EXPECT_TRUE(animator.IsPlaying());
    EXPECT_EQ(animator.CurrentState(), "Up");
    for (int i = 0; i < 3; ++i) loop.Step(0.1f);
    EXPECT_TRUE(up.IsDone());
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_EQ(desk.Position(), glm::vec3(0, 3, 0));

    std::vector<std::string> warnings;
    Log::Capture capture([&](spdlog::level::level_enum level, const std::string& line) {
        if (level == spdlog::level::warn) warnings.push_back(line);
    });
    // An unknown state gives a warning and a task that is already done, so a caller awaiting it
    // does not hang.
    EXPECT_TRUE(animator.Play("Down").IsDone());
    EXPECT_THAT(warnings, testing::ElementsAre(testing::HasSubstr("Down")));
}

TEST(AnimatorTest, AStateOutlivingItsNodeLeavesTheAnimatorAlone) {
    FrameLoop loop;
    Node& desk = loop.ProcessRoot().CreateChild("desk");
    auto& animator = desk.AddComponent<Animator>();
    animator.AddState("Spin", [](NodeHandle node) -> Task<void> {
        for (int i = 0; i < 5; ++i) {
            co_await NextFrame();
            if (Node* target = node.Get()) target->Rotate({0, 10, 0});
        }
    });
    Task<void> spin = animator.Play("Spin");
    // The node goes at the end of the first step, after one turn. The remaining four waits find an
    // empty handle, and the task still runs to its end. By then the animator is gone as well, so
    // finishing must not write to it.
    desk.Destroy();
    for (int i = 0; i < 6; ++i) loop.Step(0.1f);
    EXPECT_TRUE(spin.IsDone());
}

}  // namespace
}  // namespace engine
