#include "util/Extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace scmj {
namespace {

std::vector<std::vector<int>> Collect(auto chunks) {
    std::vector<std::vector<int>> result;
    for (auto chunk : chunks) result.emplace_back(chunk.begin(), chunk.end());
    return result;
}

TEST(SplitTest, CutsIntoConsecutiveChunksWithAShorterLastOne) {
    std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Collect(Extensions::Split(seven, 3)), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    EXPECT_EQ(Collect(Extensions::Split(seven, 7)), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(Collect(Extensions::Split(seven, 10)), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6, 7}}));
    std::vector<int> none;
    EXPECT_TRUE(Collect(Extensions::Split(none, 3)).empty());
    EXPECT_THROW(Extensions::Split(seven, 0), std::invalid_argument);
}

TEST(SplitTest, ChunksAreMadeLazilyAsViewsOfTheArray) {
    std::vector<int> tiles = {1, 2, 3, 4, 5, 6, 7, 8};
    auto chunks = Extensions::Split(tiles, 4);
    tiles[5] = 60;  // seen by a chunk made after the change
    auto second = *std::next(chunks.begin());
    EXPECT_EQ(chunks.size(), 2u);
    EXPECT_THAT(std::vector<int>(second.begin(), second.end()), testing::ElementsAre(5, 60, 7, 8));
    EXPECT_EQ(second.data(), tiles.data() + 4);
}

}  // namespace
}  // namespace scmj
