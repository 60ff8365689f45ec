#include <gtest/gtest.h>

#include "server/GameQuestions.h"

namespace scmj::server {
namespace {

TEST(GameQuestionsTest, QuestionsAndAnswersKeepEveryFieldAndRefuseBytesThatAreNotWhole) {
    for (const GameQuestion& question : {GameQuestion{BankruptcyQuestion{17}}, GameQuestion{ReviveQuestion{-3}}}) {
        const auto bytes = Encode(question);
        auto decoded = DecodeQuestion(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->index(), question.index());
        std::visit([&](const auto& asked) { EXPECT_EQ(asked.turn, std::visit([](const auto& q) { return q.turn; }, question)); },
                   *decoded);
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(DecodeQuestion(std::span(bytes).first(size))) << size;
        auto longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(DecodeQuestion(longer));
    }

    const BankruptcyAnswer owing{BankruptcyAnswer::Need{2, 9'000'000'000, 41}};
    auto need = DecodeBankruptcyAnswer(Encode(owing));
    ASSERT_TRUE(need && need->need);
    EXPECT_EQ(need->need->prop, 2);
    EXPECT_EQ(need->need->owed, 9'000'000'000);
    EXPECT_EQ(need->need->turn, 41);
    auto none = DecodeBankruptcyAnswer(Encode(BankruptcyAnswer{}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->need);
    auto revive = DecodeReviveAnswer(Encode(ReviveAnswer{10503}));
    ASSERT_TRUE(revive);
    EXPECT_EQ(revive->code, 10503);

    // An answer is read only as what it is.
    EXPECT_FALSE(DecodeReviveAnswer(Encode(owing)));
    EXPECT_FALSE(DecodeBankruptcyAnswer(Encode(ReviveAnswer{0})));
    EXPECT_FALSE(DecodeQuestion(Encode(ReviveAnswer{0})));
    auto cut = Encode(owing);
    cut.pop_back();
    EXPECT_FALSE(DecodeBankruptcyAnswer(cut));
}

}  // namespace
}  // namespace scmj::server
