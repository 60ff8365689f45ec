#include "util/Extensions.h"
#include "util/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj {
namespace {

TEST(DisplayNumberTest, ToDisplayStringPicksTheTierAndDropsTheRemainder) {
    struct Case {
        std::string number;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"0", "0"},
        {"007", "007"},  // tier 0 keeps the digits as given
        {"99999", "99999"},
        {"100000", "10万"},
        {"123456", "12万"},
        {"999999999", "99999万"},
        {"1000000000", "10亿"},
        {"9999999999999", "99999亿"},
        {"10000000000000", "10兆"},
        {"1" + std::string(21, '0'), "10万京"},
        {"1" + std::string(25, '0'), "10万垓"},
        {std::string(29, '9'), "99999万垓"},
        {"1" + std::string(29, '0'), "10穰"},
        {"1" + std::string(40, '0'), "1000000000000穰"},
        {"-5", "-5"},
        {"-123456", "-12万"},
        {"-2500000", "-250万"},
    };
    for (const Case& c : cases) EXPECT_EQ(Extensions::ToDisplayString(c.number, 2), c.shown) << c.number;
}

TEST(DisplayNumberTest, ToDisplayStringRefusesTextThatIsNotAWholeAmount) {
    for (const std::string bad : {"", "-", "1.5", "12a", " 12", "+3", "--4"})
        EXPECT_THROW(Extensions::ToDisplayString(bad, 2), std::invalid_argument) << '"' << bad << '"';
}

TEST(DisplayNumberTest, ToDisplayStringABWritesPositivesPlainAndNegativesInGlyphCodes) {
    EXPECT_EQ(Extensions::ToDisplayStringAB(""), "");
    EXPECT_EQ(Extensions::ToDisplayStringAB("12万"), "+12万");
    EXPECT_EQ(Extensions::ToDisplayStringAB("1.5万"), "+1点5万");
    EXPECT_EQ(Extensions::ToDisplayStringAB("-12万"), "-bck");
    EXPECT_EQ(Extensions::ToDisplayStringAB("-25万"), "-cfk");
    EXPECT_EQ(Extensions::ToDisplayStringAB("-1234567890"), "-bcdefghija");
    EXPECT_EQ(Extensions::ToDisplayStringAB("-10万京"), "-bakn");
    EXPECT_EQ(Extensions::ToDisplayStringAB("-3.5亿"), "-d~fl");
    EXPECT_EQ(Extensions::ToDisplayStringAB(Extensions::ToDisplayString("-" + std::string(30, '9'), 2)), "-jjq");
    EXPECT_THROW(Extensions::ToDisplayStringAB("-12元"), std::out_of_range);
}

TEST(DisplayNumberTest, CurrencyShowsOneRoundedDecimalWithGroupingAndAUnit) {
    struct Case {
        double num;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {2500, "2500"},
        {9999, "9999"},
        {0.5, "0.5"},
        {-1e20, "-100000000000000000000"},
        {-123456, "-123456"},
        {10000, "1.0万"},
        {12345, "1.2万"},
        {12500, "1.3万"},  // halves round away from zero
        {12449.99, "1.2万"},
        {12345678, "1,234.6万"},
        {99999999, "10,000.0万"},
        {3.5e8, "3.5亿"},
        {1e12, "1.0兆"},
        {9.99e15, "9,990.0兆"},
        {1e16, ""},
        {1e30, ""},
        {std::nan(""), ""},
        {INFINITY, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormatter::Currency(c.num), c.shown) << c.num;
}

}  // namespace
}  // namespace scmj
