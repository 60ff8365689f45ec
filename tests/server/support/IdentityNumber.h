#pragma once
// Resident identity numbers for tests of the real-name check.
#include <string>

namespace scmj::testing {

// The 17 given digits followed by their correct check character.
inline std::string WithCheckDigit(const std::string& first17) {
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (first17[i] - '0') * weights[i];
    return first17 + "10X98765432"[sum % 11];
}

}  // namespace scmj::testing
