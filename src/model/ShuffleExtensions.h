#pragma once
// Uniform in-place shuffle: every permutation equally likely for a uniform generator.
#include <cstddef>
#include <random>
#include <utility>

namespace scmj {

struct ShuffleExtensions {
    template <typename List, typename Generator>
    static void Shuffle(List& list, Generator& generator) {
        std::size_t n = list.size();
        while (n > 1) {
            // The draw includes the last unsettled position.
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            const std::size_t k = pick(generator);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }
};

}  // namespace scmj
