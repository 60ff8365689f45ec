#include "util/NumberFormatter.h"

#include <gmpxx.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace scmj {
namespace {

std::string PlainDecimal(double num) {
    // The shortest digits that read back as the same double, in fixed notation.
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, num, std::chars_format::fixed);
    if (error != std::errc()) return {};
    return std::string(buffer, end);
}

std::string GroupThousands(const std::string& digits) {
    std::string grouped;
    const std::size_t length = digits.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string NumberFormatter::Currency(double num) {
    if (!std::isfinite(num)) return {};
    if (num < 1e4) return PlainDecimal(num);
    if (num >= 1e16) return {};
    const char* unit = "兆";
    double divisor = 1e12;
    if (num < 1e8) {
        unit = "万";
        divisor = 1e4;
    } else if (num < 1e12) {
        unit = "亿";
        divisor = 1e8;
    }
    // Rounded to the nearest tenth of the exact quotient, halves away from zero.
    const mpq_class quotient(num / divisor);
    const mpq_class scaled = quotient * 10 + mpq_class(1, 2);
    mpz_class tenths;
    mpz_fdiv_q(tenths.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    const mpz_class whole = tenths / 10;
    const mpz_class tenth = tenths % 10;
    return GroupThousands(whole.get_str()) + "." + tenth.get_str() + unit;
}

}  // namespace scmj
