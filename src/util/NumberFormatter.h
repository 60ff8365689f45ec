#pragma once
#include <string>

namespace scmj {

class NumberFormatter {
public:
    // An amount with a magnitude unit and one decimal, digits grouped by thousands: 12345 →
    // "1.2万", 3.5e8 → "3.5亿". Below 10^4 the plain decimal form (2500 → "2500", never an
    // exponent); from 10^16 up, and for a value that is not a number or infinite, the empty string.
    static std::string Currency(double num);
};

}  // namespace scmj
