#include "table/ESWNSet.h"

#include "session/MajService.h"

namespace scmj::detail {

MajTablePosition LocalPlayerSeat() {
    return MajService::Instance ? MajService::Instance->playerPosition() : MajTablePosition::Center;
}

}  // namespace scmj::detail
