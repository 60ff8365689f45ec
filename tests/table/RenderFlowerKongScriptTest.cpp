/*
 * Checks a row that shows flower kongs and makes room for itself beside the melds. The first tile
 * added moves the meld anchor, reached through PongPoint, by one and a half tile widths; later
 * tiles leave it there, and Reset moves it back. PongPoint therefore has to be set before the
 * first Add.
 */
#include "table/TileFixture.h"

#include "table/RenderFlowerKongScript.h"

#include <gtest/gtest.h>

namespace scmj::test {
namespace {

class RenderFlowerKongScriptTest : public TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        meld = &Anchor("MajPongPoint1");
        meld->SetPosition({0.3f, 0.0f, 0.35f});
        meld->SetRotation(engine::EulerDegrees({-90, 180, 0}));
        engine::Node& anchor = Anchor("MajPongFlowerPoint1");
        anchor.SetRotation(meld->Rotation());
        row = &anchor.AddComponent<RenderFlowerKongScript>();
        row->PongPoint = meld;
    }
    engine::Node* meld = nullptr;
    RenderFlowerKongScript* row = nullptr;
};

TEST_F(RenderFlowerKongScriptTest, TheFirstFlowerKongPushesTheMeldRowAsideOnceAndResetPutsItBack) {
    const glm::vec3 origin = meld->Position();
    row->Add(Block(1, 0x51, MajState::Kong));
    const glm::vec3 pushed = meld->Position();
    EXPECT_NEAR(glm::length(pushed - origin), 1.5f * size.x, 1e-6f);
    // In the meld anchor's own frame the push goes towards +x, while the flower tiles extend
    // towards -x.
    EXPECT_PRED2(Near, meld->InverseTransformDirection(pushed - origin), glm::vec3(1.5f * size.x, 0, 0));
    row->Add(Block(2, 0x52, MajState::Kong));
    row->Add(Block(3, 0x53, MajState::Kong));
    EXPECT_PRED2(Near, meld->Position(), pushed);
    // Two side by side, the third on top of the first.
    const auto models = Models(row->GetNode());
    ASSERT_EQ(models.size(), 3u);
    EXPECT_PRED2(Near, Local(row->GetNode(), *models[1]), glm::vec3(-size.x, 0, 0));
    // The height of one tile lies along local z, because the anchor is turned by -90 degrees about
    // x.
    EXPECT_PRED2(Near, Local(row->GetNode(), *models[2]), glm::vec3(0, 0, size.y));

    row->Reset();
    EXPECT_PRED2(Near, meld->Position(), origin);
    EXPECT_FALSE(row->used);
    // Set sorts by turn and lays out after the frame took the old models away.
    Frames(1);
    // Turn 3 comes before turn 7, so index 8 is laid before 9 although it is given second.
    row->Set({Block(9, 0x51, MajState::Kong, MajTablePosition::South, 7), Block(8, 0x52, MajState::Kong, MajTablePosition::South, 3)});
    EXPECT_EQ(Indices(row->GetNode()), (std::vector<int32_t>{8, 9}));
    EXPECT_THROW(row->Remove(Block(8, 0x52)), RenderNotSupported);
}

}  // namespace
}  // namespace scmj::test
