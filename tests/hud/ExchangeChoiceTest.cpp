// Choosing the three tiles of the exchange: hand tiles toggled while Exchange options are offered,
// at most three and all of one offered choice, the "exchange" button once they equal an option,
// and a lone offered exchange still submitted by itself.
#include <gtest/gtest.h>

#include "support/HudFixture.h"

namespace scmj {
namespace {

using test::Option;
using test::Tile;

class ExchangeChoiceTest : public test::HudFixture {
protected:
    // Characters 1-4 (indices 1-4) and bamboo 1-3 (indices 5-7) in the player's hand.
    void SetUp() override {
        HudFixture::SetUp();
        for (int32_t index = 1; index <= 7; ++index)
            tiles.push_back(&AddTile(index, index <= 4 ? index : 16 + index - 4));
        // The table renderer's handler, as the table scene installs it.
        StartAndAnnounce(Snapshot(1, MajTablePosition::South));
    }
    MajOption Exchange(std::vector<int32_t> indices) {
        std::vector<MajBlock> blocks;
        for (int32_t index : indices) blocks.push_back(Tile(index, tiles[static_cast<size_t>(index - 1)]->MajId()));
        return Option(MajOperation::Exchange, blocks);
    }
    void Tap(int32_t index) { service->trySelect(*tiles[static_cast<size_t>(index - 1)]); }
    // Whether each tile is raised now (its last change), index 1 first.
    std::vector<bool> Raised() const {
        std::vector<bool> raised;
        for (const auto* tile : tiles) raised.push_back(!tile->changes.empty() && tile->changes.back());
        return raised;
    }
    std::vector<test::FakeTile*> tiles;
};

TEST_F(ExchangeChoiceTest, ThreeTilesOfAnOfferedChoiceShowTheButtonWhichSubmitsThatChoice) {
    const std::vector<MajOption> offered{Exchange({2, 3, 4}), Exchange({1, 2, 3}), Exchange({1, 2, 4}),
                                         Exchange({1, 3, 4}), Exchange({5, 6, 7})};
    UpdateAndAnnounce(Snapshot(2, MajTablePosition::South, offered));
    EXPECT_EQ(ShownButtons().count("exchange"), 0u);

    Tap(1);
    Tap(5);  // another suit than the first chosen tile: refused
    Tap(2);
    EXPECT_EQ(Raised(), (std::vector<bool>{true, true, false, false, false, false, false}));
    EXPECT_EQ(ShownButtons().count("exchange"), 0u);
    Tap(3);
    EXPECT_EQ(ShownButtons().count("exchange"), 1u);
    Tap(4);  // a fourth: refused
    EXPECT_EQ(Raised(), (std::vector<bool>{true, true, true, false, false, false, false}));

    // Taking one back hides the button until the three again equal an option.
    Tap(3);
    EXPECT_EQ(ShownButtons().count("exchange"), 0u);
    Tap(4);
    EXPECT_EQ(ShownButtons().count("exchange"), 1u);
    EXPECT_EQ(Raised(), (std::vector<bool>{true, true, false, true, false, false, false}));
    // A discard selection is not made while the exchange is offered.
    EXPECT_EQ(service->selectedItem(), nullptr);

    Press("exchange");
    ASSERT_TRUE(Pump([&] { return !Submitted().empty(); }));
    EXPECT_EQ(Submitted().back(), Exchange({1, 2, 4}));

    // The next snapshot offers no exchange: the chosen tiles go down and the button goes.
    UpdateAndAnnounce(Snapshot(3, MajTablePosition::South, {Option(MajOperation::Pass)}));
    EXPECT_EQ(Raised(), std::vector<bool>(7, false));
    EXPECT_EQ(ShownButtons().count("exchange"), 0u);
    EXPECT_TRUE(service->exchange.Chosen().empty());
}

// At a table of people the others' exchanges come as snapshots too, each repeating this
// player's options with its own turn: the choice stays, and the latest option goes back.
TEST_F(ExchangeChoiceTest, TheChoiceOutlivesSnapshotsThatRepeatTheOfferAndTheLatestOptionIsSubmitted) {
    auto offer = [&](int32_t turn) {
        std::vector<MajOption> offered{Exchange({1, 2, 3}), Exchange({1, 2, 4}), Exchange({5, 6, 7})};
        for (auto& option : offered) option.turn = turn;
        return offered;
    };
    UpdateAndAnnounce(Snapshot(2, MajTablePosition::South, offer(2)));
    Tap(1);
    Tap(2);
    UpdateAndAnnounce(Snapshot(3, MajTablePosition::South, offer(3)));
    EXPECT_EQ(Raised(), (std::vector<bool>{true, true, false, false, false, false, false}));
    Tap(4);
    EXPECT_EQ(ShownButtons().count("exchange"), 1u);
    UpdateAndAnnounce(Snapshot(4, MajTablePosition::South, offer(4)));
    EXPECT_EQ(ShownButtons().count("exchange"), 1u);
    Press("exchange");
    ASSERT_TRUE(Pump([&] { return !Submitted().empty(); }));
    EXPECT_EQ(Submitted().back(), offer(4)[1]);
}

TEST_F(ExchangeChoiceTest, ALoneOfferedExchangeIsStillSubmittedByItself) {
    UpdateAndAnnounce(Snapshot(2, MajTablePosition::South, {Exchange({5, 6, 7})}));
    ASSERT_TRUE(Pump([&] { return !Submitted().empty(); }));
    EXPECT_EQ(Submitted().back(), Exchange({5, 6, 7}));
}

// The first snapshot's time limit (the exchange's) starts on the turn timer only once the deal has
// been shown; the server allows for the deal on top of that limit.
class DealClockTest : public test::HudFixture {};

TEST_F(DealClockTest, TheExchangesClockStartsWhenTheDealHasBeenShown) {
    AddTable();
    render->uIRender = ui.presenter;
    MajGame first = SeenByItsPlayer(Snapshot(1, MajTablePosition::South));
    first.timeout = 15;
    StartGame(first);
    loop.Step(1.0f / 60);
    ASSERT_TRUE(FrameRate::IsAnimationRunning()) << "the deal did not start";
    float dealt = 0;
    while (FrameRate::IsAnimationRunning() && dealt < 30) {
        ASSERT_EQ(ui.timer->time(), 0) << "the clock runs during the deal, at " << dealt << " s";
        loop.Step(1.0f / 60);
        dealt += 1.0f / 60;
    }
    EXPECT_EQ(ui.timer->time(), 15);
    // The server's default allowance for the deal (ServerConfig::dealTime) covers it.
    EXPECT_LE(dealt, 3.0f);
}

}  // namespace
}  // namespace scmj
