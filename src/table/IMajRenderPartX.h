#pragma once
// The asynchronous contract of a render part (hands, discard pools, meld and win rows): the
// operations ending in Async return a task that ends when the part's animation has finished. A
// refused operation returns a task that ends with RenderNotSupported; removing a tile the part
// does not hold changes nothing. Reset, Clear and Set never animate.
#include "engine/Task.h"
#include "model/MajBlock.h"
#include "table/RenderNotSupported.h"

#include <string>
#include <vector>

namespace scmj {

class IMajRenderPartX {
public:
    virtual ~IMajRenderPartX() = default;

    // The class name, for refusals and log lines.
    virtual std::string PartName() const = 0;

    virtual void Reset() = 0;
    virtual void Clear() = 0;
    virtual void Set(const std::vector<MajBlock>& items) = 0;
    // Turns the seat's concealed tiles face up (true) or face down again.
    virtual engine::Task<void> ShowBlockAsync(bool show) = 0;
    virtual engine::Task<void> InitialAsync(std::vector<MajBlock> items) = 0;
    virtual engine::Task<void> AddAsync(MajBlock item) = 0;
    virtual engine::Task<void> AddsAsync(std::vector<MajBlock> items) = 0;
    virtual engine::Task<void> RemoveAsync(MajBlock item) = 0;
    virtual engine::Task<void> RemovesAsync(std::vector<MajBlock> items) = 0;

protected:
    // What a refused asynchronous operation returns: a task already ended with the refusal.
    engine::Task<void> Refuse(std::string operation) const {
        throw RenderNotSupported(PartName(), operation);
        co_return;
    }
};

}  // namespace scmj
