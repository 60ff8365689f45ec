/*
 * Stores entries in a local Transfer and reads them back, checking that a lookup needs both the
 * stored key and the stored type, and that absent or empty data counts as no data.
 */
#include "session/Transfer.h"

#include <gtest/gtest.h>

#include "session/TransKey.h"

namespace scmj {
namespace {

TEST(TransferTest, EntriesAreReadBackOnlyAsTheKindTheyWereStoredAs) {
    Transfer transfer;
    transfer.SetData(TransData{{TransKey::SEASON, std::string("s1")}, {TransKey::SEAT, MajTablePosition::West}});
    ASSERT_TRUE(transfer.HasData());
    // An ASSERT, because the next line dereferences this pointer and must not run on null.
    ASSERT_NE(transfer.Get<std::string>(TransKey::SEASON), nullptr);
    EXPECT_EQ(*transfer.Get<std::string>(TransKey::SEASON), "s1");
    EXPECT_EQ(*transfer.Get<MajTablePosition>(TransKey::SEAT), MajTablePosition::West);
    // SEASON holds a string, so asking for a position yields null, not a converted value.
    EXPECT_EQ(transfer.Get<MajTablePosition>(TransKey::SEASON), nullptr);
    EXPECT_EQ(transfer.Get<std::string>(TransKey::GAMEID), nullptr);
}

TEST(TransferTest, SettingAbsentOrEmptyDataLeavesNothingToHandOver) {
    Transfer transfer;
    transfer.SetData(TransData{{TransKey::PLAYID, std::string("p")}});
    transfer.SetData(std::nullopt);
    EXPECT_FALSE(transfer.HasData());
    EXPECT_EQ(transfer.Get<std::string>(TransKey::PLAYID), nullptr);
    transfer.SetData(TransData{});
    EXPECT_FALSE(transfer.HasData());
}

}  // namespace
}  // namespace scmj
