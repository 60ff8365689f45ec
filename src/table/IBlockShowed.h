#pragma once
// What the table renderer asks of particular parts beyond their contract: whether an opponent's
// hand is laid open already, and the two callbacks of a discard pool.
#include <functional>

namespace engine {
class Node;
}

namespace scmj {

class IBlockShowed {
public:
    virtual ~IBlockShowed() = default;
    virtual bool isBlockShowed() const = 0;
};

class IDiscardCallbacks {
public:
    virtual ~IDiscardCallbacks() = default;
    // `added` gets the model of a tile that landed in the pool; `removed` runs when one left it.
    virtual void SetCallbacks(std::function<void(engine::Node&)> added, std::function<void()> removed) = 0;
};

}  // namespace scmj
