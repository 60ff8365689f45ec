#pragma once
// The error of a render part asked for an operation of its contract that it does not offer:
// "RenderWallScript Not Support [Add]". The orchestrator never calls a refused operation, so
// seeing one is a broken contract.
#include <stdexcept>
#include <string>

namespace scmj {

class RenderNotSupported : public std::runtime_error {
public:
    RenderNotSupported(const std::string& partClass, const std::string& operation)
        : std::runtime_error(partClass + " Not Support [" + operation + "]") {}
};

}  // namespace scmj
