/*
 * Checks the row of won tiles: six side by side, then a second layer on top. Adding places a tile
 * without an animation, and Set replaces the whole row. A tile marked as a mirror gets a
 * see-through material that must still show its face.
 */
#include "table/TileFixture.h"

#include "table/RenderWinScript.h"

#include <gtest/gtest.h>

namespace scmj::test {
namespace {

class RenderWinScriptTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        row = &Anchor("MajWinPoint1").AddComponent<RenderWinScript>();
        // Supplied by hand here, since the part needs it to draw mirrors.
        row->transparentMaterial = RenderWinScript::SeeThrough({});
    }
    RenderWinScript* row = nullptr;
};

TEST_F(RenderWinScriptTest, TheSeventhTileLiesOnTheFirstWithoutShadowAndAMirrorIsSeeThrough) {
    for (int32_t i = 0; i < 7; ++i) {
        auto added = row->AddAsync(Block(i, 0x21 + i, MajState::Win, MajTablePosition::South, i));
        ASSERT_TRUE(added.IsDone());
    }
    const auto models = Models(row->GetNode());
    ASSERT_EQ(models.size(), 7u);
    EXPECT_PRED2(Near, Local(row->GetNode(), *models[5]), glm::vec3(-5 * size.x, 0, 0));
    EXPECT_PRED2(Near, Local(row->GetNode(), *models[6]), glm::vec3(0, 0, size.y));
    EXPECT_TRUE(RendererOf(*models[0]).castShadows);
    EXPECT_FALSE(RendererOf(*models[6]).castShadows);

    MajBlock mirror = Block(9, 0x05, MajState::Win);
    mirror.mirror = true;
    // Both tiles have the same face and differ in the mirror flag, so the two materials can be
    // compared directly.
    row->Set({mirror, Block(8, 0x05, MajState::Win)});
    Frames(1);
    const auto shown = Models(row->GetNode());
    ASSERT_EQ(shown.size(), 2u);
    const engine::Material& seeThrough = RendererOf(*shown[0]).material;
    const engine::Material& solid = RendererOf(*shown[1]).material;
    EXPECT_TRUE(seeThrough.transparent);
    EXPECT_LT(seeThrough.color.a, 1.0f);
    EXPECT_EQ(seeThrough.textureOffset, solid.textureOffset);  // still shows its face
    EXPECT_FALSE(solid.transparent);
    // Only the mirror's model is kept in this holder; the solid one is not.
    EXPECT_EQ(pool->ModelHolderForMirrors.size(), 1u);

    // The call itself does not throw; the refusal comes out at Get.
    auto refused = row->ShowBlockAsync(true);
    EXPECT_THROW(refused.Get(), RenderNotSupported);
}

}  // namespace
}  // namespace scmj::test
