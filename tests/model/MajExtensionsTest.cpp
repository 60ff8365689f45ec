/*
 * Pins the arithmetic and wording around tile ids: splitting an id into set and number, its
 * display name and voice stem, the seat order round the table, and the making of ids and tiles
 * from a set, a number or a name. An id holds its set in the high hex digit and its number in the
 * low one. The id conversions are static, while a builder object carries the index for its next
 * tile. Many failures are compared by message, so the wording of those errors is fixed here too.
 */
#include <gtest/gtest.h>

#include "model/MajBlockBuilder.h"
#include "model/MajError.h"
#include "model/MajExtensions.h"

using namespace scmj;

namespace {

// Turns the outcome of a call into text, so one comparison covers both the throw and its message.
// Something thrown that is no std::exception passes through to the caller.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace

TEST(MajExtensions, SplitsIdsIntoSetAndNumberAndNamesThem) {
    struct Case {
        int32_t id;
        MajSet set;
        int32_t number;
        const char* name;
    };
    // The last case has 6 as its high digit, one past the last set. It still splits without an
    // error, and its name takes the fallback symbol before the number 1.
    for (const Case& c : {Case{0x23, MajSet::Dots, 3, "筒3"}, Case{0x01, MajSet::Characters, 1, "万1"},
                          Case{0x19, MajSet::Bamboo, 9, "条9"}, Case{0x58, MajSet::Flowers, 8, "花8"},
                          Case{0x61, static_cast<MajSet>(6), 1, "未知1"}}) {
        EXPECT_EQ(MajExtensions::ToMajSet(c.id), c.set) << c.id;
        EXPECT_EQ(MajExtensions::ToMajNumber(c.id), c.number) << c.id;
        EXPECT_EQ(MajExtensions::ToMajName(c.id), c.name) << c.id;
    }
    EXPECT_EQ(MajExtensions::ToSymbol(static_cast<MajSet>(6)), "未知");
    EXPECT_EQ(MajExtensions::ToSymbol(MajSet::Dragons), "元");
}

TEST(MajExtensions, GivesVoiceStemsBySet) {
    // Suit tiles give the number and a letter, so 0x19 becomes 9t, while high digits 3 and 4
    // select a whole word. High digits 5 and 7 give an empty stem, not an error.
    const std::pair<int32_t, const char*> cases[] = {{0x31, "dong"}, {0x34, "bei"},  {0x43, "baiban"},
                                                     {0x41, "hongzhong"}, {0x19, "9t"}, {0x07, "7w"},
                                                     {0x25, "5b"},   {0x51, ""},    {0x71, ""}};
    for (const auto& [id, stem] : cases) EXPECT_EQ(MajExtensions::ToAudioName(id), stem) << id;
    // A number past the end of a word list throws: 0x34 is the last wind and 0x43 the last dragon.
    EXPECT_THROW(MajExtensions::ToAudioName(0x35), std::out_of_range);
    EXPECT_THROW(MajExtensions::ToAudioName(0x44), std::out_of_range);
}

TEST(MajExtensions, NextGoesRoundTheTableAndCenterHasNone) {
    EXPECT_EQ(MajExtensions::Next(MajTablePosition::East), MajTablePosition::South);
    EXPECT_EQ(MajExtensions::Next(MajTablePosition::West), MajTablePosition::North);
    EXPECT_EQ(MajExtensions::Next(MajTablePosition::North), MajTablePosition::East);
    EXPECT_EQ(ErrorOf([] { MajExtensions::Next(MajTablePosition::Center); }), "MajTablePosition has No Next");
    // 5 is refused like Center instead of being wrapped back into the circle.
    EXPECT_EQ(ErrorOf([] { MajExtensions::Next(static_cast<MajTablePosition>(5)); }),
              "MajTablePosition has No Next");
}

TEST(MajExtensions, ListStringJoinsTextFormsAndWritesNullForAbsent) {
    MajBlockBuilder builder;
    std::vector<std::optional<MajBlock>> list{builder.NewMajBlockById(0x23), std::nullopt};
    EXPECT_EQ(MajExtensions::ToListString(list),
              "MajBlock(筒3, index=0, lastOwner=Center, owner=Center, state=Init, turn=0, mirror=False), null");
    EXPECT_EQ(MajExtensions::ToListString(std::vector<MajBlock>{}), "");
}

TEST(MajBlockBuilder, ChecksNumbersAgainstTheSetRange) {
    // The id is set * 16 + number: Flowers is 5, so 5 * 16 + 8 = 88.
    EXPECT_EQ(MajBlockBuilder::MajSetAndNumberToMajId(MajSet::Flowers, 8), 88);
    EXPECT_EQ(MajBlockBuilder::MajSetAndNumberToMajId(MajSet::Dots, 3), 0x23);
    EXPECT_EQ(ErrorOf([] { MajBlockBuilder::MajSetAndNumberToMajId(MajSet::Characters, 0); }),
              "Number 0 isn't in Set of Characters");
    EXPECT_EQ(ErrorOf([] { MajBlockBuilder::MajSetAndNumberToMajId(MajSet::Characters, 10); }),
              "Number 10 isn't in Set of Characters");
    EXPECT_EQ(ErrorOf([] { MajBlockBuilder::MajSetAndNumberToMajId(MajSet::Dragons, 4); }),
              "Number 4 isn't in Set of Dragons");
}

TEST(MajBlockBuilder, RefusesSetValuesOutsideTheSixSets) {
    // 0x7FFFFFFF * 16 would overflow; no set value outside 0-5 makes a tile id.
    for (const int32_t value : {6, 7, 15, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(ErrorOf([&] { MajBlockBuilder::MajSetAndNumberToMajId(static_cast<MajSet>(value), 1); }),
                  "Set " + std::to_string(value) + " isn't a MajSet")
            << value;
    }
    MajBlockBuilder builder;
    // The refused call must leave the index at 0, so that no number is used up.
    EXPECT_THROW(builder.NewMajBlock(static_cast<MajSet>(INT32_MAX), 20), MajError);
    EXPECT_EQ(builder.index, 0);
}

TEST(MajBlockBuilder, ParsesTileNames) {
    EXPECT_EQ(MajBlockBuilder::MajNameToMajId("Bamboo_9"), 25);
    EXPECT_EQ(MajBlockBuilder::MajNameToMajId("Flowers_1"), 81);
    // Leading and doubled underscores do not shift the parts: Dots and 3 are still found.
    EXPECT_EQ(MajBlockBuilder::MajNameToMajId("_Dots__3"), 0x23);
    EXPECT_EQ(ErrorOf([] { MajBlockBuilder::MajNameToMajId("bamboo_9"); }), "Can't convert str:bamboo to MajSet");
    EXPECT_EQ(ErrorOf([] { MajBlockBuilder::MajNameToMajId("Winds_5"); }), "Number 5 isn't in Set of Winds");
    // Without a number the name fails before its set is looked at.
    for (const char* name : {"Bamboo", "bamboo", "Bamboo_x", "_"}) {
        const std::string message = ErrorOf([name] { MajBlockBuilder::MajNameToMajId(name); });
        EXPECT_NE(message, "no error") << name;
        // The error for an unknown set contains "MajSet", so its absence shows that the number
        // failed first, even for "bamboo", which is a wrong set name as well.
        EXPECT_EQ(message.find("MajSet"), std::string::npos) << name << ": " << message;
    }
}

TEST(MajBlockBuilder, NumbersTilesInTheOrderTheyAreMadeAndKeepsIndexOnFailure) {
    MajBlockBuilder builder;
    EXPECT_EQ(builder.NewMajBlockById(0x41).index, 0);
    EXPECT_EQ(builder.NewMajBlock(MajSet::Bamboo, 2).index, 1);
    EXPECT_THROW(builder.NewMajBlock(MajSet::Bamboo, 12), MajError);
    // The failed call above used up no index, so this tile gets 2. An id passed in directly is
    // stored without a range check, as 999 shows.
    const MajBlock third = builder.NewMajBlockById(999);
    EXPECT_EQ(third.index, 2);
    EXPECT_EQ(third.id, 999);
    EXPECT_EQ(third.owner, MajTablePosition::Center);
    EXPECT_EQ(third.lastState, MajState::Init);
    EXPECT_FALSE(third.mirror);
}
