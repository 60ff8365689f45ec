// Pictures of the game table's interface: meld and win banners, the kong weather (rain, wind),
// lightning and sparkle frames, the turn indicator, seat marks, small tile faces for the waiting
// tiles, the level badges and the fallback pictures of the server's effects.
#include "Canvas.h"

#include <cmath>
#include <random>
#include <string>

namespace pictures {

namespace {

void Banner(Canvas& canvas, const std::string& text) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    // A red ribbon with gold rims behind large gold characters.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 10, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.85, 0.4, 0.55);
    // The outer stop keeps the same colour with no alpha, so the glow fades out without a change
    // of tint.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.85, 0.4, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    canvas.Panel(w * 0.08, h * 0.28, w * 0.84, h * 0.44, h * 0.12, {0.62, 0.08, 0.08, 0.92}, palette::Gold, 5);
    // The size counts UTF-8 bytes, and these characters take three each: 碰 has 3 and gets the
    // large size, 自摸 has 6 and gets the smaller one.
    const double size = text.size() > 3 ? h * 0.58 : h * 0.78;
    canvas.GoldText(text, w / 2, h / 2, size, {0.30, 0.05, 0.02, 1}, 10);
}

// A four-pointed star burst that grows and fades over the frames.
void Sparkle(Canvas& canvas, int frame, int frames) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.Width() / 2.0;
    // Runs from 1/frames to 1, so the first frame already shows something: with 6 frames, alpha
    // falls from about 0.87 to 0.2.
    const double t = (frame + 1.0) / frames;
    const double alpha = 1.0 - 0.8 * t;
    // The shift and turn are not undone, so anything drawn on this canvas afterwards would be
    // moved too.
    cairo_translate(cr, c, c);
    cairo_rotate(cr, t * M_PI / 4);
    for (int ray = 0; ray < 8; ++ray) {
        // Even rays are long and odd ones short. With c = 128, a long ray grows from 60.8 in the
        // first of 6 frames to 121.6 in the last.
        const double length = (ray % 2 == 0 ? 0.95 : 0.55) * c * (0.4 + 0.6 * t);
        cairo_save(cr);
        cairo_rotate(cr, ray * M_PI / 4);
        // The diamond reaches both ways from the centre, so rays 0 and 4 cover the same shape and
        // their alphas build up: 0.2 painted twice gives 0.36.
        cairo_move_to(cr, 0, -length);
        cairo_line_to(cr, c * 0.06, 0);
        cairo_line_to(cr, 0, length);
        cairo_line_to(cr, -c * 0.06, 0);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1.0, 0.92, 0.60, alpha);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, 0, 0, c * 0.12, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void Rain(Canvas& canvas, int frame) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    cairo_set_source_rgba(cr, 0.05, 0.10, 0.18, 0.35);
    cairo_paint(cr);
    // The fixed seed gives every frame the same drops, so only the shift by frame moves them.
    // Adding or reordering the draws from it changes the whole pattern.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> x(0, w), y(0, h), length(30, 70);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int drop = 0; drop < 140; ++drop) {
        // Each frame moves a drop down by an eighth of the height and wraps it at the bottom: at
        // 540 high, a drop at 500 is at 27.5 one frame later. After 8 frames it is back where it
        // began, so the loop closes only while the 8 here equals the number of rain frames
        // registered below.
        const double dx = x(random), dy = std::fmod(y(random) + frame * h / 8, h), l = length(random);
        cairo_move_to(cr, dx, dy);
        // The streak leans left by 0.3 of its fall: a length of 50 goes 15 left and 50 down.
        cairo_line_to(cr, dx - l * 0.3, dy + l);
        cairo_set_source_rgba(cr, palette::Sky.r, palette::Sky.g, palette::Sky.b, 0.75);
        cairo_stroke(cr);
    }
}

void Wind(Canvas& canvas, int frame, int frames) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.Width() / 2.0;
    // The frames share out one full turn, 45° each for 8, so the frame after the last would equal
    // the first and the loop has no jump.
    const double turn = 2 * M_PI * frame / frames;
    cairo_translate(cr, c, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int gust = 0; gust < 5; ++gust) {
        // Outer gusts are wider but thinner and fainter: from the first to the fifth the radius
        // goes from 0.25 to 0.81 of c, the line from 10 to 6 and the alpha from 0.85 to 0.37.
        const double radius = c * (0.25 + 0.14 * gust);
        // The offset of 1.3 radians per gust keeps the arcs from starting on one line.
        const double start = turn + gust * 1.3;
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, radius, start, start + M_PI * 0.9);
        cairo_set_line_width(cr, 10 - gust);
        cairo_set_source_rgba(cr, 0.85, 0.97, 0.92, 0.85 - gust * 0.12);
        cairo_stroke(cr);
    }
}

void Lightning(Canvas& canvas, int frame, int frames) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.Width(), h = canvas.Height();
    // Full strength for the first half, then fading; the added 1 keeps the last frame from
    // vanishing. With 6 frames, alpha is 1 up to frame 3, then 0.75 and 0.5.
    const double alpha = frame < frames / 2 ? 1.0 : 1.0 - (frame - frames / 2.0) / (frames / 2.0 + 1);
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h * 0.9, 5, w / 2, h * 0.9, w * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.8, 0.9, 1.0, 0.6 * alpha);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.8, 0.9, 1.0, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The outline as fractions of the canvas: down the left side to the tip at 0.95, then back up
    // the right side to the top edge.
    const double points[][2] = {{0.55, 0.0}, {0.35, 0.38}, {0.52, 0.40}, {0.30, 0.72},
                                {0.48, 0.70}, {0.42, 0.95}, {0.70, 0.55}, {0.55, 0.56},
                                {0.72, 0.28}, {0.58, 0.30}, {0.72, 0.0}};
    // The bolt strikes downwards, since points below this height are pulled up to it. With 6
    // frames it is 0.33, then 0.67, and the bolt is whole from frame 2 on.
    const double visible = std::min(1.0, (frame + 1.0) / (frames / 2.0));
    cairo_move_to(cr, points[0][0] * w, points[0][1] * h);
    for (const auto& point : points) cairo_line_to(cr, point[0] * w, std::min(point[1], visible) * h);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1.0, 0.97, 0.70, alpha);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.6, 0.8, 1.0, alpha);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The rim is 3 wide on a radius of c - 2, so it ends half a pixel inside a square canvas. The text
// is set at 1.15 c, which is 32.2 on a canvas of 56.
void Mark(Canvas& canvas, const std::string& text, Rgba disc) {
    const double c = canvas.Width() / 2.0;
    cairo_arc(canvas.cr(), c, c, c - 2, 0, 2 * M_PI);
    canvas.SetColor(disc);
    cairo_fill_preserve(canvas.cr());
    canvas.SetColor(palette::GoldLight);
    cairo_set_line_width(canvas.cr(), 3);
    cairo_stroke(canvas.cr());
    canvas.Text(text, c, c, c * 1.15, palette::GoldLight);
}

// The dial of the turn timer: a plate with the seconds in the middle and a wind on each side.
void Dial(Canvas& canvas) {
    // The width serves for both directions, so the canvas must be square. Only the plate and its
    // darkened middle are drawn here, not the seconds or the winds.
    const double w = canvas.Width();
    canvas.Panel(4, 4, w - 8, w - 8, w * 0.18, {0.03, 0.08, 0.06, 1.0}, palette::Gold, 4);
    cairo_arc(canvas.cr(), w / 2, w / 2, w * 0.25, 0, 2 * M_PI);
    canvas.SetColor({0.0, 0.0, 0.0, 0.45});
    cairo_fill(canvas.cr());
}

// The lit side of the dial, under the wind of the seat on turn: 1 bottom (the player), 2 left,
// 3 top, 4 right.
void TurnArrow(Canvas& canvas, int page) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.Width() / 2.0;
    cairo_translate(cr, c, c);
    // Indexed by page, which must be 1 to 4; entry 0 only fills the place before them. Positive
    // angles turn clockwise on the screen, so a quarter turn takes the bottom bar to the left.
    const double angle[] = {0, 0, M_PI / 2, M_PI, -M_PI / 2};
    cairo_rotate(cr, angle[page]);
    canvas.RoundedRect(-c * 0.46, c * 0.50, c * 0.92, c * 0.44, c * 0.14);
    // The gradient is turned together with the bar, so its light edge faces the centre on all four
    // sides.
    canvas.FillGold(c * 0.50, c * 0.94);
}

void LevelBadge(Canvas& canvas, int level) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.Width() / 2.0;
    for (int point = 0; point < 12; ++point) {
        const double angle = point * M_PI / 6;
        // Alternating radii make a star of six points: with c = 80, tips at 78.4 and notches at
        // 68.8. Sine and negative cosine start it at the top and go clockwise.
        const double radius = point % 2 ? c * 0.86 : c * 0.98;
        if (point == 0) cairo_move_to(cr, c + radius * std::sin(angle), c - radius * std::cos(angle));
        else cairo_line_to(cr, c + radius * std::sin(angle), c - radius * std::cos(angle));
    }
    cairo_close_path(cr);
    canvas.FillGold(0, 2 * c);
    cairo_arc(cr, c, c, c * 0.74, 0, 2 * M_PI);
    canvas.SetColor({0.55, 0.08, 0.08, 1});
    cairo_fill(cr);
    // Two digits widen the label, so from level 10 on it is set smaller: 30.4 in place of 36.8 at
    // c = 80.
    canvas.Text("第" + std::to_string(level) + "关", c, c, level < 10 ? c * 0.46 : c * 0.38, palette::GoldLight);
}

void FallbackEffect(Canvas& canvas, const std::string& text) {
    const double w = canvas.Width(), h = canvas.Height();
    canvas.Panel(0, h * 0.15, w, h * 0.70, h * 0.2, {0.05, 0.05, 0.05, 0.78}, palette::Gold, 6);
    // Again a count of bytes: up to two characters (6 bytes) get half the height, longer texts
    // 0.40 of it. At 320 high that is 160 or 128.
    canvas.GoldText(text, w / 2, h / 2, text.size() > 6 ? h * 0.40 : h * 0.50, {0.35, 0.05, 0.02, 1}, 10);
}

}  // namespace

// The draw functions run after this function has returned, so they capture their frame, text or
// level by value and never by reference.
void RegisterGamePictures(Catalogue& catalogue) {
    const std::pair<const char*, const char*> banners[] = {
        {"peng", "碰"}, {"gang", "杠"}, {"hu", "胡"}, {"zimo", "自摸"}};
    for (const auto& [name, text] : banners) {
        catalogue.Add(std::string("ui/Game/img_banner_") + name + ".png", 480, 240,
                      [text = std::string(text)](Canvas& c) { Banner(c, text); });
    }
    // Sparkle, Wind and Lightning are given their counts and adapt to a change. Rain takes only
    // the frame and has its count written into its own step.
    constexpr int sparkles = 6, rains = 8, winds = 8, lightnings = 6;
    for (int i = 0; i < sparkles; ++i) {
        catalogue.Add("ui/Game/img_sparkle_" + std::to_string(i) + ".png", 256, 256,
                      [i](Canvas& c) { Sparkle(c, i, sparkles); });
    }
    for (int i = 0; i < rains; ++i) {
        catalogue.Add("ui/Game/img_rain_" + std::to_string(i) + ".png", 960, 540, [i](Canvas& c) { Rain(c, i); });
    }
    for (int i = 0; i < winds; ++i) {
        catalogue.Add("ui/Game/img_wind_" + std::to_string(i) + ".png", 320, 320,
                      [i](Canvas& c) { Wind(c, i, winds); });
    }
    for (int i = 0; i < lightnings; ++i) {
        catalogue.Add("ui/Game/img_lightning_" + std::to_string(i) + ".png", 200, 400,
                      [i](Canvas& c) { Lightning(c, i, lightnings); });
    }
    catalogue.Add("ui/Game/img_dealer.png", 56, 56, [](Canvas& c) { Mark(c, "庄", palette::Red); });
    catalogue.Add("ui/Game/img_huicon.png", 56, 56, [](Canvas& c) { Mark(c, "胡", {0.60, 0.10, 0.10, 1}); });
    // The lacking suit a seat gave up, as a badge on its panel (by MajSet: characters, bamboo, dots).
    const std::pair<const char*, Rgba> lacks[] = {
        {"万", {0.62, 0.10, 0.10, 1}}, {"条", {0.06, 0.42, 0.22, 1}}, {"筒", {0.10, 0.25, 0.58, 1}}};
    // The index becomes part of the file name, so the order of the table decides which suit each
    // number shows. The captured pair holds a pointer to a string literal, which lives as long as
    // the program.
    for (int set = 0; set < 3; ++set) {
        catalogue.Add("ui/Game/img_lack_" + std::to_string(set) + ".png", 56, 56,
                      [lack = lacks[set]](Canvas& c) { Mark(c, lack.first, lack.second); });
    }
    // The glow around the panel of the seat on turn.
    catalogue.Add("ui/Game/img_seat_turn.png", 160, 160, [](Canvas& c) {
        // Four outlines, each 2 further in and 0.2 stronger, from 0.25 to 0.85. Their lines are 3
        // wide and overlap, so the glow has no gaps and is brightest on the inside.
        for (int ring = 0; ring < 4; ++ring) {
            c.RoundedRect(2 + ring * 2, 2 + ring * 2, 156 - ring * 4, 156 - ring * 4, 26);
            c.SetColor({1.0, 0.86, 0.35, 0.25 + ring * 0.2});
            cairo_set_line_width(c.cr(), 3);
            cairo_stroke(c.cr());
        }
    });
    catalogue.Add("ui/Game/img_dial.png", 200, 200, Dial);
    // Pages start at 1 to match the table of angles in TurnArrow.
    for (int page = 1; page <= 4; ++page) {
        catalogue.Add("ui/Game/img_turn_" + std::to_string(page) + ".png", 200, 200,
                      [page](Canvas& c) { TurnArrow(c, page); });
    }
    catalogue.Add("ui/Game/img_settle_bg.png", 160, 160, [](Canvas& c) {
        c.Panel(0, 0, 160, 160, 28, {0.03, 0.12, 0.08, 1.0}, palette::Gold, 6);
    });
    for (int level = 1; level <= 30; ++level) {
        catalogue.Add("ui/GuanQia/img_guanqia_" + std::to_string(level) + ".png", 160, 160,
                      [level](Canvas& c) { LevelBadge(c, level); });
    }
    // The effects the server names in a snapshot, shown when no clip of that name exists.
    const std::pair<const char*, const char*> effects[] = {
        {"hu", "胡"},           {"zimo", "自摸"},         {"gangshanghua", "杠上开花"},
        {"gangshangpao", "杠上炮"}, {"qiangganghu", "抢杠胡"}, {"dancer1", "满番大胡"}};
    // The name only forms the path; the text is copied into the function, which picks its letter
    // size from the length.
    for (const auto& [name, text] : effects) {
        catalogue.Add(std::string("Effects/Fallback/") + name + ".png", 720, 320,
                      [text = std::string(text)](Canvas& c) { FallbackEffect(c, text); });
    }
}

}  // namespace pictures
