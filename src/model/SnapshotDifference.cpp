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

// The server lists a table's tiles in the same order every time. When both snapshots hold the same
// instance indices in the same order and no index repeats, the only old tile that can equal new[i]
// is old[i] (equal tiles have equal indices), and no new tile can repeat another. Tells whether
// that holds, for indices below 1024; anything else takes the general path.
bool SameInstancesInSameOrder(std::span<const MajBlock> oldBlocks, std::span<const MajBlock> newBlocks) {
    if (oldBlocks.size() != newBlocks.size()) return false;
    std::array<uint64_t, 16> seen{};
    for (std::size_t i = 0; i < oldBlocks.size(); ++i) {
        const auto index = static_cast<uint32_t>(oldBlocks[i].index);
        if (index >= 1024 || newBlocks[i].index != oldBlocks[i].index) return false;
        uint64_t& word = seen[index >> 6];
        const uint64_t bit = uint64_t{1} << (index & 63);
        if (word & bit) return false;
        word |= bit;
    }
    return true;
}

}  // namespace

std::vector<MajBlock> SnapshotDifference(std::span<const MajBlock> oldBlocks,
                                         std::span<const MajBlock> newBlocks) {
    if (SameInstancesInSameOrder(oldBlocks, newBlocks)) {
        std::vector<MajBlock> changed;
        for (std::size_t i = 0; i < newBlocks.size(); ++i) {
            if (newBlocks[i] == oldBlocks[i]) continue;
            if (changed.capacity() == 0) changed.reserve(newBlocks.size() - i);
            changed.push_back(newBlocks[i]);
        }
        return changed;
    }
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
