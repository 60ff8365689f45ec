#pragma once
// Drawing helpers of the picture generator: a Cairo surface of one picture with the client's
// palette, rounded panels, gold gradients and CJK text in a font found through fontconfig.
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pictures {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

// One look for every picture: felt green, dark translucent panels, warm gold.
namespace palette {
inline constexpr Rgba Felt{0.05, 0.33, 0.20, 1};
inline constexpr Rgba FeltDark{0.03, 0.22, 0.13, 1};
inline constexpr Rgba Panel{0.04, 0.06, 0.05, 0.72};
inline constexpr Rgba Gold{0.96, 0.78, 0.36, 1};
inline constexpr Rgba GoldDark{0.66, 0.45, 0.12, 1};
inline constexpr Rgba GoldLight{1.0, 0.93, 0.66, 1};
inline constexpr Rgba Ivory{0.98, 0.96, 0.89, 1};
inline constexpr Rgba Red{0.78, 0.12, 0.12, 1};
inline constexpr Rgba Ink{0.10, 0.10, 0.12, 1};
inline constexpr Rgba Jade{0.12, 0.55, 0.36, 1};
inline constexpr Rgba Sky{0.55, 0.78, 0.98, 1};
}  // namespace palette

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return _cr; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    void SetColor(Rgba color);
    void RoundedRect(double x, double y, double width, double height, double radius);
    // A rounded panel filled with `fill` and outlined with `stroke` of `line` width (none for 0).
    void Panel(double x, double y, double width, double height, double radius, Rgba fill, Rgba stroke, double line);
    // A vertical gold gradient over the current path, then the path is consumed.
    void FillGold(double top, double bottom);
    // Text centred on (cx, cy) in the CJK font, `size` pixels high, filled and optionally outlined.
    void Text(const std::string& text, double cx, double cy, double size, Rgba fill, bool bold = true,
              Rgba outline = {0, 0, 0, 0}, double outlineWidth = 0);
    // Text filled with the gold gradient and outlined.
    void GoldText(const std::string& text, double cx, double cy, double size, Rgba outline, double outlineWidth);

    void WritePng(const std::filesystem::path& file) const;

    // The family of an installed font that covers simplified Chinese; the generator fails without one.
    static const std::string& CjkFamily();

private:
    void TextPath(const std::string& text, double cx, double cy, double size, bool bold);

    int _width;
    int _height;
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

// Pictures by path below the output folder ("ui/Basic/img_icon_w.png"), each drawn on a canvas of
// its size. Every part of the client adds its own pictures in its own Register function.
struct PictureSpec {
    std::string path;
    int width;
    int height;
    std::function<void(Canvas&)> draw;
};

class Catalogue {
public:
    void Add(std::string path, int width, int height, std::function<void(Canvas&)> draw);
    const std::vector<PictureSpec>& Pictures() const { return _pictures; }

private:
    std::vector<PictureSpec> _pictures;
};

void RegisterBasicPictures(Catalogue& catalogue);
void RegisterGamePictures(Catalogue& catalogue);
void RegisterScenePictures(Catalogue& catalogue);

}  // namespace pictures
