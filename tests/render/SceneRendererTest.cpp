/*
 * Checks the scene renderer on an offscreen GL window and, without any GL, the rule that picks the
 * render quality. Draw renders a node tree into the window and returns the picture together with
 * the renderer's statistics, so a test can compare pixels and counts of the same frame.
 */
#include <gtest/gtest.h>

#include "OffscreenGl.h"
#include "render/SceneRenderer.h"
#include "render/TileFaceAtlas.h"
#include "render/gl/RenderTarget.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace scmj::app {
namespace {

constexpr glm::ivec2 PictureSize{480, 270};  // the test window's size

class SceneRendererTest : public ::testing::Test {
protected:
    struct Frame {
        Image picture;
        RenderStats stats;
    };

    // Needs a working GL context, so a test calls SCMJ_REQUIRE_GL first.
    Frame Draw(engine::Node& root) {
        // Built on the first call, when GL is known to work, and shared by later ones, so the
        // atlas is drawn and uploaded once.
        static SceneRenderer* renderer = [] {
            auto* made = new SceneRenderer();
            made->SetTexture(engine::tilefaces::Texture, TileFaceAtlas::Draw());
            return made;
        }();
        std::string whyNoGl;
        Window* window = scmj::testing::OffscreenGl::Get(whyNoGl);
        engine::Node* roots[] = {&root};
        Frame frame;
        frame.stats = renderer->Render(roots, window->DrawableSize());
        // Read before the swap, after which the back buffer's contents are undefined.
        frame.picture = window->ReadPixels();
        window->Swap();
        return frame;
    }
};

TEST_F(SceneRendererTest, WithoutACameraOnlyTheBackgroundIsDrawn) {
    SCMJ_REQUIRE_GL(window);
    auto root = engine::Node::CreateRoot("Empty");
    // Something drawable is in the scene, so zero instances can only come from the missing camera.
    root->CreateChild("Tile").AddComponent<engine::Renderer>(engine::meshes::Tile);
    const Frame frame = Draw(*root);
    EXPECT_EQ(frame.stats.instances, 0);
    const std::uint8_t* corner = frame.picture.At(0, 0);
    const std::uint8_t* middle = frame.picture.At(PictureSize.x / 2, PictureSize.y / 2);
    EXPECT_TRUE(std::equal(corner, corner + 4, middle));
}

TEST(RenderQualityTest, TheSettingNamesTheTierAndAutoIsLightExactlyOnSoftwareGl) {
    struct Case {
        const char* setting;
        bool software;
        RenderQuality expected;
    };
    // An explicit tier wins over the kind of GL; an empty or unknown setting counts as auto.
    const Case cases[] = {
        {"auto", true, RenderQuality::Light},  {"auto", false, RenderQuality::High},
        {"high", true, RenderQuality::High},   {"light", false, RenderQuality::Light},
        {"", true, RenderQuality::Light},      {"bogus", false, RenderQuality::High},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QualityFor(c.setting, c.software), c.expected) << c.setting << (c.software ? " on software GL" : "");
}

}  // namespace
}  // namespace scmj::app
