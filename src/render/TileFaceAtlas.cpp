/*
 * Paints the tile faces into a single picture on the CPU. TileFaceAtlas::Draw opens a font, lays
 * ivory over the whole grid, then gives the painter of each face a Canvas bound to that face's
 * cell. Most painters describe shapes as signed distance functions; the Canvas turns the distances
 * into coverage and blends them over what is already there, so the order of calls decides what
 * covers what. Numerals come from FreeType instead, but their coverage ends in the same Blend. The
 * canvases share the atlas by reference, and that atlas is the result.
 */
#include "render/TileFaceAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "render/FontFile.h"
#include "engine/Meshes.h"

namespace scmj::app {

namespace {

using glm::vec2;
using glm::vec3;

// Colours of the faces; the ivory matches the tile body the renderer draws around the print area.
const vec3 Ivory{245 / 255.0f, 240 / 255.0f, 222 / 255.0f};
const vec3 Ink{0.10f, 0.13f, 0.22f};
const vec3 Red{0.78f, 0.10f, 0.12f};
const vec3 Green{0.05f, 0.48f, 0.28f};
const vec3 Blue{0.09f, 0.25f, 0.58f};
const vec3 Jade{0.07f, 0.43f, 0.31f};

// A canvas over one cell: shapes are given by their signed distance (pixels, negative inside)
// and blended with one pixel of anti-aliasing.
class Canvas {
public:
    // The corner is the cell's top left pixel in the atlas: row 2, column 3 starts at x = 3 * 128
    // = 384, y = 2 * 188 = 376. The atlas is held by reference and must outlive the canvas.
    Canvas(Image& atlas, int row, int column)
        : _atlas(atlas), _x0(column * TileFaceAtlas::CellWidth), _y0(row * TileFaceAtlas::CellHeight) {}

    // A constant distance of -1 clamps to full coverage, so each pixel of the cell is replaced and
    // nothing of the old colour shows through.
    void Fill(vec3 color) {
        Shape(color, 1, [](vec2) { return -1.0f; });
    }
    // Evaluates the distance at every pixel centre of the cell, hence the added 0.5. A distance of
    // -0.5 or less gives full coverage, 0 gives half and 0.5 or more gives none, which makes the
    // soft edge one pixel wide. Opacity then scales the result. Shapes reaching past the cell are
    // cut at its border because the loops stay inside it.
    void Shape(vec3 color, float opacity, const std::function<float(vec2)>& distance) {
        for (int y = 0; y < TileFaceAtlas::CellHeight; ++y)
            for (int x = 0; x < TileFaceAtlas::CellWidth; ++x) {
                const float coverage = std::clamp(0.5f - distance(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f) * opacity;
                if (coverage > 0) Blend(x, y, color, coverage);
            }
    }
    // Mixes the stored value towards the colour by the coverage, in 8-bit values as they are
    // stored. Ivory's red of 245 under half covered Ink (0.10) becomes lround(135.25) = 135.
    // Coordinates are relative to the cell and are not checked here, so callers must stay inside
    // it; colour components must lie in 0..1 to fit a byte.
    void Blend(int x, int y, vec3 color, float coverage) {
        std::uint8_t* pixel = _atlas.At(_x0 + x, _y0 + y);
        for (int c = 0; c < 3; ++c) {
            const float old = pixel[c] / 255.0f;
            pixel[c] = static_cast<std::uint8_t>(std::lround((old + (color[c] - old) * coverage) * 255));
        }
        // Alpha is opaque whatever the coverage, since the ground colour is already mixed into the
        // pixel.
        pixel[3] = 255;
    }

private:
    Image& _atlas;
    int _x0;
    int _y0;
};

float Circle(vec2 p, vec2 center, float radius) { return glm::length(p - center) - radius; }
// The width is the whole stroke, half of it on each side of the radius.
float Ring(vec2 p, vec2 center, float radius, float width) {
    return std::abs(glm::length(p - center) - radius) - width * 0.5f;
}
// A rectangle with rounded corners, `half` its half size.
float RoundedBox(vec2 p, vec2 center, vec2 half, float radius) {
    // q is measured from the corner circle's centre. Outside, the length of its positive part is
    // the distance to the corner or edge; inside, that part is zero and the larger negative
    // component takes over, so the distance stays signed. The radius must not exceed the smaller
    // half size.
    const vec2 q = glm::abs(p - center) - half + vec2(radius);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A dot: rings around a centre, the classic coin pattern.
void Dot(Canvas& canvas, vec2 center, float radius, vec3 color) {
    // As fractions of the radius, the outer ring spans 0.72 to 1.00 and the inner disc ends at
    // 0.34. The eight spots sit at 0.52 with a radius of 0.07, which keeps them in the ivory gap
    // between the two.
    canvas.Shape(color, 1, [=](vec2 p) { return Ring(p, center, radius * 0.86f, radius * 0.28f); });
    canvas.Shape(color, 1, [=](vec2 p) { return Circle(p, center, radius * 0.34f); });
    // Drawn after the disc so that it punches an ivory hole in its middle.
    canvas.Shape(Ivory, 1, [=](vec2 p) { return Circle(p, center, radius * 0.13f); });
    for (int k = 0; k < 8; ++k) {
        const float angle = k * 3.14159265f / 4;
        const vec2 spot = center + vec2(std::cos(angle), std::sin(angle)) * radius * 0.52f;
        canvas.Shape(color, 0.9f, [=](vec2 p) { return Circle(p, spot, radius * 0.07f); });
    }
}

// A bamboo stick standing at `center`, `length` tall, with joints in the middle and at the ends.
void Stick(Canvas& canvas, vec2 center, float length, float width, vec3 color) {
    const vec2 half(width * 0.5f, length * 0.5f);
    canvas.Shape(color, 1, [=](vec2 p) { return RoundedBox(p, center, half, width * 0.45f); });
    // A translucent ivory streak left of the middle, which makes the flat stick look round.
    canvas.Shape(Ivory, 0.55f, [=](vec2 p) {
        return RoundedBox(p, center + vec2(-width * 0.12f, 0), vec2(width * 0.08f, length * 0.36f), width * 0.08f);
    });
    // The end joints are pulled in by a quarter of the width so they stay within the stick's
    // length. For length 54 and width 15 they sit 23.25 from the centre and are 2.4 high on either
    // side, ending at 25.65 of 27. Sideways they stand out by 0.12 of the width.
    for (const float at : {-0.5f, 0.0f, 0.5f}) {
        const vec2 joint = center + vec2(0, at * (length - width * 0.5f));
        canvas.Shape(color * 0.6f, 1, [=](vec2 p) {
            return RoundedBox(p, joint, vec2(width * 0.62f, width * 0.16f), width * 0.14f);
        });
    }
}

// Owns the FreeType library and one open face for as long as the numerals are drawn. Copying is
// deleted because two owners would free the same handles.
struct Glyphs {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit Glyphs(const FontFile& font) {
        if (FT_Init_FreeType(&library) != 0) throw FontUnavailable("FreeType cannot start");
        if (FT_New_Face(library, font.path.c_str(), font.faceIndex, &face) != 0) {
            // The destructor does not run when the constructor throws, so the library has to be
            // released here.
            FT_Done_FreeType(library);
            throw FontUnavailable("cannot read the font file " + font.path.string());
        }
    }
    ~Glyphs() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // Draws `c` `size` pixels high, centred on `center`, stretched by `stretch` vertically.
    void Draw(Canvas& canvas, char32_t c, vec2 center, int size, vec3 color) {
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        // A character that cannot be loaded leaves its place blank and the rest of the face is
        // still drawn.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Centres the bitmap's own box and ignores baseline and bearings, so a flat glyph such as
        // 一 lies in the middle of its place.
        const int left = static_cast<int>(std::lround(center.x - bitmap.width * 0.5f));
        const int top = static_cast<int>(std::lround(center.y - bitmap.rows * 0.5f));
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const int px = left + static_cast<int>(x);
                const int py = top + static_cast<int>(y);
                // Blend does not check its coordinates, so a glyph larger than the cell would
                // otherwise spill into the neighbouring face.
                if (px < 0 || py < 0 || px >= TileFaceAtlas::CellWidth || py >= TileFaceAtlas::CellHeight) continue;
                // Rows are pitch bytes apart, which can be more than the bitmap's width.
                const float coverage = bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
                if (coverage > 0) canvas.Blend(px, py, color, coverage);
            }
    }
};

constexpr float W = TileFaceAtlas::CellWidth;
constexpr float H = TileFaceAtlas::CellHeight;

void Characters(Canvas& canvas, Glyphs& glyphs, int number) {
    static constexpr std::array<char32_t, 9> Numerals{U'一', U'二', U'三', U'四', U'五', U'六', U'七', U'八', U'九'};
    glyphs.Draw(canvas, Numerals[number - 1], vec2(W * 0.5f, H * 0.29f), 74, Ink);
    glyphs.Draw(canvas, U'万', vec2(W * 0.5f, H * 0.70f), 84, Red);
}

// Picks places, colours and one common radius for the number, then draws all dots the same way.
// Draw passes 1 to 9, so the default case is the 9.
void Dots(Canvas& canvas, int number) {
    // Places as fractions of the cell and a colour per dot.
    struct Spot {
        float x, y;
        vec3 color;
    };
    std::vector<Spot> spots;
    float radius = 22;
    switch (number) {
    case 1:
        radius = 50;
        spots = {{0.5f, 0.5f, Red}};
        break;
    case 2:
        radius = 30;
        spots = {{0.5f, 0.27f, Green}, {0.5f, 0.73f, Blue}};
        break;
    case 3:
        radius = 22;
        spots = {{0.24f, 0.2f, Blue}, {0.5f, 0.5f, Red}, {0.76f, 0.8f, Green}};
        break;
    case 4:
        radius = 24;
        spots = {{0.28f, 0.28f, Blue}, {0.72f, 0.28f, Green}, {0.28f, 0.72f, Green}, {0.72f, 0.72f, Blue}};
        break;
    case 5:
        radius = 20;
        spots = {{0.25f, 0.22f, Blue}, {0.75f, 0.22f, Green}, {0.5f, 0.5f, Red}, {0.25f, 0.78f, Green},
                 {0.75f, 0.78f, Blue}};
        break;
    case 6:
        radius = 19;
        spots = {{0.3f, 0.17f, Green}, {0.7f, 0.17f, Green}, {0.3f, 0.52f, Red},
                 {0.7f, 0.52f, Red},   {0.3f, 0.82f, Red},   {0.7f, 0.82f, Red}};
        break;
    case 7:
        radius = 16;
        spots = {{0.22f, 0.12f, Green}, {0.5f, 0.22f, Green}, {0.78f, 0.32f, Green}, {0.3f, 0.58f, Red},
                 {0.7f, 0.58f, Red},    {0.3f, 0.84f, Red},   {0.7f, 0.84f, Red}};
        break;
    case 8:
        radius = 16;
        // Four rows of two, 0.247 * 188 or about 46 pixels apart, which leaves about 14 between
        // dots of diameter 32.
        for (int i = 0; i < 4; ++i) {
            spots.push_back({0.3f, 0.13f + i * 0.247f, Blue});
            spots.push_back({0.7f, 0.13f + i * 0.247f, Blue});
        }
        break;
    default:
        radius = 16;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) spots.push_back({0.2f + c * 0.3f, 0.2f + r * 0.3f, r == 0 ? Blue : r == 1 ? Red : Green});
        break;
    }
    for (const auto& spot : spots) Dot(canvas, vec2(spot.x * W, spot.y * H), radius, spot.color);
    // The single dot gets an extra green ring from 55 to 59 pixels, clear of the dot's edge at 50
    // and inside the cell's half width of 64.
    if (number == 1) canvas.Shape(Green, 1, [](vec2 p) { return Ring(p, vec2(W * 0.5f, H * 0.5f), 57, 4); });
}

void LargeStick(Canvas& canvas) {
    // The 1 of bamboo: one tall stick with a red crown and leaves, so it reads apart from the rest.
    const vec2 center(W * 0.5f, H * 0.53f);
    // The leaves come before the stick so that it covers their inner ends. Each pair lies 34
    // pixels below the last and 4 farther out, and the sign of side mirrors position and tilt.
    for (const float side : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k) {
            const vec2 leaf = center + vec2(side * (20 + k * 4), -30.0f + k * 34);
            canvas.Shape(Green * 0.85f, 1, [=](vec2 p) {
                const vec2 q = p - leaf;
                const float c = std::cos(side * 0.8f);
                const float s = std::sin(side * 0.8f);
                const vec2 r(c * q.x - s * q.y, s * q.x + c * q.y);
                // Scales a 20 by 7 ellipse to a unit circle and back by the short half axis. The
                // distance is exact along the short axis and too small along the long one, so only
                // the tips come out a little softer.
                return glm::length(r / vec2(20, 7)) * 7 - 7;
            });
        }
    Stick(canvas, center, 132, 26, Green);
    // The crown reaches from 91 to 65 pixels above the centre, just over the stick's top at 66,
    // and is drawn last to cover that joint.
    canvas.Shape(Red, 1, [=](vec2 p) { return Circle(p, center + vec2(0, -78), 13); });
    canvas.Shape(Ivory, 1, [=](vec2 p) { return Circle(p, center + vec2(0, -78), 5); });
}

// Works like Dots, with a common stick length per number. The length shrinks as rows are added, 66
// for two rows and 46 for three, so that the rows stay apart.
void Bamboo(Canvas& canvas, int number) {
    if (number == 1) {
        LargeStick(canvas);
        return;
    }
    struct Place {
        float x, y;
        vec3 color;
    };
    std::vector<Place> places;
    float length = 54;
    const float width = 15;
    switch (number) {
    case 2:
        length = 66;
        places = {{0.5f, 0.29f, Blue}, {0.5f, 0.71f, Green}};
        break;
    case 3:
        length = 66;
        places = {{0.5f, 0.29f, Blue}, {0.3f, 0.71f, Green}, {0.7f, 0.71f, Green}};
        break;
    case 4:
        length = 66;
        places = {{0.3f, 0.29f, Blue}, {0.7f, 0.29f, Green}, {0.3f, 0.71f, Green}, {0.7f, 0.71f, Blue}};
        break;
    case 5:
        length = 60;
        places = {{0.25f, 0.27f, Green}, {0.75f, 0.27f, Blue}, {0.5f, 0.5f, Red}, {0.25f, 0.73f, Blue},
                  {0.75f, 0.73f, Green}};
        break;
    case 6:
        length = 62;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) places.push_back({0.22f + c * 0.28f, 0.29f + r * 0.42f, r == 0 ? Blue : Green});
        break;
    case 7:
        length = 46;
        places.push_back({0.5f, 0.17f, Red});
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) places.push_back({0.22f + c * 0.28f, 0.5f + r * 0.31f, Green});
        break;
    case 8:
        length = 62;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) places.push_back({0.17f + c * 0.22f, 0.29f + r * 0.42f, r == 0 ? Green : Blue});
        break;
    default:
        length = 46;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                places.push_back({0.22f + c * 0.28f, 0.19f + r * 0.31f, c == 1 ? Red : (r == 1 ? Blue : Green)});
        break;
    }
    for (const auto& place : places) Stick(canvas, vec2(place.x * W, place.y * H), length, width, place.color);
}

void Blank(Canvas& canvas) {
    canvas.Shape(Ivory * 0.93f, 1, [](vec2 p) {
        return std::abs(RoundedBox(p, vec2(W, H) * 0.5f, vec2(W * 0.38f, H * 0.4f), 10)) - 1.5f;
    });
}

void Back(Canvas& canvas) {
    // Replaces the ivory ground that Draw laid down, so this cell is jade up to its border.
    canvas.Fill(Jade);
    canvas.Shape(Jade * 1.25f, 1, [](vec2 p) {
        return std::abs(RoundedBox(p, vec2(W, H) * 0.5f, vec2(W * 0.4f, H * 0.42f), 12)) - 2.0f;
    });
}

}  // namespace

Image TileFaceAtlas::Draw() {
    // The characters asked for are the ones Characters draws; a numeral added there belongs in
    // this list too.
    const FontFile font = FindFont(InterfaceFontFamily, true, U"一二三四五六七八九万");
    Glyphs glyphs(font);
    Image atlas(CellWidth * engine::tilefaces::Columns, CellHeight * engine::tilefaces::Rows);
    // Ivory goes into each cell first, because shapes and glyphs blend with what lies under them.
    // Cells without a face stay plain ivory.
    for (int row = 0; row < engine::tilefaces::Rows; ++row)
        for (int column = 0; column < engine::tilefaces::Columns; ++column) Canvas(atlas, row, column).Fill(Ivory);
    // Rows 0, 1 and 2 hold characters, bamboo and dots, with the number less one as the column.
    // UiDrawer's DrawTile reads the same layout, so a change of order here must be made there too.
    for (int number = 1; number <= 9; ++number) {
        Canvas characters(atlas, 0, number - 1);
        Characters(characters, glyphs, number);
        Canvas bamboo(atlas, 1, number - 1);
        Bamboo(bamboo, number);
        Canvas dots(atlas, 2, number - 1);
        Dots(dots, number);
    }
    Canvas blank(atlas, 3, 0);
    Blank(blank);
    Canvas back(atlas, 3, 1);
    Back(back);
    return atlas;
}

// Row 1, column 4, the 5 of bamboo, is cut out from x = 512, y = 188.
Image TileFaceAtlas::Cell(const Image& atlas, int row, int column) {
    return atlas.Crop(column * CellWidth, row * CellHeight, CellWidth, CellHeight);
}

}  // namespace scmj::app
