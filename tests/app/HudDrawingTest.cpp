// The in-game interface drawn over the game table, both following the same snapshots: the
// operation row with its key tabs while a discard is claimable, and the settlement page at the
// game's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <glm/geometric.hpp>

#include "DrawnFrame.h"
#include "GoldenImage.h"
#include "OffscreenGl.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "model/MajExtensions.h"
#include "support/HudFixture.h"
#include "table/DeskSkin.h"
#include "table/LackingMark.h"
#include "table/MajTileScript.h"
#include "table/TilePool.h"

namespace scmj::app {
namespace {

using P = MajTablePosition;
using test::Option;
using test::Tile;

class HudDrawingTest : public test::HudFixture {
protected:
    // The base fixture is set up first, since the table is added to what it has prepared.
    void SetUp() override {
        HudFixture::SetUp();
        AddTable();
    }

    // The table at rest with the interface over it, compared with the golden image `name`; with
    // SCMJ_DOCS_DIR set, also drawn at 1280 × 720 into that folder as `docs`.png.
    void ExpectPicture(const std::string& name, const std::string& docs = {}) {
        // This assertion and the skip below leave only this helper, not the calling test, so
        // whatever a test does after ExpectPicture still runs.
        ASSERT_TRUE(TableAtRest()) << "the table did not come to rest";
        std::string why;
        Window* window = testing::OffscreenGl::Get(why);
        if (window == nullptr) GTEST_SKIP() << "no OpenGL here, even offscreen: " << why;
        engine::Node* roots[] = {&scene().Root()};
        // Sets the window's size, passes its size in pixels, which can differ from the size asked
        // for, to the interface, and draws twice. The first frame lets the interface take the new
        // size; only the second one's picture is returned.
        const auto drawAt = [&](glm::ivec2 size) {
            window->SetSize(size);
            const glm::ivec2 pixels = window->DrawableSize();
            engine::Screen::SetSize(pixels.x, pixels.y);
            testing::DrawFrame(*window, roots, true);  // the interface takes the size
            return testing::DrawFrame(*window, roots, true).picture;
        };
        // The size is put back at the end, so that a later user of this window does not inherit
        // the one drawn here.
        const glm::ivec2 before = window->Size();
        testing::ExpectMatchesGolden(drawAt({480, 270}), name);
        if (const char* folder = std::getenv("SCMJ_DOCS_DIR"); folder != nullptr && !docs.empty())
            WritePng(std::filesystem::path(folder) / (docs + ".png"), drawAt({1280, 720}));
        window->SetSize(before);
    }
};

TEST_F(HudDrawingTest, AClaimableDiscardShowsItsButtonsWithTheirKeysUnderAFlagAndLifted) {
    StartAndAnnounce(SeenByItsPlayer(Snapshot(1, P::South)));
    ASSERT_TRUE(TableAtRest());
    // East discards its tile 4 (a 5 of characters) and South may claim it.
    MajGame offered = SeenByItsPlayer(Snapshot(
        2, P::South,
        {Option(MajOperation::Pong, {Tile(4, 5)}), Option(MajOperation::Kong, {Tile(4, 5)}), Option(MajOperation::Pass)}));
    // A reference into the offered snapshot; the same block is copied into the later snapshot
    // below, so the discard stays where it was once the claim is passed.
    MajBlock& discard = (*offered.tableData->majBlocks)[4];
    discard.state = MajState::Discard;
    discard.id = 5;
    discard.lastOwner = P::East;
    discard.lastState = MajState::Hand;
    // The table gets the snapshot before the interface announces it, so the discard can settle and
    // its resting place be measured before the offer lifts it.
    UpdateGame(offered);
    ASSERT_TRUE(TableAtRest());
    engine::Node* tile = nullptr;
    for (const auto& handle : TilePool::Instance->ModelHolder)
        if (engine::Node* model = handle.Get(); model && model->GetComponent<MajTileScript>()->Data.index == 4) tile = model;
    // Stops the test if no model carries index 4, since the lines below use the pointer.
    ASSERT_NE(tile, nullptr);
    // A copy, not a reference: it must keep the resting place while the tile moves.
    const glm::vec3 rest = tile->Position();
    ASSERT_TRUE(render->TargetFlag->ActiveSelf()) << "the latest discard has its flag";
    // The flag stands straight above the tile: the same x and z to within 1e-4, and a greater y.
    EXPECT_NEAR(render->TargetFlag->Position().x, rest.x, 1e-4);
    EXPECT_NEAR(render->TargetFlag->Position().z, rest.z, 1e-4);
    EXPECT_GT(render->TargetFlag->Position().y, rest.y);

    Announce(offered);
    // The whole set is compared, so a button for an operation that was not offered fails as well
    // as a missing one.
    ASSERT_EQ(ShownButtons(), (std::set<std::string>{"pong", "kong", "pass"}));
    EXPECT_GT(tile->Position().y, rest.y) << "the claimable tile is lifted";
    EXPECT_EQ(tile->GetComponentInChildren<engine::Renderer>(true)->material.color,
              TilePool::Instance->deskSkin->TileMaterialSelect.color);
    ExpectPicture("hud-options");

    // The lambda is called on the spot to build a third snapshot with the same discard but no
    // options; the missing offer is what has to bring the tile down.
    UpdateAndAnnounce(SeenByItsPlayer([&] {
        MajGame passed = Snapshot(3, P::South);
        (*passed.tableData->majBlocks)[4] = discard;
        return passed;
    }()));
    // Compared with the place measured before the lift, and before TableAtRest is called again.
    EXPECT_LT(glm::distance(tile->Position(), rest), 1e-5f) << "the tile rests again once the claim is passed";
    ASSERT_TRUE(TableAtRest());
}

TEST_F(HudDrawingTest, TheSettlementPageListsTheSeats) {
    StartAndAnnounce(SeenByItsPlayer(Snapshot(1, P::South)));
    // The settlement is handed straight to the presenter, with no snapshot of a finished game, so
    // the page is drawn over the table as it was dealt.
    ui.presenter->OnGameOver(FourSeatSettlement());
    ExpectPicture("hud-settlement", "settlement");
}

// Every seat in `state`, the ones in `lacking` having given up that suit.
MajGame WithSeats(MajGame game, MJSeatState::State state, std::map<P, MJSeatState::Lack> lacking = {}) {
    // emplace replaces any seats the snapshot had. The game was taken by value, so the caller's
    // own is left alone.
    auto& seats = game.tableData->seats.emplace();
    for (P seat : {P::East, P::South, P::West, P::North}) {
        MJSeatState seatState;
        seatState.seat = seat;
        seatState.state = state;
        // A seat missing from the map keeps the default of its lacking field, so a test need name
        // only the seats that have chosen.
        if (auto found = lacking.find(seat); found != lacking.end()) seatState.lacking = found->second;
        seats.push_back(seatState);
    }
    return game;
}

TEST_F(HudDrawingTest, AfterTheLackingChoiceEverySeatShowsItsSuitAndThePlayersTilesOfItAreMarked) {
    StartAndAnnounce(SeenByItsPlayer(Snapshot(1, P::South)));
    ASSERT_TRUE(TableAtRest());
    using L = MJSeatState::Lack;
    // Two seats give up the same suit and the other two differ, so a badge that showed the
    // player's suit for everyone would fail at A2 and A4.
    UpdateAndAnnounce(SeenByItsPlayer(WithSeats(Snapshot(2, P::South), MJSeatState::State::Normal,
                                                {{P::East, L::Character}, {P::South, L::Dot}, {P::West, L::Bamboo}, {P::North, L::Dot}})));
    ASSERT_TRUE(TableAtRest());
    // South is the player (A1); the seats after it go round to the right, across and to the left.
    const std::pair<const char*, const char*> badges[] = {
        {"A1", "ui://Game/img_lack_2"}, {"A2", "ui://Game/img_lack_1"}, {"A3", "ui://Game/img_lack_2"}, {"A4", "ui://Game/img_lack_0"}};
    // The picture's number follows the suit: A2 is West, which gave up Bamboo, number 1; A4 is
    // East with Character, number 0; South and North share Dot, number 2.
    for (const auto& [panel, url] : badges) {
        SCOPED_TRACE(panel);
        auto& badge = Find(std::string(panel) + "/lack");
        EXPECT_TRUE(badge.Visible());
        EXPECT_EQ(badge.As<engine::ui::Loader>()->Url(), url);
    }
    int marked = 0, plain = 0;
    for (const auto& handle : TilePool::Instance->ModelHolder) {
        engine::Node* model = handle.Get();
        const auto* tile = model ? model->GetComponent<MajTileScript>() : nullptr;
        // Only tiles in South's own hand count; pool handles without a model and the other seats'
        // tiles are passed over.
        if (!tile || tile->Data.owner != P::South || tile->Data.state != MajState::Hand) continue;
        const bool dots = MajExtensions::ToMajSet(tile->Data.id) == MajSet::Dots;
        const glm::vec4 color = model->GetComponentInChildren<engine::Renderer>(true)->material.color;
        // Checks both directions at once: a dot must have the tint and any other tile must not.
        EXPECT_EQ(color == LackingMark::Tint, dots) << tile->Data.ToString();
        ++(dots ? marked : plain);
    }
    // Without these two counts the loop would also pass on an empty hand, or on one that held only
    // dots or none.
    EXPECT_GT(marked, 0);
    EXPECT_GT(plain, 0);
    ExpectPicture("hud-lacking");
}

}  // namespace
}  // namespace scmj::app
