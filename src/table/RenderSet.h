#pragma once
// A seat set of synchronous parts that is itself a part: every operation goes to the four
// members in list order (view seat, next, opposite, previous); an error of one member stops the
// forwarding and reaches the caller.
#include "table/ESWNSet.h"
#include "table/IMajRenderPart.h"

namespace scmj {

template <typename T>
class RenderSet : public ESWNSet<T*>, public IMajRenderPart {
    static_assert(std::is_base_of_v<IMajRenderPart, T>, "a RenderSet holds IMajRenderPart members");

public:
    RenderSet(std::vector<T*> renders, MajTablePosition pos) : ESWNSet<T*>(std::move(renders), pos) {}

    std::string PartName() const override { return "RenderSet"; }
    void Reset() override { Each([](T& part) { part.Reset(); }); }
    void Clear() override { Each([](T& part) { part.Clear(); }); }
    void Set(const std::vector<MajBlock>& items) override { Each([&](T& part) { part.Set(items); }); }
    void Initial(const std::vector<MajBlock>& items) override { Each([&](T& part) { part.Initial(items); }); }
    void Add(const MajBlock& item) override { Each([&](T& part) { part.Add(item); }); }
    void Adds(const std::vector<MajBlock>& items) override { Each([&](T& part) { part.Adds(items); }); }
    void Remove(const MajBlock& item) override { Each([&](T& part) { part.Remove(item); }); }
    void Removes(const std::vector<MajBlock>& items) override { Each([&](T& part) { part.Removes(items); }); }

private:
    template <typename Operation>
    void Each(Operation&& operation) {
        for (T* part : this->list) operation(*part);
    }
};

}  // namespace scmj
