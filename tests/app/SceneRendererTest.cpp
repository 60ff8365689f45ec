/*
 * Draws tables built from a dealt game into the offscreen window and checks the pixels and the
 * renderer's counts. A test builds a node tree, usually by passing a masked deal to the snapshot
 * table builder, then hands its root to the fixture, which renders it, reads the picture back and
 * returns both results. The tests share one renderer, so its face texture is drawn and set only
 * once. Each test has to require GL before it draws.
 */
#include <gtest/gtest.h>

#include <random>

#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "app/SceneRenderer.h"
#include "app/SnapshotTable.h"
#include "app/TileFaceAtlas.h"
#include "app/gl/RenderTarget.h"
#include "engine/Meshes.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "model/SichuanMajRule.h"

namespace scmj::app {
namespace {

constexpr glm::ivec2 PictureSize{480, 270};  // the test window's size

// A dealt table from a fixed seed as the server sends it to `seat`: the other hands masked.
MajGame DealtTable(MajTablePosition seat) {
    // The seed is fixed so that repeated runs deal the same tiles; another seed would no longer
    // fit the golden images.
    std::mt19937_64 generator(20261230);
    SichuanMajRule rule;
    MajGame game;
    game.tableData = rule.CreateInitalMajTable(MajTablePosition::East, generator);
    SichuanMajRule::Deal(*game.tableData);
    for (auto& block : *game.tableData->majBlocks) {
        // Tiles owned by a seat become hand tiles, while those owned by Center keep the state the
        // deal gave them.
        if (block.owner != MajTablePosition::Center) block.state = MajState::Hand;
        if (block.owner != MajTablePosition::Center && block.owner != seat) block.id = -1;
    }
    game.playerPosition = seat;
    game.onTurn = MajTablePosition::East;
    return game;
}

class SceneRendererTest : public ::testing::Test {
protected:
    struct Frame {
        Image picture;
        RenderStats stats;
    };

    Frame Draw(engine::Node& root) {
        // Made on the first draw and kept until the process ends, so no destructor runs at exit,
        // when the GL context may already be gone.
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
        // Read before the swap, since the back buffer's contents are undefined after it.
        frame.picture = window->ReadPixels();
        window->Swap();
        return frame;
    }
};

TEST_F(SceneRendererTest, DealtTableSeenFromEachSeatMatchesItsGolden) {
    SCMJ_REQUIRE_GL(window);
    const std::pair<MajTablePosition, const char*> seats[] = {{MajTablePosition::East, "dealt-east"},
                                                              {MajTablePosition::South, "dealt-south"},
                                                              {MajTablePosition::West, "dealt-west"},
                                                              {MajTablePosition::North, "dealt-north"}};
    for (const auto& [seat, name] : seats) {
        // A fresh root for each seat keeps the previous seat's tiles out of the picture.
        auto root = engine::Node::CreateRoot("Table");
        BuildSnapshotTable(*root, DealtTable(seat));
        scmj::testing::ExpectMatchesGolden(Draw(*root).picture, name);
    }
}

TEST_F(SceneRendererTest, AFullTableTakesAHandfulOfDrawCalls) {
    SCMJ_REQUIRE_GL(window);
    auto root = engine::Node::CreateRoot("Table");
    BuildSnapshotTable(*root, DealtTable(MajTablePosition::East));
    const Frame frame = Draw(*root);
    // 108 tiles, the desk, the compass and its four lights.
    EXPECT_EQ(frame.stats.instances, 108 + 1 + 1 + 4);
    // Far fewer calls than the 114 instances, so this fails if tiles stop being drawn in batches.
    EXPECT_LE(frame.stats.drawCalls, 10);
}

TEST_F(SceneRendererTest, WithoutACameraOnlyTheBackgroundIsDrawn) {
    SCMJ_REQUIRE_GL(window);
    auto root = engine::Node::CreateRoot("Empty");
    // A tile that could be drawn, so the zero instances below come from the lack of a camera and
    // not from an empty scene.
    root->CreateChild("Tile").AddComponent<engine::Renderer>(engine::meshes::Tile);
    const Frame frame = Draw(*root);
    EXPECT_EQ(frame.stats.instances, 0);
    const std::uint8_t* corner = frame.picture.At(0, 0);
    const std::uint8_t* middle = frame.picture.At(PictureSize.x / 2, PictureSize.y / 2);
    // Compares the four bytes of one pixel in the corner with those at (240, 135); equal colours
    // mean nothing covers the centre.
    EXPECT_TRUE(std::equal(corner, corner + 4, middle));
}

}  // namespace
}  // namespace scmj::app
