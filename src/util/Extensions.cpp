/*
 * Shortens whole amounts to at most a few digits and a Chinese unit, and rewrites such text for a
 * bitmap font. The second step works on the first one's output, so each character of a unit that
 * can be produced needs an entry in the glyph table.
 */
#include "util/Extensions.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <map>

namespace scmj {
namespace {

// The magnitude unit of tier k is worth 10^(4k); tiers above 7 are never produced.
constexpr std::array<std::string_view, 13> _DisplayStringExtensions = {
    "", "万", "亿", "兆", "万兆", "万京", "万垓", "穰", "沟", "涧", "正", "载", "极"};

const std::map<std::string_view, std::string_view>& GlyphCodes() {
    static const std::map<std::string_view, std::string_view> _dictAB = {
        {"+", "+"}, {"-", "-"}, {".", "~"}, {"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"},
        {"4", "e"}, {"5", "f"}, {"6", "g"}, {"7", "h"}, {"8", "i"}, {"9", "j"}, {"万", "k"},
        {"亿", "l"}, {"兆", "m"}, {"京", "n"}, {"垓", "o"}, {"秭", "p"}, {"穰", "q"}, {"沟", "r"},
        {"涧", "s"}, {"正", "t"}, {"载", "u"}, {"极", "v"}};
    return _dictAB;
}

// Length in bytes of the UTF-8 character starting with `lead`.
std::size_t CharacterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

// Picks the first tier whose limit exceeds the amount: 123456789 is below 10^9, so tier 1 gives
// 12345万, while 1234567890 falls to tier 2 and gives 12亿.
std::string Extensions::ToDisplayString(std::string_view number, int decimalPartMaxLength) {
    (void)decimalPartMaxLength;  // whole amounts have no decimal part to cut
    const bool negative = !number.empty() && number.front() == '-';
    const std::string_view digits = negative ? number.substr(1) : number;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument("an amount must be whole decimal digits after an optional \"-\", not \"" +
                                    std::string(number) + "\"");
    // The explicit base 10 keeps leading zeros from being read as an octal prefix.
    const mpz_class amount(std::string(digits), 10);

    // Amounts of 10^29 and more pass every limit and keep this tier, so their digit count is not
    // bounded.
    std::size_t tier = 7;
    mpz_class limit;
    for (std::size_t k = 0; k < 7; ++k) {
        // Tier 0 ends at 99999, tier k at 10^(4k+5) − 1: every tier shows 10 to 99999 units.
        mpz_ui_pow_ui(limit.get_mpz_t(), 10, 4 * k + 5);
        if (amount < limit) {
            tier = k;
            break;
        }
    }
    std::string shown;
    if (tier == 0) {
        // The original digits are kept, leading zeros included, whereas higher tiers print the
        // computed quotient.
        shown = std::string(digits);
    } else {
        mpz_class unit;
        mpz_ui_pow_ui(unit.get_mpz_t(), 10, 4 * tier);
        const mpz_class units = amount / unit;
        shown = units.get_str();
    }
    return (negative ? "-" : "") + shown + std::string(_DisplayStringExtensions[tier]);
}

std::string Extensions::ToDisplayStringAB(std::string_view DisplayString) {
    if (DisplayString.empty()) return {};
    if (DisplayString.front() != '-') {
        std::string result = "+";
        // Going byte by byte is sound because in UTF-8 the byte of "." does not occur inside a
        // longer character.
        for (char c : DisplayString) {
            if (c == '.')
                result += "点";
            else
                result += c;
        }
        return result;
    }
    std::string result = "-";
    const auto& codes = GlyphCodes();
    // Unit characters are looked up singly, so -12万兆 becomes "-bckm".
    for (std::size_t i = 1; i < DisplayString.size();) {
        // The cap keeps a character cut off at the end of the text from moving the index past it.
        const std::size_t length = std::min(CharacterLength(static_cast<unsigned char>(DisplayString[i])),
                                            DisplayString.size() - i);
        const std::string_view character = DisplayString.substr(i, length);
        const auto found = codes.find(character);
        if (found == codes.end())
            throw std::out_of_range("no bitmap-font glyph for \"" + std::string(character) + "\"");
        result += found->second;
        i += length;
    }
    return result;
}

}  // namespace scmj
