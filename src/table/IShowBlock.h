#pragma once
// A synchronous part that can turn its seat's concealed tiles face up or down.
namespace scmj {

class IShowBlock {
public:
    virtual ~IShowBlock() = default;
    virtual void ShowBlock(bool show) = 0;
};

}  // namespace scmj
