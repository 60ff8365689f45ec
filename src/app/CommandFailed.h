#pragma once
// Thrown by a subcommand for bad input: main prints "scmj: " and the message on one line of
// standard error and exits with status 1. Usage errors are CLI11's and exit with status 2.
#include <stdexcept>
#include <string>

namespace scmj::app {

class CommandFailed : public std::runtime_error {
public:
    explicit CommandFailed(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace scmj::app
