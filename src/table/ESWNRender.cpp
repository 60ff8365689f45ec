#include "table/ESWNRender.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace scmj {

void ESWNRender::GameStart(MajTablePosition vpos, MajTablePosition player) {
    if (engine::Log::Tracing()) engine::Log::Trace("ESWNRender GameStart: vpos= {}, player= {}", ToString(vpos), ToString(player));
    vPos = vpos;
    playerPos = player;
    auto& node = GetNode();
    node.SetLocalRotation(glm::quat(1, 0, 0, 0));
    // Seats follow each other counter-clockwise seen from above (the next seat on the player's
    // right), so the dial turns back by a quarter per seat to bring the player's wind to the front.
    node.Rotate(glm::vec3(0, 1, 0), static_cast<float>(-(static_cast<int>(vpos) - 1) * 90), engine::Space::Self);
}

void ESWNRender::OnTurn(MajTablePosition pos) {
    int p = static_cast<int>(pos) + static_cast<int>(vPos) - static_cast<int>(playerPos);
    if (p <= 0) p += 4;
    if (p >= 5) p -= 4;
    MatartAlphaAnimation* segments[] = {EAni, SAni, WAni, NAni};
    if (p < 1 || p > 4) return;
    for (int i = 0; i < 4; ++i) {
        if (!segments[i]) continue;
        if (i == p - 1) {
            segments[i]->Enable();
        } else {
            segments[i]->Disable();
        }
    }
}

}  // namespace scmj
