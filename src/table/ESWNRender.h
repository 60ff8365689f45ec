#pragma once
// The seat compass in the middle of the table: a dial with one light segment per wind, turned to
// the local player's side when a game starts, lighting the segment of the seat on turn. A
// component of the compass node; the table renderer drives it.
#include "engine/Component.h"
#include "hud/MatartAlphaAnimation.h"
#include "model/MajTablePosition.h"

namespace scmj {

class ESWNRender : public engine::Component {
public:
    // `vpos` is the seat the join answer named, `player` the snapshot's seat of the local player.
    void GameStart(MajTablePosition vpos, MajTablePosition player);
    // Lights the segment of the seat on turn and dims the other three.
    void OnTurn(MajTablePosition pos);

    MatartAlphaAnimation* EAni = nullptr;
    MatartAlphaAnimation* SAni = nullptr;
    MatartAlphaAnimation* WAni = nullptr;
    MatartAlphaAnimation* NAni = nullptr;
    MajTablePosition vPos = MajTablePosition::Center;
    MajTablePosition playerPos = MajTablePosition::Center;
};

}  // namespace scmj
