#pragma once
// Render parts that hold tiles by index and record every call; the asynchronous one takes a set
// number of frames per operation and can be told to fail.
#include "engine/NextFrame.h"
#include "table/IMajRenderPart.h"
#include "table/IMajRenderPartX.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace scmj::test {

// Compares the index alone, so a tile is found even when its owner or state has changed since it
// was added. Every entry with that index goes, and an unknown index changes nothing.
inline void RemoveByIndex(std::vector<MajBlock>& held, const MajBlock& item) {
    std::erase_if(held, [&](const MajBlock& block) { return block.index == item.index; });
}

// The journal is not owned: it may be null, and otherwise has to outlive the part.
class FakePart : public IMajRenderPart {
public:
    explicit FakePart(std::string name, std::vector<std::string>* journal = nullptr)
        : _name(std::move(name)), _journal(journal) {}
    std::string PartName() const override { return _name; }
    void Reset() override { Note("Reset"), held.clear(); }
    void Clear() override { Note("Clear"), held.clear(); }
    void Set(const std::vector<MajBlock>& items) override { Note("Set"), held = items; }
    void Initial(const std::vector<MajBlock>& items) override { Note("Initial"), held = items; }
    void Add(const MajBlock& item) override {
        Note("Add");
        // The call is already recorded when this throws, but held stays unchanged. Adds does not
        // look at refuseAdd.
        if (refuseAdd) throw RenderNotSupported(_name, "Add");
        held.push_back(item);
    }
    void Adds(const std::vector<MajBlock>& items) override {
        Note("Adds");
        held.insert(held.end(), items.begin(), items.end());
    }
    void Remove(const MajBlock& item) override { Note("Remove"), RemoveByIndex(held, item); }
    void Removes(const std::vector<MajBlock>& items) override {
        // A batch is recorded once, however many tiles it holds, so tests can tell Removes from
        // repeated Remove calls.
        Note("Removes");
        for (const auto& item : items) RemoveByIndex(held, item);
    }

    std::vector<MajBlock> held;
    std::vector<std::string> calls;
    bool refuseAdd = false;

private:
    void Note(const std::string& call) {
        calls.push_back(call);
        // The part's name goes in front, as in "MajHandPoint0.Add", which keeps entries of
        // different parts apart in a shared journal.
        if (_journal) _journal->push_back(_name + "." + call);
    }
    std::string _name;
    std::vector<std::string>* _journal;
};

class FakePartX : public IMajRenderPartX {
public:
    explicit FakePartX(std::string name, std::vector<std::string>* journal = nullptr)
        : _name(std::move(name)), _journal(journal) {}
    std::string PartName() const override { return _name; }
    // Reset, Clear and Set act at once and ignore frames and fail. An operation still waiting in
    // Step applies its change afterwards, on top of whatever they left.
    void Reset() override { Note("Reset"), held.clear(); }
    void Clear() override { Note("Clear"), held.clear(); }
    void Set(const std::vector<MajBlock>& items) override { Note("Set"), held = items; }
    // Like the real hands, a hand already shown as asked takes no frames.
    engine::Task<void> ShowBlockAsync(bool show) override {
        if (show == shown) return Done("ShowBlock");
        return Step("ShowBlock", [this, show] { shown = show; });
    }
    engine::Task<void> InitialAsync(std::vector<MajBlock> items) override {
        // The tiles are captured by copy because the change may run frames after the caller's
        // vector is gone. The part itself is captured by pointer and must outlive the task.
        return Step("Initial", [this, items] { held = items; });
    }
    engine::Task<void> AddAsync(MajBlock item) override {
        return Step("Add", [this, item] { held.push_back(item); });
    }
    engine::Task<void> AddsAsync(std::vector<MajBlock> items) override {
        // With acceptAdds at its default of false, Step is never reached and held stays as it is.
        if (!acceptAdds) return Refuse("Adds");
        return Step("Adds", [this, items] { held.insert(held.end(), items.begin(), items.end()); });
    }
    engine::Task<void> RemoveAsync(MajBlock item) override {
        return Step("Remove", [this, item] { RemoveByIndex(held, item); });
    }
    engine::Task<void> RemovesAsync(std::vector<MajBlock> items) override {
        return Step("Removes", [this, items] {
            for (const auto& item : items) RemoveByIndex(held, item);
        });
    }

    std::vector<MajBlock> held;
    std::vector<std::string> calls;
    bool shown = false;
    // Meld rows take whole melds; other parts refuse them.
    bool acceptAdds = false;
    // Frames each animated operation takes; a failing part throws at its end.
    int frames = 0;
    // Read only once the frames have passed, so a test can still set it while an operation is
    // under way.
    bool fail = false;
    // Counts operations that got through their frames in Step, failed ones included. Calls that
    // end in Done are left out.
    int finished = 0;

private:
    // Common course of the animated operations: record, wait, count, then fail or change. With
    // frames at 0 the loop never suspends.
    template <typename Change>
    engine::Task<void> Step(std::string call, Change change) {
        Note(call);
        for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
        ++finished;
        // Throwing before change() leaves held and shown as they were, so a failed operation has
        // no partial effect.
        if (fail) throw std::runtime_error(_name + " failed " + call);
        change();
    }
    // Records a call that needs no change and no frames. It can still fail, and being a coroutine
    // it throws from the task's body just as Step does.
    engine::Task<void> Done(std::string call) {
        Note(call);
        if (fail) throw std::runtime_error(_name + " failed " + call);
        co_return;
    }
    void Note(const std::string& call) {
        calls.push_back(call);
        if (_journal) _journal->push_back(_name + "." + call);
    }
    std::string _name;
    std::vector<std::string>* _journal;
};

}  // namespace scmj::test
