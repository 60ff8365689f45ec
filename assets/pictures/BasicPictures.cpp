// Pictures of the Basic package shared by every scene: avatars, currency icons, panels and the
// round button faces.
#include "Canvas.h"

#include <cmath>

namespace pictures {

namespace {

// A head-and-shoulders silhouette on a coloured disc; long hair for the woman's avatar.
void Avatar(Canvas& canvas, Rgba disc, bool longHair) {
    // The size comes from the width alone, so the canvas must be square; the registered 128 × 128
    // gives c = 64.
    cairo_t* cr = canvas.cr();
    const double size = canvas.Width();
    const double c = size / 2;
    // The outline is 5 wide and centred on the path, so its outer edge lies at 61 + 2.5 = 63.5,
    // just inside the half width of 64.
    cairo_arc(cr, c, c, c - 3, 0, 2 * M_PI);
    canvas.SetColor(disc);
    cairo_fill_preserve(cr);
    canvas.SetColor(palette::Gold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);

    // The clip has radius c - 6, just within the rim's inner edge at c - 5.5, so hair and
    // shoulders cannot paint over the gold. Cairo can only narrow a clip, so the save and restore
    // pair is what removes it again.
    cairo_save(cr);
    cairo_arc(cr, c, c, c - 6, 0, 2 * M_PI);
    cairo_clip(cr);
    const Rgba skin{0.98, 0.86, 0.72, 1};
    const Rgba hair{0.16, 0.11, 0.08, 1};
    // Long hair goes down first as one block, so that the shoulders and the face drawn later cover
    // its middle and leave it showing at the sides.
    if (longHair) {
        canvas.RoundedRect(c - size * 0.27, c - size * 0.30, size * 0.54, size * 0.62, size * 0.2);
        canvas.SetColor(hair);
        cairo_fill(cr);
    }
    // Shoulders.
    cairo_arc(cr, c, size * 1.02, size * 0.40, M_PI, 2 * M_PI);
    canvas.SetColor(longHair ? Rgba{0.80, 0.25, 0.35, 1} : Rgba{0.20, 0.35, 0.65, 1});
    cairo_fill(cr);
    // Face and hair on top.
    cairo_arc(cr, c, c - size * 0.06, size * 0.20, 0, 2 * M_PI);
    canvas.SetColor(skin);
    cairo_fill(cr);
    // Angles grow clockwise from the right because y points down, so this arc passes over the top
    // of the head and stops 9° short of the horizontal on both sides.
    cairo_arc(cr, c, c - size * 0.10, size * 0.21, M_PI * 1.05, M_PI * 1.95);
    canvas.SetColor(hair);
    cairo_set_line_width(cr, size * 0.09);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The stone is drawn in two passes: the filled and outlined shape, then thinner, fainter lines for
// its facets. All points are fractions of the canvas, so it follows any size.
void Diamond(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    cairo_move_to(cr, w * 0.22, h * 0.08);
    cairo_line_to(cr, w * 0.78, h * 0.08);
    cairo_line_to(cr, w * 0.98, h * 0.36);
    cairo_line_to(cr, w * 0.50, h * 0.96);
    cairo_line_to(cr, w * 0.02, h * 0.36);
    cairo_close_path(cr);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.75, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.15, 0.50, 0.95);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    // The context keeps its own reference to the pattern, so this only gives up the one held here.
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    // The lower bound keeps the line from getting thinner than a pixel on small canvases; at a
    // width of 38 it is 1.9.
    cairo_set_line_width(cr, std::max(1.0, w / 20));
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.02, h * 0.36);
    cairo_line_to(cr, w * 0.98, h * 0.36);
    cairo_move_to(cr, w * 0.35, h * 0.08);
    cairo_line_to(cr, w * 0.50, h * 0.96);
    cairo_line_to(cr, w * 0.65, h * 0.08);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, std::max(1.0, w / 30));
    cairo_stroke(cr);
}

void Bean(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // A unit circle under this scale becomes an ellipse of 15.96 by 10.88 at 38 × 32. The path
    // keeps its shape after the restore, while the gradient and the text are then placed in plain
    // canvas units.
    cairo_scale(cr, w * 0.42, h * 0.34);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    canvas.FillGold(h * 0.15, h * 0.85);
    canvas.Text("豆", w / 2, h / 2, h * 0.5, palette::Ink);
}

// The inner disc covers all but a ring of the rim 8 wide: at 160 the radii are 78 and 70.
void RoundButton(Canvas& canvas, Rgba inner, Rgba rim) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.Width() / 2.0;
    cairo_arc(cr, c, c, c - 2, 0, 2 * M_PI);
    canvas.SetColor(rim);
    cairo_fill(cr);
    cairo_arc(cr, c, c, c - 10, 0, 2 * M_PI);
    // The small starting circle sits up and left of the centre, at (64, 56) for c = 80, which
    // makes the face look lit from there.
    cairo_pattern_t* gradient = cairo_pattern_create_radial(c * 0.8, c * 0.7, c * 0.1, c, c, c);
    // The highlight is the face colour plus 0.25, held at 1: a red of 0.80 gives 1.0, not 1.05.
    cairo_pattern_add_color_stop_rgb(gradient, 0, std::min(1.0, inner.r + 0.25), std::min(1.0, inner.g + 0.25),
                                     std::min(1.0, inner.b + 0.25));
    cairo_pattern_add_color_stop_rgb(gradient, 1, inner.r, inner.g, inner.b);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

}  // namespace

// Nothing is drawn here; each entry only stores a path, a size and a function to call later.
void RegisterBasicPictures(Catalogue& catalogue) {
    catalogue.Add("ui/Basic/img_icon_m.png", 128, 128, [](Canvas& c) { Avatar(c, palette::Jade, false); });
    catalogue.Add("ui/Basic/img_icon_w.png", 128, 128, [](Canvas& c) { Avatar(c, {0.55, 0.30, 0.55, 1}, true); });
    // Drawn at 19 × 16 in button titles; twice that for sharp scaling.
    catalogue.Add("ui/Basic/img_icon_diamond.png", 38, 32, Diamond);
    catalogue.Add("ui/Basic/img_icon_bean.png", 38, 32, Bean);
    catalogue.Add("ui/Basic/img_panel_dark.png", 96, 96, [](Canvas& c) {
        c.Panel(0, 0, 96, 96, 20, palette::Panel, {0.96, 0.78, 0.36, 0.55}, 3);
    });
    // Dialogs over a page: the same panel without the page showing through.
    catalogue.Add("ui/Basic/img_panel_solid.png", 96, 96, [](Canvas& c) {
        // The first three channels repeat palette::Panel by hand with an alpha of 1, so a change
        // to one has to be made in both.
        c.Panel(0, 0, 96, 96, 20, {0.04, 0.06, 0.05, 1}, {0.96, 0.78, 0.36, 0.55}, 3);
    });
    catalogue.Add("ui/Basic/img_button_gold.png", 320, 104, [](Canvas& c) {
        c.RoundedRect(2, 2, 316, 100, 48);
        c.FillGold(2, 102);
        // FillGold consumed the path, so the same rectangle is built again for the outline. Inset
        // by 2 with a line of 4, the outline ends exactly at the canvas edge.
        c.RoundedRect(2, 2, 316, 100, 48);
        c.SetColor({0.45, 0.28, 0.05, 1});
        cairo_set_line_width(c.cr(), 4);
        cairo_stroke(c.cr());
    });
    catalogue.Add("ui/Basic/img_button_green.png", 320, 104, [](Canvas& c) {
        // The line of 4 leaves a path 100 high, so a radius of 50 makes the ends full half
        // circles.
        c.Panel(0, 0, 320, 104, 50, palette::Jade, palette::Gold, 4);
    });
    catalogue.Add("ui/Basic/img_round_gold.png", 160, 160,
                  [](Canvas& c) { RoundButton(c, {0.80, 0.50, 0.10, 1}, palette::GoldLight); });
    catalogue.Add("ui/Basic/img_round_green.png", 160, 160,
                  [](Canvas& c) { RoundButton(c, {0.08, 0.45, 0.28, 1}, palette::Gold); });
    catalogue.Add("ui/Basic/img_round_red.png", 160, 160,
                  [](Canvas& c) { RoundButton(c, {0.65, 0.10, 0.10, 1}, palette::Gold); });
    catalogue.Add("ui/Basic/img_round_dark.png", 160, 160,
                  [](Canvas& c) { RoundButton(c, {0.15, 0.17, 0.16, 1}, palette::Gold); });
}

}  // namespace pictures
