#pragma once
// The render parts of the table that take a tile off the region it was shown in: the local
// player's hand, the hands of the four seats and the four stretches of wall. The table renderer
// fills these when its scene starts; the parts are components of that scene.
#include "table/IMajRenderPart.h"
#include "table/IMajRenderPartX.h"
#include "table/RenderSet.h"
#include "table/RenderSetX.h"

namespace scmj {

struct MajRenderParts {
    IMajRenderPartX* majRenderPlayerHand = nullptr;
    RenderSetX<IMajRenderPartX>* majRenderHands = nullptr;
    RenderSet<IMajRenderPart>* majRenderWalls = nullptr;
};

}  // namespace scmj
