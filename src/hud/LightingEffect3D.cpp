/*
 * Both effects draw nothing and finish at once, so awaiting them adds no delay.
 */
#include "hud/LightingEffect3D.h"

namespace scmj {

engine::Task<void> LightingEffect3D::Play(engine::NodeHandle) { co_return; }

engine::Task<void> LightingEffect3D::PlayWinEffect(engine::NodeHandle, MajTablePosition) { co_return; }

}  // namespace scmj
