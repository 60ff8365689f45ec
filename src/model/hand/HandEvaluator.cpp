#include "model/hand/HandEvaluator.h"

#include <algorithm>
#include <atomic>

#include "model/hand/detail/HandCounts.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace detail {
namespace {

// ---- Shanten: per suit, the most partial sets for each count of melds, with and without a pair.

struct SuitBlocks {
    // best[p][m]: most partials (pairs or two-tile runs, at most four count) next to m melds;
    // p = 1 with a pair kept as the hand's pair; -1 when impossible.
    int8_t best[2][5];
};

std::atomic<bool> suitTableBuilt{false};

constexpr uint32_t kSuitKeys = 1953125;  // 5^9: every count 0-4 of nine tiles
constexpr int32_t kMostPartials = 4;

uint32_t SuitKey(const uint8_t* suit) {
    uint32_t key = 0;
    for (int k = 8; k >= 0; --k) key = key * 5 + suit[k];
    return key;
}

// Every suit shape of at most fourteen tiles, packed three bits a cell (partials + 1, 0 impossible).
// Built once by taking the lowest tile of each shape into a meld, a pair, a partial or nowhere:
// every smaller shape has a smaller key, so one pass in key order fills the table.
class SuitTable {
public:
    SuitTable() : _cells(kSuitKeys, 0) {
        static constexpr uint32_t power[10] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
        uint8_t c[9] = {};
        for (uint32_t key = 0; key < kSuitKeys; ++key) {
            if (key > 0) {
                int k = 0;
                while (c[k] == 4) c[k++] = 0;
                ++c[k];
            }
            int sum = 0, low = -1;
            for (int k = 8; k >= 0; --k) {
                sum += c[k];
                if (c[k]) low = k;
            }
            if (sum > 14) continue;
            SuitBlocks blocks;
            for (auto& row : blocks.best)
                for (auto& cell : row) cell = -1;
            if (low < 0) {
                blocks.best[0][0] = 0;
                _cells[key] = Pack(blocks);
                continue;
            }
            const auto from = [&](uint32_t smaller, int melds, int partials, int pair) {
                const SuitBlocks rest = Unpack(_cells[smaller]);
                for (int p = 0; p + pair < 2; ++p)
                    for (int m = 0; m < 5; ++m) {
                        if (rest.best[p][m] < 0) continue;
                        const int mm = std::min(m + melds, 4);
                        const int tt = std::min(rest.best[p][m] + partials, kMostPartials);
                        int8_t& cell = blocks.best[p + pair][mm];
                        if (tt > cell) cell = static_cast<int8_t>(tt);
                    }
            };
            const uint32_t one = power[low];
            if (c[low] >= 3) from(key - 3 * one, 1, 0, 0);
            if (low <= 6 && c[low + 1] && c[low + 2]) from(key - one - power[low + 1] - power[low + 2], 1, 0, 0);
            if (c[low] >= 2) {
                from(key - 2 * one, 0, 0, 1);
                from(key - 2 * one, 0, 1, 0);
            }
            if (low <= 7 && c[low + 1]) from(key - one - power[low + 1], 0, 1, 0);
            if (low <= 6 && c[low + 2]) from(key - one - power[low + 2], 0, 1, 0);
            from(key - one, 0, 0, 0);
            _cells[key] = Pack(blocks);
        }
        suitTableBuilt = true;
    }

    // A shape with more than four of a tile cannot occur and has no decomposition.
    uint32_t Packed(uint32_t key) const { return _cells[key]; }

    SuitBlocks Of(const uint8_t* suit) const {
        for (int k = 0; k < 9; ++k)
            if (suit[k] > 4) return Unpack(0);
        return Unpack(_cells[SuitKey(suit)]);
    }

    static const SuitTable& Instance() {
        static const SuitTable table;
        return table;
    }

private:
    static uint32_t Pack(const SuitBlocks& blocks) {
        uint32_t packed = 0;
        for (int p = 0; p < 2; ++p)
            for (int m = 0; m < 5; ++m) packed |= static_cast<uint32_t>(blocks.best[p][m] + 1) << (3 * (p * 5 + m));
        return packed;
    }
    static SuitBlocks Unpack(uint32_t packed) {
        SuitBlocks blocks;
        for (int p = 0; p < 2; ++p)
            for (int m = 0; m < 5; ++m)
                blocks.best[p][m] = static_cast<int8_t>(static_cast<int>((packed >> (3 * (p * 5 + m))) & 7) - 1);
        return blocks;
    }

    std::vector<uint32_t> _cells;
};

SuitBlocks SuitBlocksOf(const uint8_t* suit) { return SuitTable::Instance().Of(suit); }

// The packed shape of a suit with no tile: nothing but zero melds and zero partials.
constexpr uint32_t kEmptyShape = 1;

// A suit splits into melds (and one pair) exactly when the table has a way with no tile left over.
bool SuitMelds(const uint8_t* c) {
    int sum = 0;
    for (int k = 0; k < 9; ++k) sum += c[k];
    return sum <= 12 && sum % 3 == 0 && SuitBlocksOf(c).best[0][sum / 3] >= 0;
}

bool SuitMeldsPair(const uint8_t* c) {
    int sum = 0;
    for (int k = 0; k < 9; ++k) sum += c[k];
    return sum <= 14 && sum % 3 == 2 && SuitBlocksOf(c).best[1][(sum - 2) / 3] >= 0;
}

// Every meld and the pair of the suit hold a 1 or a 9: 2s and 3s only in 1-2-3, 7s and 8s only in
// 7-8-9, no 4-6. Adds the suit's pairs to `pairs`.
bool SuitTerminal(const uint8_t* c, int& pairs) {
    if (c[3] || c[4] || c[5]) return false;
    if (c[1] != c[2] || c[6] != c[7]) return false;
    if (c[0] < c[1] || c[8] < c[7]) return false;
    const int r1 = c[0] - c[1];
    const int r9 = c[8] - c[7];
    for (int r : {r1, r9}) {
        if (r == 2) ++pairs;
        else if (r != 0 && r != 3) return false;
    }
    return true;
}

bool NoGhostWin(const HandCounts& hand) {
    if (hand.lackingSet >= 0) {
        for (int k = 0; k < 9; ++k)
            if (hand.concealed[hand.lackingSet * 9 + k]) return false;
    }
    int total = 0;
    for (uint8_t n : hand.concealed) total += n;
    if (total + hand.meldCount * 3 != 14) return false;
    std::array<uint8_t, 27> c = hand.concealed;
    // Seven pairs: no melds, every count even.
    if (hand.meldCount == 0) {
        bool pairs = true;
        for (uint8_t n : c)
            if (n & 1) {
                pairs = false;
                break;
            }
        if (pairs) return true;
    }
    int pairSuit = -1;
    for (int s = 0; s < 3; ++s) {
        int n = 0;
        for (int k = 0; k < 9; ++k) n += c[s * 9 + k];
        const int rest = n % 3;
        if (rest == 1) return false;
        if (rest == 2) {
            if (pairSuit >= 0) return false;
            pairSuit = s;
        }
    }
    if (pairSuit < 0) return false;
    for (int s = 0; s < 3; ++s) {
        uint8_t* suit = c.data() + s * 9;
        if (s == pairSuit ? !SuitMeldsPair(suit) : !SuitMelds(suit)) return false;
    }
    return true;
}

struct Pattern {
    int fan;
    const char* name;
};

// A win's worth without names, so that many candidate hands can be compared without allocating.
struct FanCore {
    bool win = false;
    int fan = 0;
    Pattern pattern{0, ""};
    int roots = 0;
    bool goldenSingle = false;
};

FanCore NoGhostCore(const HandCounts& hand, const WinContext& context) {
    FanCore result;
    if (!NoGhostWin(hand)) return result;
    result.win = true;
    if (context.heavenly || context.earthly) {
        result.pattern = {6, context.heavenly ? "天胡" : "地胡"};
        result.fan = 6;
        return result;
    }
    std::array<uint8_t, 27> total = hand.concealed;
    for (int m = 0; m < hand.meldCount; ++m) total[hand.meldKinds[m]] += hand.meldKongs[m] ? 4 : 3;
    int suits = 0;
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 9; ++k)
            if (total[s * 9 + k]) {
                ++suits;
                break;
            }
    const bool flush = suits == 1;

    bool sevenPairs = hand.meldCount == 0;
    int dragons = 0;
    if (sevenPairs) {
        for (uint8_t n : hand.concealed) {
            if (n & 1) sevenPairs = false;
            if (n == 4) ++dragons;
        }
    }
    std::array<uint8_t, 27> c = hand.concealed;
    bool standard = true;
    {
        int pairSuit = -1;
        for (int s = 0; s < 3 && standard; ++s) {
            int n = 0;
            for (int k = 0; k < 9; ++k) n += c[s * 9 + k];
            if (n % 3 == 1) standard = false;
            else if (n % 3 == 2) {
                if (pairSuit >= 0) standard = false;
                pairSuit = s;
            }
        }
        if (pairSuit < 0) standard = false;
        for (int s = 0; s < 3 && standard; ++s) {
            uint8_t* suit = c.data() + s * 9;
            if (s == pairSuit ? !SuitMeldsPair(suit) : !SuitMelds(suit)) standard = false;
        }
    }
    bool allPongs = false, terminals = false, pongs258 = false;
    if (standard) {
        int twos = 0;
        allPongs = true;
        for (uint8_t n : hand.concealed) {
            if (n == 2) ++twos;
            else if (n != 0 && n != 3) allPongs = false;
        }
        allPongs = allPongs && twos == 1;
        int pairs = 0;
        terminals = true;
        for (int s = 0; s < 3 && terminals; ++s) terminals = SuitTerminal(hand.concealed.data() + s * 9, pairs);
        terminals = terminals && pairs == 1;
        for (int m = 0; m < hand.meldCount && terminals; ++m) {
            const int number = NumberOfKind(hand.meldKinds[m]);
            terminals = number == 1 || number == 9;
        }
        if (allPongs) {
            pongs258 = true;
            for (int k = 0; k < 27; ++k) {
                const int number = NumberOfKind(k);
                if (total[k] && number != 2 && number != 5 && number != 8) pongs258 = false;
            }
        }
    }
    Pattern best{0, ""};
    const auto consider = [&best](bool applies, int fan, const char* name) {
        if (applies && fan > best.fan) best = {fan, name};
    };
    consider(standard, 1, "平胡");
    consider(allPongs, 2, "对对胡");
    consider(flush, 3, "清一色");
    consider(terminals, 3, "带幺九");
    consider(sevenPairs, 3, "七对");
    consider(flush && allPongs, 4, "清对");
    consider(pongs258, 4, "将对");
    consider(sevenPairs && dragons > 0, 5, "龙七对");
    consider(flush && sevenPairs, 5, "清七对");
    consider(flush && terminals, 5, "清幺九");
    consider(flush && sevenPairs && dragons > 0, 6, "清龙七对");

    int roots = 0;
    for (uint8_t n : total)
        if (n == 4) ++roots;
    // The four of a kind that makes dragon seven pairs is no root of its own.
    const std::string_view name = best.name;
    if (name == "龙七对" || name == "清龙七对") --roots;
    result.pattern = best;
    result.roots = roots;
    result.goldenSingle = context.goldenSingleWait && hand.meldCount == 4;
    result.fan = best.fan + roots + (context.kongFlower ? 1 : 0) + (context.afterKongDiscard ? 1 : 0) +
                 (context.robbedKong ? 1 : 0) + (context.selfDrawn && context.selfDrawAddsFan ? 1 : 0) +
                 (context.lastTile ? 1 : 0) + (result.goldenSingle ? 1 : 0);
    return result;
}

FanResult Describe(const FanCore& core, const WinContext& context) {
    FanResult result;
    if (!core.win) return result;
    result.win = true;
    result.fan = core.fan;
    result.patternFan = core.pattern.fan;
    result.pattern = core.pattern.name;
    result.roots = core.roots;
    result.combines.push_back(result.pattern);
    if (context.heavenly || context.earthly) return result;
    for (int r = 0; r < core.roots; ++r) result.combines.emplace_back("根");
    if (context.kongFlower) result.combines.emplace_back("杠上花");
    if (context.afterKongDiscard) result.combines.emplace_back("杠上炮");
    if (context.robbedKong) result.combines.emplace_back("抢杠胡");
    if (core.goldenSingle) result.combines.emplace_back("金钩钓");
    if (context.lastTile) result.combines.emplace_back(context.selfDrawn ? "海底捞月" : "海底炮");
    if (context.selfDrawn) result.combines.emplace_back("自摸");
    return result;
}

// Kinds a ghost may stand for: the playing suits, at most four copies in all.
int SubstituteKinds(const HandCounts& hand, std::array<uint8_t, 27>& kinds) {
    int n = 0;
    for (int k = 0; k < 27; ++k) {
        if (SetOfKind(k) == hand.lackingSet) continue;
        kinds[n++] = static_cast<uint8_t>(k);
    }
    return n;
}

// `melded`: copies of each kind in the laid melds, which count towards the four of a face.
template <typename Visit>
bool ForEachSubstitution(HandCounts& work, const std::array<uint8_t, 27>& kinds, int kindCount,
                         const std::array<uint8_t, 27>& melded, int from, int left, Visit& visit) {
    if (left == 0) return visit(work);
    for (int i = from; i < kindCount; ++i) {
        const int k = kinds[i];
        if (work.concealed[k] + melded[k] >= 4) continue;
        ++work.concealed[k];
        const bool stop = ForEachSubstitution(work, kinds, kindCount, melded, i, left - 1, visit);
        --work.concealed[k];
        if (stop) return true;
    }
    return false;
}

// Calls visit with every hand the ghosts can stand for (as multisets), until visit returns true. A
// ghost never stands for a fifth copy of a face, counting the hand and its laid melds.
template <typename Visit>
void Substitute(const HandCounts& hand, Visit visit) {
    HandCounts work = hand;
    work.ghosts = 0;
    std::array<uint8_t, 27> kinds{};
    const int kindCount = SubstituteKinds(hand, kinds);
    std::array<uint8_t, 27> melded{};
    for (int m = 0; m < hand.meldCount; ++m) melded[hand.meldKinds[m]] += hand.meldKongs[m] ? 4 : 3;
    ForEachSubstitution(work, kinds, kindCount, melded, 0, hand.ghosts, visit);
}


}  // namespace

int32_t HandCounts::ConcealedTotal() const {
    int32_t total = ghosts;
    for (uint8_t n : concealed) total += n;
    return total;
}

void HandCounts::AddMeld(int32_t kind, bool kong) {
    if (meldCount >= 4) return;
    meldKinds[static_cast<std::size_t>(meldCount)] = static_cast<uint8_t>(kind);
    meldKongs[static_cast<std::size_t>(meldCount)] = kong;
    ++meldCount;
}

HandCounts HandCounts::From(const HandInput& hand) {
    HandCounts counts;
    counts.lackingSet = hand.lackingSet;
    for (int32_t id : hand.concealed) {
        if (std::find(hand.ghosts.begin(), hand.ghosts.end(), id) != hand.ghosts.end()) {
            ++counts.ghosts;
            continue;
        }
        if (!IsSuitId(id)) continue;
        ++counts.concealed[KindOf(id)];
    }
    for (const Meld& meld : hand.melds) {
        if (counts.meldCount >= 4 || !IsSuitId(meld.id)) continue;
        counts.meldKinds[counts.meldCount] = static_cast<uint8_t>(KindOf(meld.id));
        counts.meldKongs[counts.meldCount] = meld.kong;
        ++counts.meldCount;
    }
    return counts;
}

bool IsWinCounts(const HandCounts& hand) {
    if (hand.ghosts == 0) return NoGhostWin(hand);
    bool win = false;
    Substitute(hand, [&win](const HandCounts& work) { return win = NoGhostWin(work); });
    return win;
}

namespace {

FanCore CoreCounts(const HandCounts& hand, const WinContext& context) {
    if (hand.ghosts == 0) return NoGhostCore(hand, context);
    FanCore best;
    Substitute(hand, [&](const HandCounts& work) {
        const FanCore result = NoGhostCore(work, context);
        if (result.win && (!best.win || result.fan > best.fan)) best = result;
        return false;
    });
    return best;
}

}  // namespace

FanResult EvaluateCounts(const HandCounts& hand, const WinContext& context) {
    return Describe(CoreCounts(hand, context), context);
}

void WaitsCounts(const HandCounts& hand, std::vector<WaitTile>& out, const WinContext& context) {
    out.clear();
    if (hand.ConcealedTotal() + hand.meldCount * 3 != 13) return;
    std::array<uint8_t, 27> total = hand.concealed;
    for (int m = 0; m < hand.meldCount; ++m) total[hand.meldKinds[m]] += hand.meldKongs[m] ? 4 : 3;
    HandCounts work = hand;
    for (int k = 0; k < 27; ++k) {
        const int set = SetOfKind(k);
        if (set == hand.lackingSet || total[k] >= 4) continue;
        if (hand.ghosts == 0) {
            // Without ghosts a winning tile touches a held tile of its suit (within two).
            const int number = k % 9;
            bool near = false;
            for (int d = -2; d <= 2 && !near; ++d) {
                const int n = number + d;
                if (n >= 0 && n < 9 && hand.concealed[set * 9 + n]) near = true;
            }
            if (!near) continue;
        }
        ++work.concealed[k];
        WinContext switches;
        switches.goldenSingleWait = context.goldenSingleWait;
        const FanCore fan = CoreCounts(work, switches);
        if (fan.win) out.push_back(WaitTile{IdOf(k), fan.fan});
        --work.concealed[k];
    }
}

uint32_t SuitShape(const uint8_t* suit) {
    for (int k = 0; k < 9; ++k)
        if (suit[k] > 4) return 0;
    return SuitTable::Instance().Packed(SuitKey(suit));
}

int32_t StandardShanten(const std::array<uint32_t, 3>& shapes, int32_t lackingSet, int32_t meldCount) {
    const int blocks = 4 - meldCount;
    // Combine the suits: state (pair taken, melds) -> most partials.
    int8_t acc[2][5];
    for (auto& row : acc)
        for (auto& cell : row) cell = -1;
    acc[0][0] = 0;
    bool first = true;
    for (int s = 0; s < 3; ++s) {
        if (s == lackingSet || shapes[static_cast<std::size_t>(s)] == kEmptyShape) continue;
        const uint32_t shape = shapes[static_cast<std::size_t>(s)];
        int8_t cells[2][5];
        for (int q = 0; q < 2; ++q)
            for (int n = 0; n < 5; ++n) cells[q][n] = static_cast<int8_t>(static_cast<int>((shape >> (3 * (q * 5 + n))) & 7) - 1);
        if (first) {
            // Combining with the empty start changes nothing.
            std::copy(&cells[0][0], &cells[0][0] + 10, &acc[0][0]);
            first = false;
            continue;
        }
        int8_t next[2][5];
        for (auto& row : next)
            for (auto& cell : row) cell = -1;
        for (int p = 0; p < 2; ++p)
            for (int m = 0; m < 5; ++m) {
                const int8_t have = acc[p][m];
                if (have < 0) continue;
                for (int q = 0; q + p < 2; ++q)
                    for (int n = 0; m + n < 5; ++n) {
                        const int8_t add = cells[q][n];
                        if (add < 0) continue;
                        const auto tt = static_cast<int8_t>(std::min(have + add, kMostPartials));
                        if (tt > next[p + q][m + n]) next[p + q][m + n] = tt;
                    }
            }
        std::copy(&next[0][0], &next[0][0] + 10, &acc[0][0]);
    }
    int value = 0;
    for (int p = 0; p < 2; ++p)
        for (int m = 0; m < 5; ++m) {
            if (acc[p][m] < 0) continue;
            const int melds = std::min(m, blocks);
            const int partials = std::min<int>(acc[p][m], blocks - melds);
            value = std::max(value, 2 * melds + partials + p);
        }
    return 2 * blocks - value;
}

int32_t ShantenCounts(const HandCounts& hand) {
    std::array<uint8_t, 27> c = hand.concealed;
    if (hand.lackingSet >= 0)
        for (int k = 0; k < 9; ++k) c[static_cast<std::size_t>(hand.lackingSet * 9 + k)] = 0;
    // Seven pairs: four of a kind counts as two pairs.
    int32_t best = 99;
    if (hand.meldCount == 0) {
        int pairs = 0;
        for (uint8_t n : c) pairs += n / 2;
        best = 6 - std::min(pairs, 7);
    }
    const std::array<uint32_t, 3> shapes{SuitShape(c.data()), SuitShape(c.data() + 9), SuitShape(c.data() + 18)};
    best = std::min(best, StandardShanten(shapes, hand.lackingSet, hand.meldCount));
    best -= hand.ghosts;
    return std::max(best, -1);
}

}  // namespace detail

void HandEvaluator::Prepare() { detail::SuitTable::Instance(); }

bool HandEvaluator::Prepared() { return detail::suitTableBuilt; }

FanResult HandEvaluator::Evaluate(const HandInput& hand, const WinContext& context) {
    return detail::EvaluateCounts(detail::HandCounts::From(hand), context);
}

bool HandEvaluator::IsWin(const HandInput& hand) {
    return detail::IsWinCounts(detail::HandCounts::From(hand));
}

std::vector<WaitTile> HandEvaluator::Waits(const HandInput& hand, const WinContext& context) {
    std::vector<WaitTile> out;
    detail::WaitsCounts(detail::HandCounts::From(hand), out, context);
    return out;
}

int32_t HandEvaluator::Shanten(const HandInput& hand) {
    return detail::ShantenCounts(detail::HandCounts::From(hand));
}

}  // namespace scmj::rules
