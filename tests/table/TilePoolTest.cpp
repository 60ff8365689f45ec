// The tile pool's models, names and registry, the face highlight, and what turns a tap into a
// selection: the camera ray, the tile's selection state, press and release, and the desk by season.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PressDispatcher.h"
#include "model/MajExtensions.h"
#include "session/TransKey.h"
#include "session/Transfer.h"
#include "table/CameraRayTouch.h"
#include "table/DeskSkin.h"
#include "table/MajBlockScript.h"
#include "table/TouchMouseDown.h"
#include "table/TileFixture.h"

namespace scmj {
namespace {

using test::Block;
// An id is the set times 16 plus the number, so this one is 2 * 16 + 3 = 35, the value ToString
// prints further down.
constexpr int32_t Dots3 = 2 * 16 + 3;

class TilePoolTest : public test::TileFixture {};

// The plain tile and its mirror share index 12, so only the mirror flag separates them. Destroying
// one must leave the other alive.
TEST_F(TilePoolTest, ModelsAreNamedByIndexAndFoundOnlyByTheirOwnIndexAndMirrorFlag) {
    auto& anchor = Anchor();
    engine::Node& twelve = TilePool::Instantiate(Block(12, Dots3), {}, {}, anchor);
    EXPECT_EQ(twelve.Name(), "12_Dots_3");
    EXPECT_EQ(twelve.GetComponent<MajTileScript>()->Data, Block(12, Dots3));
    EXPECT_EQ(twelve.Parent(), &anchor);

    MajBlock mirror = Block(12, Dots3, MajState::Win);
    mirror.mirror = true;
    engine::Node& copy = TilePool::Instantiate(mirror, {}, {}, anchor);
    EXPECT_EQ(pool->ModelHolder.size(), 1u);
    EXPECT_EQ(pool->ModelHolderForMirrors.size(), 1u);

    pool->Destroy(Block(1, Dots3), 0);  // "1_" is not a prefix of "12_"
    pool->Destroy(Block(2, Dots3), 0);  // nor is a suffix
    EXPECT_FALSE(twelve.IsDestroyRequested());
    pool->Destroy(mirror, 0);
    EXPECT_TRUE(copy.IsDestroyRequested());
    EXPECT_FALSE(twelve.IsDestroyRequested());
    pool->Destroy(Block(12, Dots3), 0);
    EXPECT_TRUE(twelve.IsDestroyRequested());
    // Destroyed at the end of the frame; until then still a child.
    EXPECT_EQ(anchor.ChildCount(), 2u);
    Frames(1);
    EXPECT_EQ(anchor.ChildCount(), 0u);
    EXPECT_TRUE(pool->ModelHolder.empty());
    EXPECT_TRUE(pool->ModelHolderForMirrors.empty());
}

// The text before the first underscore must be exactly the index: 17 against 7 fails in both
// directions, and so does a name with no underscore ("7"), no digits ("_7") or a stray letter
// ("7x_Dots").
TEST_F(TilePoolTest, IndexPrefixIsTheWholeNumberBeforeTheFirstUnderscore) {
    struct Case {
        const char* name;
        int32_t index;
        bool matches;
    } cases[] = {{"7_Dots_1", 7, true},  {"17_Dots_1", 7, false}, {"7_Dots_1", 17, false},
                 {"Dots_7", 7, false},   {"7", 7, false},         {"_7", 7, false},
                 {"0_Empty", 0, true},   {"7x_Dots", 7, false}};
    for (const auto& c : cases) EXPECT_EQ(TilePool::NamedForIndex(c.name, c.index), c.matches) << c.name;
}

// Ids decode as set * 16 + number: 3 * 16 + 4 = 52 is Winds_4. Two ids have no face and get Tile:
// 10, whose number is past the 9 of its set, and 6 * 16 + 1 = 97, whose set is past the Flowers at
// 5.
TEST_F(TilePoolTest, EachFaceHasItsTemplateTheBlankIdTheEmptyTileAndOthersTheFallback) {
    struct Case {
        int32_t id;
        const char* name;
    } cases[] = {{Dots3, "Dots_3"},       {1 * 16 + 9, "Bamboo_9"}, {0 * 16 + 1, "Characters_1"},
                 {3 * 16 + 4, "Winds_4"}, {4 * 16 + 3, "Dragons_3"}, {5 * 16 + 8, "Flowers_8"},
                 {-1, "Empty"},           {0 * 16 + 10, "Tile"},     {6 * 16 + 1, "Tile"}};
    for (const auto& c : cases) EXPECT_EQ(pool->TemplateOf(c.id).Name(), c.name) << c.id;
    EXPECT_EQ(pool->TemplateSize(), TileModels::Size());

    // The model's frame: its face out along +z, the face's top toward -y, the width along x.
    engine::Node& model = TilePool::Instantiate(Block(0, Dots3), {}, {}, Anchor());
    // The renderer's node has axes of its own: its +y must come out along +z, where the face
    // looks, and its -z along -y, where the face's top lies.
    const engine::Node& mesh = RendererOf(model).GetNode();
    EXPECT_PRED2(test::Near, mesh.TransformDirection({0, 1, 0}), glm::vec3(0, 0, 1));
    EXPECT_PRED2(test::Near, mesh.TransformDirection({0, 0, -1}), glm::vec3(0, -1, 0));
}

TEST_F(TilePoolTest, AGameStartDestroysEveryModelOfBothLists) {
    auto& anchor = Anchor();
    MajBlock mirror = Block(3, Dots3, MajState::Win);
    mirror.mirror = true;
    for (int i = 0; i < 5; ++i) (void)TilePool::Instantiate(Block(i, Dots3), {}, {}, anchor);
    (void)TilePool::Instantiate(mirror, {}, {}, anchor);
    // A model destroyed by other means stays listed until the game start, which skips it.
    anchor.Child(0).Destroy(0);
    Frames(1);
    // The lists must be empty right after the call; the nodes are counted only after another
    // frame, since a destroyed node stays a child until its frame ends.
    TilePool::InstantiationCacheInvalid();
    EXPECT_TRUE(pool->ModelHolder.empty());
    EXPECT_TRUE(pool->ModelHolderForMirrors.empty());
    Frames(1);
    EXPECT_EQ(anchor.ChildCount(), 0u);
}

TEST_F(TilePoolTest, SelectingAFaceHighlightsItsPlacedTilesButNotHandTilesThenFadesBack) {
    auto& skin = scene().Root().CreateChild("Desk").AddComponent<DeskSkin>();
    skin.TileMaterialNormal.color = glm::vec4(1.0f);
    skin.TileMaterialSelect.color = glm::vec4(1.0f, 0.9f, 0.2f, 1.0f);
    pool->deskSkin = &skin;
    auto& anchor = Anchor();
    engine::Node& east = TilePool::Instantiate(Block(1, Dots3, MajState::Discard, MajTablePosition::East), {}, {}, anchor);
    engine::Node& west = TilePool::Instantiate(Block(2, Dots3, MajState::Discard, MajTablePosition::West), {}, {}, anchor);
    // This tile has the chosen face but lies in a hand, and the next one is placed but shows id
    // 36, so each misses one of the two conditions for lighting up.
    engine::Node& hand = TilePool::Instantiate(Block(3, Dots3, MajState::Hand), {}, {}, anchor);
    engine::Node& other = TilePool::Instantiate(Block(4, Dots3 + 1, MajState::Discard), {}, {}, anchor);

    pool->SelectBlock(-1);
    EXPECT_EQ(RendererOf(east).material.color, skin.TileMaterialNormal.color);
    pool->SelectBlock(Dots3);
    for (engine::Node* lit : {&east, &west}) EXPECT_EQ(RendererOf(*lit).material.color, skin.TileMaterialSelect.color);
    for (engine::Node* plain : {&hand, &other}) EXPECT_EQ(RendererOf(*plain).material.color, skin.TileMaterialNormal.color);
    // The face stays on a highlighted tile.
    EXPECT_EQ(RendererOf(east).material.textureOffset, RendererOf(hand).material.textureOffset);

    // At 60 frames a second, 30 frames are 0.5 s, still inside the hold; the 6 more below reach
    // 0.6 s, where the fade begins.
    Frames(30);  // held for 0.6 s
    EXPECT_EQ(RendererOf(east).material.color, skin.TileMaterialSelect.color);
    Frames(6);
    // Blue shows the fade best: it goes from 0.2 when selected to 1 when normal, while red is 1 in
    // both. A value strictly between means the fade is under way.
    const glm::vec4 fading = RendererOf(east).material.color;
    EXPECT_GT(fading.b, skin.TileMaterialSelect.color.b);
    EXPECT_LT(fading.b, 1.0f);
    west.Destroy(0);  // a tile leaving during the fade is left alone
    Frames(300);
    EXPECT_EQ(RendererOf(east).material.color, skin.TileMaterialNormal.color);
    EXPECT_EQ(engine::FrameLoop::Instance().WaitingTasks(), 0u);
}

TEST_F(TilePoolTest, TheDeskTakesTheMaterialOfTheSeasonLevel) {
    struct Case {
        std::optional<int32_t> level;
        float red;  // the desk colour's red after start
    } cases[] = {{4, 0.3f}, {3, 0.2f}, {2, 0.9f}, {1, 0.9f}, {std::nullopt, 0.9f}};
    for (const auto& c : cases) {
        if (c.level) {
            Season season;
            season.level = *c.level;
            Transfer::instance().SetData(TransData{{TransKey::SEASONINFO, season}});
        } else {
            // Transfer is one shared instance, so without this the season of the case before would
            // still be there.
            Transfer::instance().SetData(std::nullopt);
        }
        auto& desk = scene().Root().CreateChild("Desk");
        auto& renderer = desk.AddComponent<engine::Renderer>("Desk");
        renderer.material.color.r = 0.9f;
        auto& skin = desk.AddComponent<DeskSkin>();
        skin.DeskSkins = {&renderer};
        skin.DeskSMaterial1.color.r = 0.1f;
        skin.DeskSMaterial2.color.r = 0.2f;
        skin.DeskSMaterial3.color.r = 0.3f;
        // The skin picks its material when it starts, in this frame, so its fields have to be
        // filled before.
        Frames(1);
        EXPECT_FLOAT_EQ(renderer.material.color.r, c.red) << c.level.value_or(-1);
        desk.Destroy(0);
        Frames(1);
    }
}

// A camera one metre in front of the origin looking at it, and hand tiles around the origin.
class TileTouchTest : public test::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        auto& eye = scene().Root().CreateChild("Camera");
        eye.SetPosition({0, 0, 1});
        camera = &eye.AddComponent<engine::Camera>();
        camera->main = true;
        touch = &scene().Root().CreateChild("Touch").AddComponent<CameraRayTouch>();
        touch->camera = camera;
        hand = &Anchor("Hand");
        raised = &Anchor("Raised");
        raised->SetPosition({0, 0.01f, 0});
        service->GameStartDone();
    }
    // Makes a tile that a tap can select. The script gets both anchors because selecting takes its
    // height from raised (y 0.01) and deselecting from hand (y 0), and it is made active because a
    // tap on an inactive tile is ignored.
    MajBlockScript& HandTile(int32_t index, int32_t id, float x) {
        engine::Node& model = TilePool::Instantiate(Block(index, id), {x, 0, 0}, {}, *hand);
        auto& script = model.AddComponent<MajBlockScript>(index, id, *raised, *hand);
        script.Active(true);
        return script;
    }
    // Projects the world point to the screen so that the camera ray goes back through it. Press
    // and release each get a frame of their own, so that the input is seen in both states.
    void Tap(glm::vec3 world) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        loop.Input().PressPointer({screen.x, screen.y});
        Frames(1);
        loop.Input().ReleasePointer({screen.x, screen.y});
        Frames(1);
    }

    engine::Camera* camera = nullptr;
    CameraRayTouch* touch = nullptr;
    engine::Node* hand = nullptr;
    engine::Node* raised = nullptr;
};

TEST_F(TileTouchTest, ATapSelectsAnActiveTileIgnoresAnInactiveOneAndATapOnNothingDropsTheSelection) {
    MajBlockScript& left = HandTile(1, Dots3, -0.03f);
    MajBlockScript& right = HandTile(2, Dots3 + 1, 0.03f);
    Tap({-0.03f, 0, 0});
    EXPECT_EQ(service->selectedItem(), &left);
    EXPECT_TRUE(left.isSelected);
    ASSERT_TRUE(touch->hit);
    EXPECT_EQ(touch->hit->node.Get(), &left.GetNode());

    // A tap on an inactive tile still lands on a tile, so unlike a tap on empty space it keeps the
    // earlier selection.
    right.Active(false);
    Tap({0.03f, 0, 0});
    EXPECT_EQ(service->selectedItem(), &left);
    EXPECT_FALSE(right.isSelected);

    Tap({0.5f, 0.3f, 0});
    EXPECT_EQ(service->selectedItem(), nullptr);
    EXPECT_FALSE(left.isSelected);
    EXPECT_FALSE(touch->hit);
}

TEST_F(TileTouchTest, SelectingRaisesATileToTheSelectHeightWithoutMovingItAcross) {
    MajBlockScript& tile = HandTile(1, Dots3, -0.03f);
    // The start height of 0.002 belongs to neither anchor: selecting sets y to 0.01 and
    // deselecting sets it to 0, not back to 0.002, while x and z stay.
    tile.GetNode().SetPosition({-0.03f, 0.002f, 0.004f});
    tile.OnSelectChange(true);
    EXPECT_PRED2(test::Near, tile.GetNode().Position(), glm::vec3(-0.03f, 0.01f, 0.004f));
    tile.OnSelectChange(false);
    EXPECT_PRED2(test::Near, tile.GetNode().Position(), glm::vec3(-0.03f, 0, 0.004f));
    EXPECT_EQ(tile.ToString(), "MajBlockScript(" + MajExtensions::ToMajName(Dots3) + ", index=1, MajId=35)");
}

TEST_F(TileTouchTest, APressedTileIsRaisedUntilThePointerLetsGo) {
    // CameraRayTouch could react to the same press, so it is switched off to leave the selection
    // to PressDispatcher and TouchMouseDown.
    touch->SetEnabled(false);
    camera->GetNode().AddComponent<engine::PressDispatcher>();
    MajBlockScript& tile = HandTile(1, Dots3, 0);
    tile.GetNode().AddComponent<TouchMouseDown>();
    // Shows the same face as the pressed tile, so a press that selected by id instead of by node
    // would raise this one too.
    MajBlockScript& other = HandTile(2, Dots3, 0.1f);
    other.GetNode().AddComponent<TouchMouseDown>();
    Frames(1);
    const glm::vec3 screen = camera->WorldToScreenPoint({0, 0, 0});
    loop.Input().PressPointer({screen.x, screen.y});
    Frames(3);
    EXPECT_TRUE(tile.isSelected);
    EXPECT_FALSE(other.isSelected);
    loop.Input().ReleasePointer({screen.x, screen.y});
    Frames(1);
    EXPECT_FALSE(tile.isSelected);
    EXPECT_EQ(other.GetNode().Position().y, 0.0f);
}

}  // namespace
}  // namespace scmj
