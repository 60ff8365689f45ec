#include "model/hand/StrongPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/hand/detail/HandCounts.h"
#include "model/hand/detail/ShantenProbe.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace {

using detail::HandCounts;
using detail::KindOf;
using detail::SetOfKind;
using detail::ShantenProbe;

// Scores are in hundredths of a step towards ready: one shanten is worth 100, the live tiles and
// the hand's value add at most some tens, so they only decide between choices of equal distance.
constexpr float kStep = 100.0f;
constexpr float kLiveWeight = 10.0f;
// A ready hand whose every winning tile is already in sight is worth about a one-away hand.
constexpr float kDeadReady = -70.0f;
// A kong's money and its replacement draw, against the discard it saves.
constexpr float kKongBonus = 8.0f;
// A pong must win a little over keeping the hand closed (it ends seven pairs and shows the hand).
constexpr float kPongMargin = 3.0f;
// The fan a wait is weighed with is capped as the seasons usually cap it.
constexpr int32_t kAssumedCap = 4;

bool IsWinOp(MajOperation op) {
    return op == MajOperation::Win || op == MajOperation::SelfDrawn || op == MajOperation::KongFlower ||
           op == MajOperation::KongHu;
}

// What the seat reads off the table beyond its own hand: the copies of each kind it cannot see,
// and how dangerous each kind is to throw.
struct TableRead {
    std::array<int8_t, 27> unseen{};
    std::array<float, 27> danger{};
};

// How likely an opponent whose hand is hidden is ready, from its melds and how late the wall is.
float Readiness(const SeatView::Opponent& opponent, int32_t wallCount) {
    const float late = std::clamp((45.0f - static_cast<float>(wallCount)) / 35.0f, 0.0f, 1.0f);
    return std::clamp(0.05f + 0.2f * static_cast<float>(opponent.meldCount) + 0.55f * late, 0.0f, 0.9f);
}

TableRead ReadTable(const SeatView& view) {
    TableRead read;
    for (std::size_t k = 0; k < 27; ++k) read.unseen[k] = static_cast<int8_t>(std::max(0, 4 - view.visible[k]));
    thread_local std::vector<WaitTile> waits;
    for (const SeatView::Opponent& opponent : view.opponents) {
        if (!opponent.playing) continue;
        if (opponent.shown) {
            // A shown hand's waits are known exactly.
            const HandCounts counts = HandCounts::FromOpponent(opponent);
            detail::WaitsCounts(counts, waits);
            for (const WaitTile& wait : waits) read.danger[static_cast<std::size_t>(KindOf(wait.id))] += 1.0f;
            continue;
        }
        const float ready = Readiness(opponent, view.wallCount);
        for (int32_t k = 0; k < 27; ++k) {
            // Nobody wins holding its lacking suit, so nobody wins on it either.
            if (SetOfKind(k) == opponent.lackingSet) continue;
            const int32_t number = k % 9;
            const float shape = number == 0 || number == 8 ? 0.55f : number == 1 || number == 7 ? 0.8f : 1.0f;
            read.danger[static_cast<std::size_t>(k)] += ready * shape;
        }
    }
    return read;
}

// How much more a hand may be worth than a plain win: one suit only, seven pairs, fours.
float ValueFactor(const HandCounts& counts) {
    if (counts.lackingSet < 0) return 1.0f;
    std::array<int32_t, 3> suits{};
    std::array<uint8_t, 27> total = counts.concealed;
    for (int32_t m = 0; m < counts.meldCount; ++m)
        total[counts.meldKinds[static_cast<std::size_t>(m)]] += counts.meldKongs[static_cast<std::size_t>(m)] ? 4 : 3;
    for (int32_t k = 0; k < 27; ++k) suits[static_cast<std::size_t>(SetOfKind(k))] += total[static_cast<std::size_t>(k)];
    int32_t minor = 99;
    for (int32_t s = 0; s < 3; ++s)
        if (s != counts.lackingSet) minor = std::min(minor, suits[static_cast<std::size_t>(s)]);
    float factor = minor == 0 ? 2.2f : minor <= 2 ? 1.5f : minor <= 3 ? 1.15f : 1.0f;
    if (counts.meldCount == 0) {
        int32_t pairs = 0;
        for (uint8_t n : counts.concealed) pairs += n / 2;
        factor *= pairs >= 5 ? 1.6f : pairs == 4 ? 1.2f : 1.0f;
    }
    for (int32_t k = 0; k < 27; ++k)
        if (SetOfKind(k) != counts.lackingSet && total[static_cast<std::size_t>(k)] == 4) factor *= 1.3f;
    return factor;
}

struct StateValue {
    float score = 0;
    int32_t shanten = 0;
};

// The worth of a hand waiting for its next tile (13 - 3k concealed tiles).
StateValue Judge(const HandCounts& counts, const TableRead& read) {
    const ShantenProbe probe(counts);
    StateValue value;
    value.shanten = probe.Base();
    if (value.shanten < 0) {
        value.score = kStep;
        return value;
    }
    if (value.shanten == 0) {
        thread_local std::vector<WaitTile> waits;
        detail::WaitsCounts(counts, waits);
        float live = 0;
        for (const WaitTile& wait : waits)
            live += static_cast<float>(read.unseen[static_cast<std::size_t>(KindOf(wait.id))]) *
                    static_cast<float>(1 << (std::clamp(wait.fan, 1, kAssumedCap) - 1));
        value.score = live > 0 ? kLiveWeight * std::log2(1.0f + live) : kDeadReady;
        return value;
    }
    // The live tiles that bring the hand one step closer.
    float live = 0;
    for (int32_t k = 0; k < 27; ++k) {
        if (SetOfKind(k) == counts.lackingSet || read.unseen[static_cast<std::size_t>(k)] == 0) continue;
        if (counts.ghosts == 0) {
            const int32_t base = k - k % 9;
            bool near = false;
            for (int32_t n = std::max(0, k % 9 - 2); n <= std::min(8, k % 9 + 2) && !near; ++n)
                near = counts.concealed[static_cast<std::size_t>(base + n)] > 0;
            if (!near) continue;
        }
        if (probe.Changed(-1, k) < value.shanten) live += static_cast<float>(read.unseen[static_cast<std::size_t>(k)]);
    }
    value.score = -kStep * static_cast<float>(value.shanten) + kLiveWeight * std::log2(1.0f + live * ValueFactor(counts));
    return value;
}

// How much a discard's danger weighs: little for a ready hand, much for a hand far from ready.
float DangerWeight(int32_t shantenAfter) {
    return shantenAfter <= 0 ? 12.0f : shantenAfter == 1 ? 30.0f : 70.0f;
}

struct DiscardChoice {
    int32_t kind = -1;
    float score = -1e9f;
    int32_t shanten = 99;
};

// The best tile to throw from a hand holding one too many (14 - 3k). While the hand holds its
// lacking suit only those tiles may go.
DiscardChoice BestDiscard(const HandCounts& counts, const TableRead& read, const std::array<bool, 27>* allowed = nullptr) {
    bool holdsLacking = false;
    if (counts.lackingSet >= 0)
        for (int32_t n = 0; n < 9; ++n) holdsLacking = holdsLacking || counts.concealed[static_cast<std::size_t>(counts.lackingSet * 9 + n)];
    DiscardChoice best;
    for (int32_t k = 0; k < 27; ++k) {
        if (!counts.concealed[static_cast<std::size_t>(k)]) continue;
        if (allowed && !(*allowed)[static_cast<std::size_t>(k)]) continue;
        if (!allowed && holdsLacking && SetOfKind(k) != counts.lackingSet) continue;
        HandCounts after = counts;
        --after.concealed[static_cast<std::size_t>(k)];
        const StateValue value = Judge(after, read);
        const float score = value.score - DangerWeight(value.shanten) * read.danger[static_cast<std::size_t>(k)];
        if (score > best.score) best = DiscardChoice{k, score, value.shanten};
    }
    return best;
}

bool IsGhost(const SeatView& view, int32_t id) {
    return std::find(view.ghosts.begin(), view.ghosts.end(), id) != view.ghosts.end();
}

// The hand after a kong of `option` (flower kong of a ghost, concealed kong or added kong).
HandCounts AfterOwnKong(const HandCounts& counts, const SeatView& view, const SeatOption& option) {
    HandCounts after = counts;
    if (option.count == 1) {
        after.ghosts = std::max(0, after.ghosts - 1);
        return after;
    }
    const int32_t kind = KindOf(option.ids[0]);
    auto& held = after.concealed[static_cast<std::size_t>(kind)];
    if (view.hand[static_cast<std::size_t>(kind)] >= 4) {
        held = static_cast<uint8_t>(held - 4);
        after.AddMeld(kind, true);
        return after;
    }
    if (held > 0) --held;
    for (int32_t m = 0; m < after.meldCount; ++m)
        if (after.meldKinds[static_cast<std::size_t>(m)] == kind) after.meldKongs[static_cast<std::size_t>(m)] = true;
    return after;
}

int32_t DiscardIndex(const SeatView& view, const TableRead& read, const HandCounts& counts, float* score = nullptr,
                     int32_t* shanten = nullptr) {
    std::array<bool, 27> allowed{};
    int32_t firstGhost = -1;
    bool any = false;
    for (std::size_t i = 0; i < view.options.size(); ++i) {
        const SeatOption& option = view.options[i];
        if (option.op != MajOperation::Discard) continue;
        if (IsGhost(view, option.ids[0])) {
            if (firstGhost < 0) firstGhost = static_cast<int32_t>(i);
            continue;
        }
        allowed[static_cast<std::size_t>(KindOf(option.ids[0]))] = true;
        any = true;
    }
    if (!any) return firstGhost;
    const DiscardChoice best = BestDiscard(counts, read, &allowed);
    if (score) *score = best.score;
    if (shanten) *shanten = best.shanten;
    for (std::size_t i = 0; i < view.options.size(); ++i) {
        const SeatOption& option = view.options[i];
        if (option.op == MajOperation::Discard && !IsGhost(view, option.ids[0]) && KindOf(option.ids[0]) == best.kind)
            return static_cast<int32_t>(i);
    }
    return firstGhost;
}

int32_t ChooseLacking(const SeatView& view, const HandCounts& counts) {
    int32_t chosen = 0;
    float chosenScore = -1e9f;
    for (std::size_t i = 0; i < view.options.size(); ++i) {
        const int32_t set = SetOfKind(KindOf(view.options[i].ids[0]));
        HandCounts lacking = counts;
        lacking.lackingSet = set;
        int32_t held = 0;
        for (int32_t n = 0; n < 9; ++n) held += counts.concealed[static_cast<std::size_t>(set * 9 + n)];
        const float score = -kStep * static_cast<float>(detail::ShantenCounts(lacking)) - 4.0f * static_cast<float>(held) +
                            kLiveWeight * std::log2(ValueFactor(lacking));
        if (score > chosenScore) {
            chosen = static_cast<int32_t>(i);
            chosenScore = score;
        }
    }
    return chosen;
}

// The hand left behind by an exchange, with the lacking suit it would then choose.
float ExchangeScore(const std::array<uint8_t, 27>& left) {
    float best = -1e9f;
    HandCounts lacking;
    lacking.concealed = left;
    for (int32_t set = 0; set < 3; ++set) {
        lacking.lackingSet = set;
        int32_t held = 0;
        for (int32_t n = 0; n < 9; ++n) held += left[static_cast<std::size_t>(set * 9 + n)];
        best = std::max(best, -kStep * static_cast<float>(detail::ShantenCounts(lacking)) - 4.0f * static_cast<float>(held) +
                                  kLiveWeight * std::log2(ValueFactor(lacking)));
    }
    return best;
}

int32_t ChooseClaim(const SeatView& view, const HandCounts& counts, const TableRead& read) {
    int32_t pass = 0;
    const StateValue now = Judge(counts, read);
    int32_t chosen = -1;
    float chosenScore = now.score;
    for (std::size_t i = 0; i < view.options.size(); ++i) {
        const SeatOption& option = view.options[i];
        if (option.op == MajOperation::Pass) pass = static_cast<int32_t>(i);
        if (option.op != MajOperation::Pong && option.op != MajOperation::Kong) continue;
        const int32_t kind = KindOf(option.ids[0]);
        HandCounts after = counts;
        if (option.op == MajOperation::Pong) {
            after.concealed[static_cast<std::size_t>(kind)] -= 2;
            after.AddMeld(kind, false);
            const DiscardChoice best = BestDiscard(after, read);
            if (best.kind >= 0 && best.score > chosenScore + kPongMargin) {
                chosen = static_cast<int32_t>(i);
                chosenScore = best.score;
            }
            continue;
        }
        after.concealed[static_cast<std::size_t>(kind)] -= 3;
        after.AddMeld(kind, true);
        const StateValue value = Judge(after, read);
        // A ready hand keeps its wait: it kongs only when it stays as ready as it was.
        const bool keepsWait = now.shanten != 0 || (value.shanten == 0 && value.score >= now.score);
        if (keepsWait && value.score + kKongBonus >= chosenScore) {
            chosen = static_cast<int32_t>(i);
            chosenScore = value.score + kKongBonus;
        }
    }
    return chosen >= 0 ? chosen : pass;
}

int32_t ChooseAct(const SeatView& view, const HandCounts& counts, const TableRead& read) {
    float discardScore = -1e9f;
    int32_t discardShanten = 99;
    int32_t chosen = DiscardIndex(view, read, counts, &discardScore, &discardShanten);
    float chosenScore = discardScore;
    for (std::size_t i = 0; i < view.options.size(); ++i) {
        const SeatOption& option = view.options[i];
        if (option.op != MajOperation::Kong) continue;
        const StateValue value = Judge(AfterOwnKong(counts, view, option), read);
        const bool keepsWait = discardShanten != 0 || (value.shanten == 0 && value.score >= discardScore);
        if (keepsWait && (chosen < 0 || value.score + kKongBonus >= chosenScore)) {
            chosen = static_cast<int32_t>(i);
            chosenScore = value.score + kKongBonus;
        }
    }
    return chosen;
}

}  // namespace

int32_t StrongPlayer::ChooseIndex(const SeatView& view) {
    const auto& options = view.options;
    if (options.empty()) return -1;
    if (options.size() == 1) return 0;
    bool claim = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (IsWinOp(options[i].op)) return static_cast<int32_t>(i);
        claim = claim || options[i].op == MajOperation::Pass;
    }
    const HandCounts counts = HandCounts::FromView(view);
    if (options[0].op == MajOperation::Exchange) {
        // Choices that must give a ghost away find no match: the server's recommendation is first.
        return std::max(0, view.ExchangeOptionOf(ExchangeKinds(view.hand)));
    }
    if (options[0].op == MajOperation::Lacking) return ChooseLacking(view, counts);
    const TableRead read = ReadTable(view);
    const int32_t chosen = claim ? ChooseClaim(view, counts, read) : ChooseAct(view, counts, read);
    if (chosen >= 0) return chosen;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].op != MajOperation::ShowBlock) return static_cast<int32_t>(i);
    return 0;
}

std::array<int32_t, 3> StrongPlayer::ExchangeKinds(const std::array<uint8_t, 27>& hand) {
    std::array<int32_t, 3> chosen{-1, -1, -1};
    float chosenScore = -1e9f;
    for (int32_t set = 0; set < 3; ++set) {
        const int32_t low = set * 9, high = set * 9 + 9;
        int32_t size = 0;
        for (int32_t k = low; k < high; ++k) size += hand[static_cast<std::size_t>(k)];
        if (size < 3) continue;
        std::array<uint8_t, 27> left = hand;
        for (int32_t a = low; a < high; ++a) {
            if (!left[static_cast<std::size_t>(a)]) continue;
            --left[static_cast<std::size_t>(a)];
            for (int32_t b = a; b < high; ++b) {
                if (!left[static_cast<std::size_t>(b)]) continue;
                --left[static_cast<std::size_t>(b)];
                for (int32_t c = b; c < high; ++c) {
                    if (!left[static_cast<std::size_t>(c)]) continue;
                    --left[static_cast<std::size_t>(c)];
                    const float score = ExchangeScore(left);
                    if (score > chosenScore) {
                        chosen = {a, b, c};
                        chosenScore = score;
                    }
                    ++left[static_cast<std::size_t>(c)];
                }
                ++left[static_cast<std::size_t>(b)];
            }
            ++left[static_cast<std::size_t>(a)];
        }
    }
    return chosen;
}

int32_t StrongPlayer::ChooseDiscard(const SeatView& view) {
    const HandCounts counts = HandCounts::FromView(view);
    return DiscardIndex(view, ReadTable(view), counts);
}

}  // namespace scmj::rules
