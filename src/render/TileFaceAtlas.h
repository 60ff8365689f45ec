#pragma once
// The tile faces, drawn at start-up into one picture laid out as engine::tilefaces describes:
// characters 一 to 九 over 万, dots as concentric circles, bamboo as jointed sticks (the 1 of
// bamboo a large ornate stick), the blank face and the back. Needs the CJK interface font;
// FontUnavailable says when it is missing.
#include "render/Image.h"

namespace scmj::app {

class TileFaceAtlas {
public:
    // One face's cell in pixels; the tile mesh's print area has the same proportions.
    static constexpr int CellWidth = 128;
    static constexpr int CellHeight = 188;

    static Image Draw();
    // The cell of a face (row, column as in engine::tilefaces).
    static Image Cell(const Image& atlas, int row, int column);
};

}  // namespace scmj::app
