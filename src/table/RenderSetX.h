#pragma once
// A seat set of asynchronous parts that is itself a part: Reset, Clear and Set go to the four
// members in list order; an asynchronous operation starts on all four without waiting in between
// and ends when all four have ended, with the first member's error if any failed.
#include "engine/WhenAll.h"
#include "table/ESWNSet.h"
#include "table/IMajRenderPartX.h"

namespace scmj {

template <typename T>
class RenderSetX : public ESWNSet<T*>, public IMajRenderPartX {
    static_assert(std::is_base_of_v<IMajRenderPartX, T>, "a RenderSetX holds IMajRenderPartX members");

public:
    RenderSetX(std::vector<T*> renders, MajTablePosition pos) : ESWNSet<T*>(std::move(renders), pos) {}

    std::string PartName() const override { return "RenderSetX"; }
    void Reset() override {
        for (T* part : this->list) part->Reset();
    }
    void Clear() override {
        for (T* part : this->list) part->Clear();
    }
    void Set(const std::vector<MajBlock>& items) override {
        for (T* part : this->list) part->Set(items);
    }
    engine::Task<void> ShowBlockAsync(bool show) override {
        return All([show](T& part) { return part.ShowBlockAsync(show); });
    }
    engine::Task<void> InitialAsync(std::vector<MajBlock> items) override {
        return All([&items](T& part) { return part.InitialAsync(items); });
    }
    engine::Task<void> AddAsync(MajBlock item) override {
        return All([&item](T& part) { return part.AddAsync(item); });
    }
    engine::Task<void> AddsAsync(std::vector<MajBlock> items) override {
        return All([&items](T& part) { return part.AddsAsync(items); });
    }
    engine::Task<void> RemoveAsync(MajBlock item) override {
        return All([&item](T& part) { return part.RemoveAsync(item); });
    }
    engine::Task<void> RemovesAsync(std::vector<MajBlock> items) override {
        return All([&items](T& part) { return part.RemovesAsync(items); });
    }

private:
    // The members' tasks start here in list order, inside the call, before anything is awaited.
    template <typename Operation>
    engine::Task<void> All(Operation&& operation) {
        std::vector<engine::Task<void>> tasks;
        tasks.reserve(this->list.size());
        for (T* part : this->list) tasks.push_back(operation(*part));
        return engine::WhenAll(std::move(tasks));
    }
};

}  // namespace scmj
