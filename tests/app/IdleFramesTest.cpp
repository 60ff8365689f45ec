// The window leaves a frame undrawn when it would show what is on screen already, and draws again
// as soon as anything seen changes: a model that moves, an element of the interface that shows.
#include <gtest/gtest.h>

#include <memory>

#include "app/WindowApp.h"
#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"

namespace scmj::app {
namespace {

TEST(IdleFramesTest, AStillFrameIsNotDrawnAgainAndAnyChangeSeenIsDrawn) {
    engine::FrameLoop loop;
    std::unique_ptr<WindowApp> window;
    try {
        window = std::make_unique<WindowApp>(WindowOptions{"test", 320, 180, true, false});
    } catch (const WindowUnavailable& error) {
        GTEST_SKIP() << "no OpenGL here, even offscreen: " << error.what();
    }
    engine::ui::Root::Reset();
    engine::Node& camera = loop.ProcessRoot().CreateChild("Camera");
    camera.AddComponent<engine::Camera>();
    camera.SetPosition(glm::vec3(0, 0.3f, 0.3f));
    camera.LookAt(glm::vec3(0));
    engine::Node& tile = loop.ProcessRoot().CreateChild("Tile");
    tile.AddComponent<engine::Renderer>(engine::meshes::Tile);
    const auto undrawnAfter = [&](int frames) {
        for (int i = 0; i < frames; ++i) window->StepOffscreen(loop);
        return window->FramesUndrawn();
    };

    EXPECT_EQ(undrawnAfter(10), 9) << "only the first of ten still frames is drawn";
    tile.SetPosition(glm::vec3(0.01f, 0, 0));
    EXPECT_EQ(undrawnAfter(1), 9) << "a model that moved is drawn";
    auto label = std::make_shared<engine::ui::Text>("label");
    label->SetSize(400, 100);
    label->SetText("1234");
    engine::ui::Root::Instance().AddChild(label);
    EXPECT_EQ(undrawnAfter(1), 9) << "an element that shows is drawn";
    EXPECT_EQ(undrawnAfter(5), 14) << "still again, nothing is drawn";
    engine::ui::Root::Reset();
}

}  // namespace
}  // namespace scmj::app
