#pragma once
// Whether a seat's hand is laid open already: the table renderer lays open only what is not.
namespace scmj {

class IBlockShowed {
public:
    virtual ~IBlockShowed() = default;
    virtual bool isBlockShowed() const = 0;
};

}  // namespace scmj
