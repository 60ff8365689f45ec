#include "SnapshotDifference.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>

namespace scmj {
namespace {

// Open addressing over pointers into the caller's spans. A table of up to 128 tiles on each side
// fits the stack table; larger inputs (never on a Sichuan table) take one more allocation.
class BlockSet {
public:
    explicit BlockSet(std::size_t expected) {
        std::size_t capacity = std::bit_ceil(expected * 2 + 2);
        if (capacity <= _inline.size()) {
            _slots = _inline.data();
            _mask = _inline.size() - 1;
            _inline.fill(nullptr);
        } else {
            _heap = std::make_unique<const MajBlock*[]>(capacity);
            _slots = _heap.get();
            _mask = capacity - 1;
        }
    }

    // Adds `block` unless an equal one is present; tells whether it was added.
    bool Insert(const MajBlock* block) {
        for (std::size_t slot = block->Hash() & _mask;; slot = (slot + 1) & _mask) {
            const MajBlock* present = _slots[slot];
            if (present == nullptr) {
                _slots[slot] = block;
                return true;
            }
            if (*present == *block) return false;
        }
    }

private:
    std::array<const MajBlock*, 512> _inline;
    std::unique_ptr<const MajBlock*[]> _heap;
    const MajBlock** _slots = nullptr;
    std::size_t _mask = 0;
};

}  // namespace

std::vector<MajBlock> SnapshotDifference(std::span<const MajBlock> oldBlocks,
                                         std::span<const MajBlock> newBlocks) {
    BlockSet seen(oldBlocks.size() + newBlocks.size());
    for (const MajBlock& block : oldBlocks) seen.Insert(&block);
    std::vector<MajBlock> changed;
    for (const MajBlock& block : newBlocks) {
        // An emitted tile enters the set too, so a repeat in the new snapshot is listed once.
        if (seen.Insert(&block)) {
            if (changed.capacity() == 0) changed.reserve(newBlocks.size());
            changed.push_back(block);
        }
    }
    return changed;
}

}  // namespace scmj
