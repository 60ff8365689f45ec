/*
 * Draws the tile atlas on the CPU and compares its cells pairwise, then checks that asking for an
 * absent font family throws an error naming it.
 */
#include <gtest/gtest.h>

#include "render/FontFile.h"
#include "render/Image.h"
#include "render/TileFaceAtlas.h"

namespace scmj::app {
namespace {

TEST(TileFaceAtlasTest, EverySuitFaceDiffersFromEveryOtherAndFromTheBlank) {
    const Image atlas = TileFaceAtlas::Draw();
    std::vector<Image> faces;
    // Three rows of nine give the 27 suit faces, so face 12 is row 1, column 3.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 9; ++column) faces.push_back(TileFaceAtlas::Cell(atlas, row, column));
    const Image blank = TileFaceAtlas::Cell(atlas, 3, 0);
    for (std::size_t a = 0; a < faces.size(); ++a) {
        EXPECT_GT(DifferingPixelShare(faces[a], blank, 40), 0.05) << "face " << a << " looks blank";
        // Starting at a + 1 compares each pair once and no face with itself.
        for (std::size_t b = a + 1; b < faces.size(); ++b)
            EXPECT_GT(DifferingPixelShare(faces[a], faces[b], 40), 0.03) << "faces " << a << " and " << b;
    }
}

TEST(TileFaceAtlasTest, AMissingFontFamilyIsNamedInsteadOfSubstituted) {
    try {
        FindFont("No Such Family Here", false, U"万");
        FAIL() << "fontconfig's substitute was taken";
    } catch (const FontUnavailable& error) {
        EXPECT_NE(std::string(error.what()).find("No Such Family Here"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace scmj::app
