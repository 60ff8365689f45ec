// Pictures of the front-end scenes: the felt background of the menus, the season badges of the
// season list and the diamond packs of the shop.
#include "Canvas.h"

#include <cmath>
#include <string>

namespace pictures {

namespace {

// Felt with a lighter middle, like the table under a lamp.
void FeltBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.45, h * 0.1, w / 2, h / 2, w * 0.6);
    cairo_pattern_add_color_stop_rgb(light, 0, palette::Felt.r + 0.06, palette::Felt.g + 0.08, palette::Felt.b + 0.05);
    cairo_pattern_add_color_stop_rgb(light, 1, palette::FeltDark.r, palette::FeltDark.g, palette::FeltDark.b);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
}

// A gold-rimmed disc with the season's rank in two characters.
void SeasonBadge(Canvas& canvas, Rgba disc, const std::string& rank) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.Width() / 2.0;
    cairo_arc(cr, c, c, c - 3, 0, 2 * M_PI);
    canvas.FillGold(0, canvas.Height());
    cairo_arc(cr, c, c, c - 12, 0, 2 * M_PI);
    canvas.SetColor(disc);
    cairo_fill(cr);
    canvas.Text(rank, c, c, c * 0.62, palette::Ivory, true, palette::Ink, 3);
}

// `count` cut stones stacked, bigger packs for dearer offers.
void DiamondPack(Canvas& canvas, int count) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    canvas.Panel(2, 2, w - 4, h - 4, 16, palette::Panel, palette::Gold, 3);
    for (int i = 0; i < count; ++i) {
        const double size = w * 0.42;
        const double x = w * 0.5 + (i - (count - 1) / 2.0) * w * 0.16 - size / 2;
        const double y = h * 0.30 + (i % 2) * h * 0.12;
        cairo_move_to(cr, x + size * 0.22, y);
        cairo_line_to(cr, x + size * 0.78, y);
        cairo_line_to(cr, x + size, y + size * 0.30);
        cairo_line_to(cr, x + size * 0.5, y + size * 0.92);
        cairo_line_to(cr, x, y + size * 0.30);
        cairo_close_path(cr);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(x, y, x + size, y + size);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.75, 0.95, 1.0);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.15, 0.50, 0.95);
        cairo_set_source(cr, gradient);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(gradient);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

}  // namespace

void RegisterScenePictures(Catalogue& catalogue) {
    // Stretched over the whole screen; the gradient has no detail to lose.
    catalogue.Add("ui/Basic/img_bg_felt.png", 480, 270, FeltBackground);
    const Rgba discs[] = {palette::Jade, {0.15, 0.40, 0.70, 1}, {0.50, 0.25, 0.60, 1}, palette::Red};
    const char* ranks[] = {"新手", "初级", "中级", "高级"};
    for (int level = 1; level <= 4; ++level) {
        catalogue.Add("ui/Match/img_season_mode_" + std::to_string(level) + ".png", 140, 140,
                      [disc = discs[level - 1], rank = std::string(ranks[level - 1])](Canvas& c) {
                          SeasonBadge(c, disc, rank);
                      });
    }
    const std::pair<const char*, int> packs[] = {{"diamond-60", 1}, {"diamond-300", 2}, {"diamond-980", 3}, {"128", 4}};
    for (const auto& [sku, count] : packs) {
        catalogue.Add(std::string("ui/Recharge/img_d_") + sku + ".png", 100, 100,
                      [count = count](Canvas& c) { DiamondPack(c, count); });
    }
}

}  // namespace pictures
