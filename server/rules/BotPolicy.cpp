/*
 * Picks one of the options offered to a computer player, using tile counts and shanten, the
 * distance of a hand from being ready. Choose turns a game snapshot into a SeatView, ChooseIndex
 * finds the kind of decision from the options present, and the helpers rate discards and exchange
 * tiles. Hands are arrays of 27 kinds, nine per suit. Melds are tried on copies of HandCounts, so
 * one option's trial does not affect the next.
 */
#include "rules/BotPolicy.h"

#include <algorithm>

#include "model/hand/detail/HandCounts.h"
#include "model/hand/detail/ShantenProbe.h"
#include "model/hand/detail/TileIndex.h"

namespace scmj::rules {
namespace {

using detail::HandCounts;
using detail::KindOf;
using detail::SetOfKind;

bool IsWinOp(MajOperation op) {
    return op == MajOperation::Win || op == MajOperation::SelfDrawn || op == MajOperation::KongFlower ||
           op == MajOperation::KongHu;
}

// How much a tile of `kind` works with the rest of the hand: copies and neighbours.
int32_t Connection(const std::array<uint8_t, 27>& hand, int32_t kind) {
    // Each extra copy scores 3, each tile one step away 2 and each two steps away 1. With two
    // copies of number 4, one of number 5 and one of number 6, number 4 scores 3 + 2 + 1 = 6; a
    // lone tile scores 0. The hand must hold the kind, or the first term turns negative. The
    // limits 0 to 8 keep the search from running into the neighbouring suit.
    const int32_t number = kind % 9;
    int32_t score = 3 * (hand[static_cast<std::size_t>(kind)] - 1);
    for (int32_t d = -2; d <= 2; ++d) {
        const int32_t n = number + d;
        if (d == 0 || n < 0 || n > 8) continue;
        score += hand[static_cast<std::size_t>(kind - number + n)] * (d == -1 || d == 1 ? 2 : 1);
    }
    return score;
}


// The best discard of a hand holding one tile too many: lowest shanten left behind.
int32_t BestDiscardShanten(const HandCounts& counts) {
    const detail::ShantenProbe shanten(counts);
    // Higher than any real shanten, so a hand without concealed tiles compares as the worst.
    int32_t best = 99;
    for (int32_t kind = 0; kind < 27; ++kind)
        if (counts.concealed[static_cast<std::size_t>(kind)]) best = std::min(best, shanten.Without(kind));
    return best;
}

int32_t ChooseDiscard(const SeatView& view) {
    const HandCounts counts = HandCounts::FromView(view);
    const detail::ShantenProbe without(counts);
    int32_t chosen = -1;
    // Ranking: shanten left, then unseen copies of the discard (dead tiles go first), then its
    // connection to the hand, then the higher kind.
    std::array<int32_t, 4> bestKey{};
    // Shanten by kind, where -2 means not computed yet, so that several options of the same kind
    // cost one probe.
    std::array<int32_t, 27> shantenOf{};
    shantenOf.fill(-2);
    // Ghost tiles are considered only when every discard offered is a ghost, hence a first pass
    // before any ranking.
    bool anyNonGhost = false;
    for (const SeatOption& option : view.options)
        if (option.op == MajOperation::Discard &&
            std::find(view.ghosts.begin(), view.ghosts.end(), option.ids[0]) == view.ghosts.end())
            anyNonGhost = true;
    for (std::size_t i = 0; i < view.options.size(); ++i) {
        const SeatOption& option = view.options[i];
        if (option.op != MajOperation::Discard) continue;
        const int32_t id = option.ids[0];
        const bool ghost = std::find(view.ghosts.begin(), view.ghosts.end(), id) != view.ghosts.end();
        if (ghost && anyNonGhost) continue;
        int32_t shanten = 0, unseen = 0, connection = 0, kind = 0;
        if (ghost) {
            // All ghosts get the same key, {99, 0, 0, 0}, so the first one offered is kept.
            shanten = 99;
        } else {
            kind = KindOf(id);
            auto& cached = shantenOf[static_cast<std::size_t>(kind)];
            if (cached == -2) cached = without.Without(kind);
            shanten = cached;
            unseen = 4 - view.visible[static_cast<std::size_t>(kind)];
            connection = Connection(view.hand, kind);
        }
        // Compared left to right, smaller first: if two discards both leave shanten 1 but have 2
        // and 0 unseen copies, {1, 0, ...} beats {1, 2, ...} whatever their connections. The kind
        // is negated so that the higher one wins a tie.
        const std::array<int32_t, 4> key{shanten, unseen, connection, -kind};
        if (chosen < 0 || key < bestKey) {
            chosen = static_cast<int32_t>(i);
            bestKey = key;
        }
    }
    return chosen;
}

}  // namespace

// Takes the smallest suit that can supply three tiles: sizes 2, 5 and 6 choose the suit of 5, and
// equal sizes the lower suit. If no suit has three, which takes a hand of six tiles or fewer, all
// three kinds are -1.
std::array<int32_t, 3> BotPolicy::ExchangeKinds(const std::array<uint8_t, 27>& hand) {
    std::array<int32_t, 3> sizes{};
    for (int32_t kind = 0; kind < 27; ++kind) sizes[static_cast<std::size_t>(SetOfKind(kind))] += hand[static_cast<std::size_t>(kind)];
    int32_t set = -1;
    for (int32_t s = 0; s < 3; ++s)
        if (sizes[static_cast<std::size_t>(s)] >= 3 && (set < 0 || sizes[static_cast<std::size_t>(s)] < sizes[static_cast<std::size_t>(set)])) set = s;
    std::array<int32_t, 3> kinds{-1, -1, -1};
    if (set < 0) return kinds;
    // Each pick is removed from this copy before the next is scored, because losing a tile weakens
    // its neighbours' connections. A kind may be picked more than once. The suit began with at
    // least three tiles, so every round finds one.
    std::array<uint8_t, 27> left = hand;
    for (int32_t n = 0; n < 3; ++n) {
        int32_t pick = -1, pickScore = 0;
        for (int32_t kind = set * 9; kind < set * 9 + 9; ++kind) {
            if (!left[static_cast<std::size_t>(kind)]) continue;
            const int32_t score = Connection(left, kind);
            if (pick < 0 || score < pickScore) {
                pick = kind;
                pickScore = score;
            }
        }
        kinds[static_cast<std::size_t>(n)] = pick;
        --left[static_cast<std::size_t>(pick)];
    }
    return kinds;
}

// Returns a position in view.options, or -1 only when there are none. The order of the checks is
// the priority: a win is taken before any other option is weighed, then come exchange, lacking
// suit, claims and finally the player's own turn.
int32_t BotPolicy::ChooseIndex(const SeatView& view) {
    const auto& options = view.options;
    if (options.empty()) return -1;
    if (options.size() == 1) return 0;
    bool claim = false, discard = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (IsWinOp(options[i].op)) return static_cast<int32_t>(i);
        // An offered Pass marks a claim on another player's tile, an offered Discard the player's
        // own turn.
        claim = claim || options[i].op == MajOperation::Pass;
        discard = discard || options[i].op == MajOperation::Discard;
    }
    // Three of its shortest suit, the least connected first.
    if (options[0].op == MajOperation::Exchange) return std::max(0, view.ExchangeOptionOf(ExchangeKinds(view.hand)));
    if (options[0].op == MajOperation::Lacking) {
        // The suit with the fewest tiles costs the fewest discards.
        std::array<int32_t, 3> sizes{};
        for (int32_t kind = 0; kind < 27; ++kind) sizes[static_cast<std::size_t>(SetOfKind(kind))] += view.hand[static_cast<std::size_t>(kind)];
        int32_t chosen = 0;
        // The strict comparison keeps the earlier option when two suits are equally short.
        for (std::size_t i = 1; i < options.size(); ++i) {
            const int32_t set = SetOfKind(KindOf(options[i].ids[0]));
            const int32_t best = SetOfKind(KindOf(options[static_cast<std::size_t>(chosen)].ids[0]));
            if (sizes[static_cast<std::size_t>(set)] < sizes[static_cast<std::size_t>(best)]) chosen = static_cast<int32_t>(i);
        }
        return chosen;
    }
    const HandCounts counts = HandCounts::FromView(view);
    if (claim) {
        int32_t pass = 0;
        const int32_t now = detail::ShantenCounts(counts);
        for (std::size_t i = 0; i < options.size(); ++i) {
            const SeatOption& option = options[i];
            if (option.op == MajOperation::Pass) pass = static_cast<int32_t>(i);
            const int32_t kind = KindOf(option.ids[0]);
            // The claimed tile completes the set, so only three leave the hand. A kong brings a
            // replacement draw, so keeping the shanten level is enough.
            if (option.op == MajOperation::Kong) {
                HandCounts after = counts;
                after.concealed[static_cast<std::size_t>(kind)] -= 3;
                after.AddMeld(kind, true);
                if (detail::ShantenCounts(after) <= now) return static_cast<int32_t>(i);
            }
            // A pong brings no draw and must be followed by a discard, so it is judged by the hand
            // after its best discard and has to be a real gain: with shanten 2 now, a pong leaving
            // 1 is taken and one leaving 2 is passed up.
            if (option.op == MajOperation::Pong) {
                HandCounts after = counts;
                after.concealed[static_cast<std::size_t>(kind)] -= 2;
                after.AddMeld(kind, false);
                if (BestDiscardShanten(after) < now) return static_cast<int32_t>(i);
            }
        }
        return pass;
    }
    if (discard) {
        int32_t bestDiscard = -1;
        for (std::size_t i = 0; i < options.size(); ++i) {
            const SeatOption& option = options[i];
            if (option.op != MajOperation::Kong || option.count != 4) continue;
            const int32_t kind = KindOf(option.ids[0]);
            if (view.hand[static_cast<std::size_t>(kind)] < 4) return static_cast<int32_t>(i);  // added kong
            // The hand holds one tile too many here, so the yardstick is its shanten after the
            // best discard. A concealed kong turns 14 tiles into 10 and a meld that counts as
            // three, again 13, which makes the two comparable. Computed at the first such kong, as
            // most turns need none.
            if (bestDiscard < 0) bestDiscard = BestDiscardShanten(counts);
            HandCounts after = counts;
            after.concealed[static_cast<std::size_t>(kind)] -= 4;
            after.AddMeld(kind, true);
            if (detail::ShantenCounts(after) <= bestDiscard) return static_cast<int32_t>(i);
        }
        const int32_t chosen = ChooseDiscard(view);
        if (chosen >= 0) return chosen;
    }
    // Reached when neither a claim nor a discard settled the choice; ShowBlock is picked only if
    // nothing else is offered.
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].op != MajOperation::ShowBlock) return static_cast<int32_t>(i);
    return 0;
}

std::optional<MajOption> BotPolicy::Choose(const MajGame& ownSnapshot) {
    if (!ownSnapshot.options || ownSnapshot.options->empty()) return std::nullopt;
    const SeatView view = SeatView::FromSnapshot(ownSnapshot);
    const int32_t index = ChooseIndex(view);
    // The index was found in the view's options but is applied to the snapshot's, so
    // SeatView::FromSnapshot has to keep their order. This check guards the range, not the order.
    if (index < 0 || static_cast<std::size_t>(index) >= ownSnapshot.options->size()) return std::nullopt;
    return (*ownSnapshot.options)[static_cast<std::size_t>(index)];
}

}  // namespace scmj::rules
