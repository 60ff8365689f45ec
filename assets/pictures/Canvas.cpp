/*
 * Draws one picture in memory on a Cairo surface and writes it out as a PNG. Drawing goes in two
 * steps: a helper builds the current path, then a fill or stroke paints and consumes it. Path,
 * colour and line settings live in the one context, which callers also reach through cr(), so a
 * path left behind would join the next shape. Panels and both kinds of text are built from the
 * smaller helpers for rectangles, glyph outlines and the gold gradient. The catalogue only
 * collects sizes and draw functions, for the caller to run later on a canvas of that size.
 */
#include "Canvas.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <stdexcept>

namespace pictures {

Canvas::Canvas(int width, int height)
    : _width(width), _height(height), _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface)) {
    // Cairo reports a failure, such as a negative size, through the status of the returned object
    // and not by a null pointer.
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot make a surface");
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

void Canvas::SetColor(Rgba color) { cairo_set_source_rgba(_cr, color.r, color.g, color.b, color.a); }

void Canvas::RoundedRect(double x, double y, double width, double height, double radius) {
    // A radius above half the shorter side would make the corner arcs overlap: on 316 × 100, a
    // radius of 60 becomes 50.
    radius = std::min(radius, std::min(width, height) / 2);
    // Without a new sub-path, the first arc would be joined by a line to any point left from
    // earlier drawing.
    cairo_new_sub_path(_cr);
    // The corners run clockwise from the top right; cairo_arc links each one to the last with a
    // straight line, which forms the sides.
    cairo_arc(_cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(_cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(_cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(_cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(_cr);
}

void Canvas::Panel(double x, double y, double width, double height, double radius, Rgba fill, Rgba stroke,
                   double line) {
    // A stroke is centred on its path, so insetting by half the line keeps it within the given
    // box: a line of 3 on a box of 96 gives a path from 1.5 to 94.5.
    RoundedRect(x + line / 2, y + line / 2, width - line, height - line, radius);
    SetColor(fill);
    if (line > 0) {
        cairo_fill_preserve(_cr);
        SetColor(stroke);
        cairo_set_line_width(_cr, line);
        cairo_stroke(_cr);
    } else {
        cairo_fill(_cr);
    }
}

// Top and bottom are in the current coordinates, so the gradient moves and turns with the context.
void Canvas::FillGold(double top, double bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gradient, 0, palette::GoldLight.r, palette::GoldLight.g, palette::GoldLight.b);
    cairo_pattern_add_color_stop_rgb(gradient, 0.5, palette::Gold.r, palette::Gold.g, palette::Gold.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, palette::GoldDark.r, palette::GoldDark.g, palette::GoldDark.b);
    cairo_set_source(_cr, gradient);
    cairo_fill(_cr);
    cairo_pattern_destroy(gradient);
}

void Canvas::TextPath(const std::string& text, double cx, double cy, double size, bool bold) {
    cairo_select_font_face(_cr, CjkFamily().c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(_cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(_cr, text.c_str(), &extents);
    // Drops any unfinished path, so that the caller paints the glyphs and nothing else.
    cairo_new_path(_cr);
    // Centres the visible ink, not the advance width. With cx = 100, a width of 40 and a bearing
    // of 2, the origin is 78 and the ink runs from 80 to 120.
    cairo_move_to(_cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(_cr, text.c_str());
}

void Canvas::Text(const std::string& text, double cx, double cy, double size, Rgba fill, bool bold, Rgba outline,
                  double outlineWidth) {
    TextPath(text, cx, cy, size, bold);
    if (outlineWidth > 0) {
        SetColor(outline);
        cairo_set_line_width(_cr, outlineWidth);
        cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
        // The fill comes after the outline and covers its inner half, so a width of 3 shows as
        // about 1.5 around the glyphs.
        cairo_stroke_preserve(_cr);
    }
    SetColor(fill);
    cairo_fill(_cr);
}

void Canvas::GoldText(const std::string& text, double cx, double cy, double size, Rgba outline, double outlineWidth) {
    TextPath(text, cx, cy, size, true);
    SetColor(outline);
    cairo_set_line_width(_cr, outlineWidth);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(_cr);
    FillGold(cy - size / 2, cy + size / 2);
}

void Canvas::WritePng(const std::filesystem::path& file) const {
    // Cairo may hold back drawing, so it is finished before the pixels are read.
    cairo_surface_flush(_surface);
    std::filesystem::create_directories(file.parent_path());
    if (cairo_surface_write_to_png(_surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

const std::string& Canvas::CjkFamily() {
    // The search runs once, on the first call. If it throws, the static stays unset and the next
    // call searches again.
    static const std::string family = [] {
        if (!FcInit()) throw std::runtime_error("fontconfig did not start");
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Fontconfig returns the nearest font even when it lacks the language, so the language set
        // is checked below before the name is accepted.
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        std::string found;
        FcLangSet* languages = nullptr;
        FcChar8* name = nullptr;
        if (match && FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
            FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual &&
            FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
            // The name belongs to the match, so it is copied before the match is destroyed.
            found = reinterpret_cast<const char*>(name);
        }
        if (match) FcPatternDestroy(match);
        if (found.empty()) {
            throw std::runtime_error("no font covering simplified Chinese is installed (Debian: fonts-noto-cjk)");
        }
        return found;
    }();
    return family;
}

void Catalogue::Add(std::string path, int width, int height, std::function<void(Canvas&)> draw) {
    // Pictures stay in the order of adding, and a path added twice is kept twice.
    _pictures.push_back(PictureSpec{std::move(path), width, height, std::move(draw)});
}

}  // namespace pictures
