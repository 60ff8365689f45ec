#pragma once
// A broken contract of the game model (bad tile number, unknown set name, a seat without a next).
// Thrown with the message the callers log and tests compare.
#include <stdexcept>
#include <string>

namespace scmj {

class MajError : public std::runtime_error {
public:
    explicit MajError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace scmj
