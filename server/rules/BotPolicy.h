#pragma once
// The computer player: picks one of the offered options from what its own seat's snapshot shows,
// never from hidden information. Deterministic and stateless.
#include <optional>

#include "model/MajGame.h"
#include "model/MajOption.h"
#include "rules/SeatView.h"

namespace scmj::rules {

class BotPolicy {
public:
    // The option to submit, taken from `ownSnapshot.options`; absent when nothing is offered.
    static std::optional<MajOption> Choose(const MajGame& ownSnapshot);
    // The same decision from a seat's view (what the snapshot shows, in counts).
    static std::optional<MajOption> Choose(const SeatView& view);
};

}  // namespace scmj::rules
