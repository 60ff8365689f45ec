/*
 * Draws the engine's UI tree through Dear ImGui's draw lists and OpenGL. Build opens one ImGui
 * window over the whole screen and walks the elements from the root, each appending its shapes to
 * that window's list; it ends the frame and returns a digest of what was recorded, and Paint sends
 * the recorded frame to GL. The elements are laid out in UI units, which Placement and
 * State::Pixel turn into window points. State carries the list, scale and origin of the current
 * frame next to caches of textures and package lookups that last across frames. The GL context
 * must be current from construction to destruction.
 */
#include "render/UiDrawer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "CodeGlyphs.inc"
#include "render/Digest.h"
#include "render/FontFile.h"
#include "render/Image.h"
#include "render/OperationKeys.h"
#include "render/Window.h"
#include "engine/Log.h"
#include "engine/Meshes.h"
#include "engine/Picture.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Root.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Window.h"

namespace scmj::app {

namespace {

// Glyphs are baked once at this size and scaled when drawn.
constexpr float BakedFontSize = 40;

// The alpha handed down the tree multiplies the colour's own, so a half faded parent fades a half
// transparent child to a quarter.
ImU32 ToColor(engine::ui::Color color, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a * alpha));
}

// Weights add up to 1, so white gives 1. The components are taken as stored, without undoing their
// gamma, and the thresholds below compare with that scale.
float Luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// Text on a light plate or field (gold buttons, inputs).
constexpr engine::ui::Color DarkInk{0.26f, 0.13f, 0.03f, 1};
// Plates and fields lighter than this take dark ink.
constexpr float LightPlate = 0.55f;
// DrawButton shows this picture for a selected radio button in place of its own icon.
const std::string LitTabPlate = "ui://Basic/img_button_gold";
// The mark of a selected toggle.
const ImVec4 MarkGold(1.0f, 0.84f, 0.32f, 1);

// Turns UTF-8 into code points. The lead byte gives the sequence length and its own payload bits,
// and each following byte adds six more: E4 B8 87 gives 4, then 0x138, then 0x4E07, which is 万.
// Malformed text is not rejected; a stray continuation byte comes out as a character of its own
// value.
std::u32string Decode(const std::string& text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            c = lead & 0x07;
            length = 4;
        } else if (lead >= 0xE0) {
            c = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xC0) {
            c = lead & 0x1F;
            length = 2;
        }
        // The second condition stops at the end of the text when a sequence is cut short.
        for (std::size_t k = 1; k < length && at + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        out += c;
        at += length;
    }
    return out;
}

// Appends the string values at any depth. Iterating a JSON object yields its values, so member
// names are not collected.
void CollectJsonStrings(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) out.push_back(value.get<std::string>());
    else if (value.is_structured())
        for (const auto& child : value) CollectJsonStrings(child, out);
}

// An RGBA picture as a mipmapped texture (interface pictures are mostly drawn smaller than they
// are); leaves it bound.
GLuint UploadRgba(int width, int height, const std::uint8_t* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed; the alignment goes back to GL's default of 4 after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Needs the base level in place, and the mipmapped filter below needs the whole chain, without
    // which the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at one edge from mixing in the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

// The texts of the UI packages together with CodeGlyphs from the included list, in the form the
// constructor takes to choose which glyphs to bake.
std::vector<std::string> InterfaceTexts() {
    std::vector<std::string> texts = PackageTexts();
    texts.emplace_back(CodeGlyphs);
    return texts;
}

// Reads the JSON files directly in the ui folder, not in its subfolders. With the error code
// passed, a missing folder gives an empty list instead of an exception.
std::vector<std::string> PackageTexts() {
    std::vector<std::string> texts;
    std::error_code error;
    const auto folder = engine::Resources::Root() / "ui";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // Exceptions are turned off for the parse, so a malformed file comes back discarded and is
        // skipped.
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_discarded()) CollectJsonStrings(json, texts);
    }
    return texts;
}

struct UiDrawer::State {
    Window& window;
    ImGuiContext* context = nullptr;
    // Belongs to the context's font atlas and goes away with the context.
    ImFont* font = nullptr;
    // Created and deleted here, not by the ImGui backend, because the constructor replaces the
    // backend's font texture.
    GLuint fontTexture = 0;
    // 0 until SetTileFaces is given a picture; DrawTile then draws tile bodies without faces.
    GLuint tileFaces = 0;
    // An empty value is stored as well, so an address without a face is looked up once and not
    // again each frame.
    std::map<std::string, std::optional<int>> itemFaces;
    // Keyed by address, with a weak pointer beside the texture. The weak pointer tells a living
    // picture from a new one that happens to get a dead one's address.
    std::unordered_map<const engine::Picture*, std::pair<GLuint, std::weak_ptr<engine::Picture>>> textures;
    std::map<std::string, std::optional<engine::ui::Color>> itemColors;
    // The text each field was last given, needed because ImGui edits across several frames.
    std::map<const engine::ui::TextInput*, std::string> inputBuffers;
    // The drawable size in pixels that Build recorded, kept for the Paint that follows.
    glm::ivec2 paintSize{0};
    std::unordered_map<const engine::Picture*, float> lightness;
    float scale = 1;  // pixels per UI unit
    float pixelsPerPoint = 1;
    // Top left of the UI in window points, the coordinates ImGui works in.
    ImVec2 origin{0, 0};
    // The draw list of the frame being built. Build sets it before it calls DrawElement, and the
    // Draw methods append to it.
    ImDrawList* list = nullptr;

    explicit State(Window& w) : window(w) {}

    // With scale 0.5 and origin (0, 60), the UI point (100, 40) lands on (50, 80). Lengths such as
    // radii and line widths take the scale but not the origin.
    ImVec2 Pixel(float x, float y) const { return ImVec2(origin.x + x * scale, origin.y + y * scale); }
    GLuint Texture(const std::shared_ptr<engine::Picture>& picture);
    std::optional<engine::ui::Color> ItemColor(const std::string& url);
    std::optional<int> ItemFace(const std::string& url);
    void DrawTile(int id, const engine::ui::Rect& rect, float alpha);
    // The mean luminance of the picture's opaque pixels, 0..1.
    float Lightness(const engine::Picture& picture);
    void DrawTick(const engine::ui::Rect& box, ImU32 color, float thickness);
    void DrawToggleMark(const engine::ui::Button& button, const engine::ui::Rect& rect, float alpha);
    void DrawElement(engine::ui::Element& element, float alpha);
    void DrawText(const std::string& text, const engine::ui::Rect& rect, float fontSize, ImU32 color, bool centred);
    void DrawRichText(const engine::ui::RichText& text, const engine::ui::Rect& rect, float alpha, bool centred);
    void DrawPicture(const engine::ui::Loader& loader, const engine::ui::Rect& rect, float alpha);
    void DrawImage(GLuint id, const engine::Picture& picture, const engine::ui::Rect& rect, ImU32 color);
    void DrawButton(engine::ui::Button& button, const engine::ui::Rect& rect, float alpha);
    void DrawInput(engine::ui::TextInput& input, const engine::ui::Rect& rect, float alpha);
    void DrawSlider(const engine::ui::Slider& slider, const engine::ui::Rect& rect, float alpha);
};

// Gives the GL texture of a picture, uploading it on first use, or 0 when there is no picture or
// its pixel data does not match width * height * 4 bytes. Callers take 0 as a sign to fall back to
// something else. A picture is uploaded once in its life, so later changes to its pixels do not
// show.
GLuint UiDrawer::State::Texture(const std::shared_ptr<engine::Picture>& picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->Pixels().size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
        return 0;
    auto found = textures.find(picture.get());
    if (found != textures.end() && !found->second.second.expired()) return found->second.first;
    // The address is known but its picture has died, so the old texture is deleted before a new
    // one takes its place in the map.
    if (found != textures.end()) glDeleteTextures(1, &found->second.first);
    const GLuint id = UploadRgba(picture->width, picture->height, picture->Pixels().data());
    textures[picture.get()] = {id, picture};
    return id;
}

// Reads an array of three or four numbers under "color" in the package item's definition; without
// a fourth, alpha is 1. An unknown address, a missing entry or a shorter array gives no colour,
// and that answer is remembered too.
std::optional<engine::ui::Color> UiDrawer::State::ItemColor(const std::string& url) {
    if (const auto found = itemColors.find(url); found != itemColors.end()) return found->second;
    std::optional<engine::ui::Color> color;
    if (const auto* item = engine::ui::Package::GetItemByUrl(url); item != nullptr && item->definition)
        if (const auto value = item->definition->find("color");
            value != item->definition->end() && value->is_array() && value->size() >= 3) {
            color = engine::ui::Color{(*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>(),
                                      value->size() > 3 ? (*value)[3].get<float>() : 1.0f};
        }
    itemColors[url] = color;
    return color;
}

// The same lookup for an integer under "tileFace". The number is the id that DrawTile splits into
// row and column.
std::optional<int> UiDrawer::State::ItemFace(const std::string& url) {
    if (const auto found = itemFaces.find(url); found != itemFaces.end()) return found->second;
    std::optional<int> face;
    if (const auto* item = engine::ui::Package::GetItemByUrl(url); item != nullptr && item->definition)
        if (const auto value = item->definition->find("tileFace");
            value != item->definition->end() && value->is_number_integer())
            face = value->get<int>();
    itemFaces[url] = face;
    return face;
}

// The id is row * 16 + column + 1: 37 is row 2, column 4, the 5 of dots in the atlas. A multiple
// of 16 gives column -1 and is turned away, as is anything outside the grid.
void UiDrawer::State::DrawTile(int id, const engine::ui::Rect& rect, float alpha) {
    // An upright tile as the table shows it: a jade back under an ivory front carrying the face.
    const int row = id / 16;
    const int column = id % 16 - 1;
    if (row < 0 || row >= engine::tilefaces::Rows || column < 0 || column >= engine::tilefaces::Columns) return;
    const float rounding = rect.width * 0.14f * scale;
    // The front stops 9% of the height short of the bottom, and the jade laid under it shows there
    // as the tile's back.
    const float back = rect.height * 0.09f;
    list->AddRectFilled(Pixel(rect.x, rect.y), Pixel(rect.x + rect.width, rect.y + rect.height),
                        ImGui::ColorConvertFloat4ToU32(ImVec4(0.07f, 0.43f, 0.31f, alpha)), rounding);
    const ImVec2 low = Pixel(rect.x, rect.y);
    const ImVec2 high = Pixel(rect.x + rect.width, rect.y + rect.height - back);
    list->AddRectFilled(low, high, ImGui::ColorConvertFloat4ToU32(ImVec4(0.96f, 0.94f, 0.87f, alpha)), rounding);
    list->AddRect(low, high, ImGui::ColorConvertFloat4ToU32(ImVec4(0.55f, 0.55f, 0.5f, alpha)), rounding, 0,
                  std::max(1.0f, scale * 1.5f));
    if (tileFaces == 0) return;
    const float inset = rect.width * 0.06f;
    // The cell's corners as fractions of the whole atlas, which is how ImGui addresses textures.
    const ImVec2 uv0(static_cast<float>(column) / engine::tilefaces::Columns,
                     static_cast<float>(row) / engine::tilefaces::Rows);
    const ImVec2 uv1(static_cast<float>(column + 1) / engine::tilefaces::Columns,
                     static_cast<float>(row + 1) / engine::tilefaces::Rows);
    list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tileFaces)),
                   Pixel(rect.x + inset, rect.y + inset), Pixel(rect.x + rect.width - inset, rect.y + rect.height - back - inset),
                   uv0, uv1, ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha)));
}

// Decides between dark and white ink on a button's picture. The result is kept by the picture's
// address, so the pixels are read on the first request alone.
float UiDrawer::State::Lightness(const engine::Picture& picture) {
    if (const auto found = lightness.find(&picture); found != lightness.end()) return found->second;
    const auto& pixels = picture.Pixels();
    double sum = 0;
    double weight = 0;
    // Every fourth pixel is enough for a mean.
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 16) {
        // Weighting by alpha keeps the colour stored in transparent pixels out of the mean. A
        // wholly transparent picture has no weight and counts as dark.
        const float a = static_cast<float>(pixels[at + 3]) / 255.0f;
        sum += a * Luminance(pixels[at] / 255.0f, pixels[at + 1] / 255.0f, pixels[at + 2] / 255.0f);
        weight += a;
    }
    const float mean = weight > 0 ? static_cast<float>(sum / weight) : 0.0f;
    lightness[&picture] = mean;
    return mean;
}

// The three points are fractions of the box: in one of 100 by 100 the stroke runs from (18, 52)
// down to (42, 76) and up to (84, 24). Box and thickness are in UI units.
void UiDrawer::State::DrawTick(const engine::ui::Rect& box, ImU32 color, float thickness) {
    const ImVec2 points[] = {Pixel(box.x + box.width * 0.18f, box.y + box.height * 0.52f),
                             Pixel(box.x + box.width * 0.42f, box.y + box.height * 0.76f),
                             Pixel(box.x + box.width * 0.84f, box.y + box.height * 0.24f)};
    list->AddPolyline(points, 3, color, 0, thickness * scale);
}

void UiDrawer::State::DrawToggleMark(const engine::ui::Button& button, const engine::ui::Rect& rect, float alpha) {
    // A selected check button drawn from a picture: a box without a title (a check box) shows its
    // tick; a titled one is lit with a gold rim and a tick badge at its corner.
    if (button.Title().empty()) {
        // The tick keeps 8% of the shorter side free all round, and its stroke is 14% of that side
        // but at least 3 units.
        const float inset = std::min(rect.width, rect.height) * 0.08f;
        DrawTick({rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset},
                 ImGui::ColorConvertFloat4ToU32(ImVec4(MarkGold.x, MarkGold.y, MarkGold.z, alpha)),
                 std::max(3.0f, std::min(rect.width, rect.height) * 0.14f));
        return;
    }
    const ImU32 glow = ImGui::ColorConvertFloat4ToU32(ImVec4(MarkGold.x, MarkGold.y, MarkGold.z, 0.38f * alpha));
    const ImU32 rim = ImGui::ColorConvertFloat4ToU32(ImVec4(MarkGold.x, MarkGold.y, MarkGold.z, alpha));
    const float thickness = std::max(4.0f, std::min(rect.width, rect.height) * 0.05f) * scale;
    // Sides that differ by less than 5% of the longer one count as a circle: 200 by 192 is round,
    // 200 by 180 is not.
    const bool round = std::abs(rect.width - rect.height) < 0.05f * std::max(rect.width, rect.height);
    if (round) {
        const ImVec2 centre = Pixel(rect.x + rect.width / 2, rect.y + rect.height / 2);
        const float radius = rect.width / 2 * scale;
        list->AddCircleFilled(centre, radius, glow, 48);
        // ImGui centres a stroke on its radius; moving it in by half the thickness puts the outer
        // edge of the rim on the plate's edge.
        list->AddCircle(centre, radius - thickness / 2, rim, 48, thickness);
    } else {
        const float rounding = std::min(rect.height * 0.3f, 24.0f) * scale;
        const ImVec2 low = Pixel(rect.x, rect.y);
        const ImVec2 high = Pixel(rect.x + rect.width, rect.y + rect.height);
        list->AddRectFilled(low, high, glow, rounding);
        list->AddRect(low, high, rim, rounding, 0, thickness);
    }
    // The badge's radius is 17% of the shorter side, at least 14 units. On a round plate it moves
    // further in, because the corner of the rectangle lies outside the circle: at 200 by 200 the
    // radius is 34 and the centre is 51 from the top and right. On a rectangular one it stands out
    // by a tenth of its radius.
    const float badge = std::max(std::min(rect.width, rect.height) * 0.17f, 14.0f);
    const float cx = rect.x + rect.width - badge * (round ? 1.5f : 0.9f);
    const float cy = rect.y + badge * (round ? 1.5f : 0.9f);
    list->AddCircleFilled(Pixel(cx, cy), badge * scale,
                          ImGui::ColorConvertFloat4ToU32(ImVec4(0.16f, 0.55f, 0.3f, alpha)), 24);
    list->AddCircle(Pixel(cx, cy), badge * scale, rim, 24, std::max(1.0f, 2 * scale));
    DrawTick({cx - badge * 0.7f, cy - badge * 0.7f, badge * 1.4f, badge * 1.4f},
             ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha)), std::max(2.0f, badge * 0.28f));
}

// Draws wrapped text, centred vertically in the rectangle and, if asked, horizontally as one
// block; lines of a wrapped text keep a common left edge.
void UiDrawer::State::DrawText(const std::string& text, const engine::ui::Rect& rect, float fontSize, ImU32 color,
                               bool centred) {
    if (text.empty()) return;
    const float size = fontSize * scale;
    const ImVec2 extent = font->CalcTextSizeA(size, rect.width * scale, rect.width * scale, text.c_str());
    ImVec2 at = Pixel(rect.x, rect.y);
    // A text 120 wide in a rectangle of 200 starts 40 in. Text larger than the rectangle starts at
    // its left or top edge, where the clamp to 0 holds it, and runs over the far side.
    if (centred) at.x += std::max(0.0f, (rect.width * scale - extent.x) * 0.5f);
    at.y += std::max(0.0f, (rect.height * scale - extent.y) * 0.5f);
    list->AddText(font, size, at, color, text.c_str(), nullptr, rect.width * scale);
}

void UiDrawer::State::DrawRichText(const engine::ui::RichText& text, const engine::ui::Rect& rect, float alpha,
                                   bool centred) {
    // Spans flow on one line (wrapping at the element's width) in reading order.
    const float size = text.fontSize * scale;
    // This first pass measures the spans as if they stood on one line, which gives the start for
    // centring. If they are wider than the rectangle the offset is 0 and the text starts at its
    // left edge.
    float width = 0;
    for (const auto& span : text.Spans()) {
        if (span.image) width += span.image->width.value_or(size / scale) * scale;
        else width += font->CalcTextSizeA(size, FLT_MAX, 0, span.text.c_str()).x;
    }
    ImVec2 at = Pixel(rect.x, rect.y);
    if (centred) at.x += std::max(0.0f, (rect.width * scale - width) * 0.5f);
    // Centres a single line vertically; wrapped lines continue downwards from there.
    const float lineTop = at.y + std::max(0.0f, (rect.height * scale - size) * 0.5f);
    const float right = Pixel(rect.x + rect.width, 0).x;
    float x = at.x;
    float y = lineTop;
    for (const auto& span : text.Spans()) {
        if (span.image) {
            // An image without a size of its own is a square as high as the font. Dividing by the
            // scale brings the size back to UI units before it is multiplied again.
            const float w = span.image->width.value_or(size / scale) * scale;
            const float h = span.image->height.value_or(size / scale) * scale;
            auto picture = engine::Resources::LoadPicture(span.image->src);
            // A source that names a package item with a file takes its picture from that file, in
            // place of the one loaded from the source itself.
            if (const auto* item = engine::ui::Package::GetItemByUrl(span.image->src); item && item->file)
                picture = engine::Resources::LoadPicture(*item->file);
            if (const GLuint id = Texture(picture))
                list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), ImVec2(x, y + (size - h) / 2),
                               ImVec2(x + w, y + (size + h) / 2), ImVec2(0, 0), ImVec2(1, 1),
                               ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha)));
            // The place is kept even when the picture could not be drawn, so the following text
            // stays where the first pass reckoned with it. Images do not wrap.
            x += w;
            continue;
        }
        const ImU32 color = ToColor(span.link ? text.linkColor : text.color, alpha);
        const char* begin = span.text.c_str();
        const char* end = begin + span.text.size();
        while (begin < end) {
            // The break position is computed at the font's baked scale for the room left on this
            // line. That room is at least 1, since x may already have passed the right edge.
            const char* wrap = font->CalcWordWrapPositionA(size / font->FontSize, begin, end, std::max(right - x, 1.0f));
            // Nothing fits. In the middle of a line the span moves to a new line and tries again;
            // at the start of a line that would repeat forever, so the text is pushed forward
            // regardless.
            if (wrap == begin) {
                if (x == at.x) wrap = begin + 1;
                else {
                    x = at.x;
                    y += size * 1.2f;
                    continue;
                }
            }
            list->AddText(font, size, ImVec2(x, y), color, begin, wrap);
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0, begin, wrap).x;
            // Links are told apart by an underline, drawn for each piece so that it follows the
            // wrapping.
            if (span.link) list->AddLine(ImVec2(x, y + size), ImVec2(x + w, y + size), color, std::max(1.0f, scale * 2));
            x += w;
            begin = wrap;
            // Text left over means the line is full. The next one starts 1.2 font sizes lower, and
            // the spaces at the break are dropped so that it begins with a word.
            if (begin < end) {
                x = at.x;
                y += size * 1.2f;
                while (begin < end && *begin == ' ') ++begin;
            }
        }
    }
}

// Stretches the picture as a whole where that does little harm, and otherwise cuts it into nine
// slices.
void UiDrawer::State::DrawImage(GLuint id, const engine::Picture& picture, const engine::ui::Rect& rect, ImU32 color) {
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
    const float width = static_cast<float>(picture.width);
    const float height = static_cast<float>(picture.height);
    // How much the shape changes: 1 keeps the proportions, 3 means three times as wide for the
    // same height. A picture of 100 by 100 drawn at 300 by 300 is scaled whole, while at 300 by
    // 100 it is sliced. One drawn at 90 by 40 is scaled whole too, because it has not grown.
    const float aspect = width > 0 && height > 0 ? (rect.width / rect.height) / (width / height) : 1;
    const bool grown = rect.width > width * 1.1f || rect.height > height * 1.1f;
    if (!grown || (aspect > 0.87f && aspect < 1.15f)) {
        list->AddImage(texture, Pixel(rect.x, rect.y), Pixel(rect.x + rect.width, rect.y + rect.height), ImVec2(0, 0),
                       ImVec2(1, 1), color);
        return;
    }
    // Interface art (panels, plates, frames) stretched to another shape keeps its corners and
    // edges at their own size: nine slices, with borders of a quarter of the picture's shorter side.
    const float border = std::min(width, height) * 0.25f;
    // Borders take as many UI units as the picture has pixels there, but no more than half the
    // rectangle, so that opposite borders do not overlap.
    const float bx = std::min(border, rect.width * 0.5f);
    const float by = std::min(border, rect.height * 0.5f);
    const float xs[] = {rect.x, rect.x + bx, rect.x + rect.width - bx, rect.x + rect.width};
    const float ys[] = {rect.y, rect.y + by, rect.y + rect.height - by, rect.y + rect.height};
    // Cuts in the texture, matching the ones on screen. A picture of 200 by 100 has a border of
    // 25, so the cuts lie at 0.125 and 0.875 across and at 0.25 and 0.75 down; drawn at 400 by 80
    // its corners stay 25 by 25.
    const float us[] = {0, border / width, 1 - border / width, 1};
    const float vs[] = {0, border / height, 1 - border / height, 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // In a rectangle as narrow as its two borders the middle slices have no size and are
            // left out.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            list->AddImage(texture, Pixel(xs[column], ys[row]), Pixel(xs[column + 1], ys[row + 1]),
                           ImVec2(us[column], vs[row]), ImVec2(us[column + 1], vs[row + 1]), color);
        }
}

void UiDrawer::State::DrawPicture(const engine::ui::Loader& loader, const engine::ui::Rect& rect, float alpha) {
    const ImVec2 low = Pixel(rect.x, rect.y);
    const ImVec2 high = Pixel(rect.x + rect.width, rect.y + rect.height);
    const auto tint = loader.color;
    // The first source that works is drawn: the loader's picture, then a tile face, then a flat
    // colour from the package. With none of them nothing appears. A tile takes the tint's alpha
    // but not its colour.
    if (const GLuint id = Texture(loader.GetPicture())) {
        DrawImage(id, *loader.GetPicture(), rect, ToColor(tint, alpha));
    } else if (const auto face = ItemFace(loader.Url())) {
        DrawTile(*face, rect, alpha * tint.a);
    } else if (const auto color = ItemColor(loader.Url())) {
        list->AddRectFilled(low, high, ToColor(*color, alpha * tint.a), 12 * scale);
    }
}

// Draws plate, selection mark, title and key tab in that order, each over the last. Hovering and
// pressing are read from ImGui's mouse state for the look alone; no press is passed on to the
// button here.
void UiDrawer::State::DrawButton(engine::ui::Button& button, const engine::ui::Rect& rect, float alpha) {
    const ImVec2 low = Pixel(rect.x, rect.y);
    const ImVec2 high = Pixel(rect.x + rect.width, rect.y + rect.height);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool hovered = mouse.x >= low.x && mouse.x < high.x && mouse.y >= low.y && mouse.y < high.y;
    const bool pressed = hovered && ImGui::GetIO().MouseDown[0];
    bool drewIcon = false;
    bool lightPlate = false;
    // A selected tab (a radio button) is drawn on the gold plate instead of its own picture.
    const bool litTab = button.Mode() == engine::ui::ButtonMode::Radio && button.Selected();
    const std::string& icon = litTab ? LitTabPlate : button.Icon();
    if (!icon.empty()) {
        const auto* item = engine::ui::Package::GetItemByUrl(icon);
        std::shared_ptr<engine::Picture> picture;
        if (item != nullptr && item->file) picture = engine::Resources::LoadPicture(*item->file);
        const float shade = pressed ? 0.8f : 1.0f;
        if (const GLuint id = Texture(picture)) {
            DrawImage(id, *picture, rect, ImGui::ColorConvertFloat4ToU32(ImVec4(shade, shade, shade, alpha)));
            drewIcon = true;
            // Remembered for the title, whose ink has to stand out from the plate.
            lightPlate = Lightness(*picture) > LightPlate;
        } else if (const auto color = ItemColor(icon)) {
            list->AddRectFilled(low, high, ToColor(*color, alpha), 14 * scale);
            drewIcon = true;
            lightPlate = Luminance(color->r, color->g, color->b) > LightPlate;
        }
    }
    // An icon that yields neither a picture nor a colour ends here too, so the button still has a
    // visible plate.
    if (!drewIcon) {
        // A plain button: a warm gold plate, darker while pressed, with a soft shadow.
        const float rounding = std::min(rect.height * 0.3f, 24.0f) * scale;
        list->AddRectFilled(ImVec2(low.x, low.y + 4 * scale), ImVec2(high.x, high.y + 4 * scale),
                            ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.35f * alpha)), rounding);
        // The factor goes into all plate colours. At 1.06 the red of 0.98 passes 1, which ImGui
        // clamps when it packs the colour.
        const float lift = pressed ? 0.82f : hovered ? 1.06f : 1.0f;
        // A selected check button turns green. A selected radio button gets here just when the
        // gold plate could not be drawn, and then turns green as well.
        const bool on = button.Selected() && button.Mode() != engine::ui::ButtonMode::Common;
        const ImVec4 top = on ? ImVec4(0.35f * lift, 0.75f * lift, 0.45f * lift, alpha)
                              : ImVec4(0.98f * lift, 0.80f * lift, 0.36f * lift, alpha);
        const ImVec4 bottom = on ? ImVec4(0.16f * lift, 0.50f * lift, 0.28f * lift, alpha)
                                 : ImVec4(0.86f * lift, 0.56f * lift, 0.16f * lift, alpha);
        list->AddRectFilled(low, high, ImGui::ColorConvertFloat4ToU32(bottom), rounding);
        // ImGui's gradient rectangle has square corners, so it is set in at the sides to stay
        // within the rounded plate. It fades into the plate's colour at half height.
        list->AddRectFilledMultiColor(ImVec2(low.x + rounding * 0.3f, low.y + 2 * scale),
                                      ImVec2(high.x - rounding * 0.3f, (low.y + high.y) * 0.5f),
                                      ImGui::ColorConvertFloat4ToU32(top), ImGui::ColorConvertFloat4ToU32(top),
                                      ImGui::ColorConvertFloat4ToU32(bottom), ImGui::ColorConvertFloat4ToU32(bottom));
        list->AddRect(low, high, ImGui::ColorConvertFloat4ToU32(ImVec4(0.45f, 0.25f, 0.05f, 0.8f * alpha)), rounding,
                      0, std::max(1.0f, 2 * scale));
    }
    // Plain plates show the selection by turning green, so the mark is for buttons drawn from an
    // icon.
    const bool marked = drewIcon && button.Selected() && button.Mode() == engine::ui::ButtonMode::Check;
    if (marked) DrawToggleMark(button, rect, alpha);
    if (!button.Title().empty()) {
        engine::ui::RichText title;
        // Never smaller than the package asks for.
        title.fontSize = std::max(std::clamp(rect.height * 0.42f, 18.0f, 44.0f), button.titleFontSize);
        // White goes on a dark icon or colour; light ones and the plain gold plate take dark ink.
        title.color = drewIcon && !lightPlate ? engine::ui::Color{1, 1, 1, 1} : DarkInk;
        title.SetText(button.Title());
        DrawRichText(title, rect, alpha, true);
    }
    if (const std::string_view key = OperationKeyLabel(button); !key.empty()) {
        // The key that presses the button, on a dark tab at its lower right.
        const float size = std::clamp(rect.height * 0.2f, 16.0f, 30.0f);
        // The tab grows with the label: at size 20 one character makes it 25 units wide and two
        // make it 36.
        const float width = size * (0.7f + 0.55f * static_cast<float>(key.size()));
        const engine::ui::Rect tab{rect.x + rect.width - width, rect.y + rect.height - size * 1.3f, width, size * 1.3f};
        list->AddRectFilled(Pixel(tab.x, tab.y), Pixel(tab.x + tab.width, tab.y + tab.height),
                            ImGui::ColorConvertFloat4ToU32(ImVec4(0.08f, 0.08f, 0.1f, 0.78f * alpha)), size * 0.35f * scale);
        DrawText(std::string(key), tab, size, ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha)), true);
    }
}

// Draws the field's plate itself and lays a transparent ImGui text input over it for caret,
// selection and typing. Changed text goes back to the element during the call, so building a frame
// can set off the element's own reactions.
void UiDrawer::State::DrawInput(engine::ui::TextInput& input, const engine::ui::Rect& rect, float alpha) {
    const ImVec2 low = Pixel(rect.x, rect.y);
    const ImVec2 high = Pixel(rect.x + rect.width, rect.y + rect.height);
    list->AddRectFilled(low, high, ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, 0.92f * alpha)), 10 * scale);
    list->AddRect(low, high, ImGui::ColorConvertFloat4ToU32(ImVec4(0.55f, 0.45f, 0.3f, alpha)), 10 * scale, 0,
                  std::max(1.0f, 2 * scale));
    auto& buffer = inputBuffers[&input];
    // With no ImGui item active the element's text is taken over, which is how text set by the
    // program reaches the field. While one is active the buffer is kept, unless it is empty, as it
    // is for a field drawn for the first time.
    if (!ImGui::IsAnyItemActive() || buffer.empty()) buffer = input.GetText();
    const float size = input.fontSize * scale;
    ImGui::SetCursorScreenPos(ImVec2(low.x + 12 * scale, low.y + std::max(0.0f, (high.y - low.y - size) / 2 - 4)));
    // All fields share the label "##input"; the element's address on the id stack keeps their
    // editing states apart.
    ImGui::PushID(&input);
    ImGui::PushFont(font);
    // ImGui draws at the baked font size, so the window's font scale brings it to the field's. It
    // is reset to 1 below because it would apply to the following fields as well.
    ImGui::SetWindowFontScale(size / font->FontSize);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    // The field is light: a light ink (the packages' white) would vanish on it.
    const engine::ui::Color ink =
        Luminance(input.color.r, input.color.g, input.color.b) < LightPlate - 0.15f ? input.color : DarkInk;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(ink.r, ink.g, ink.b, alpha));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImVec4(0.45f, 0.42f, 0.38f, alpha));
    // Leaves 12 units free on the right to match the 12 on the left.
    ImGui::PushItemWidth(high.x - low.x - 24 * scale);
    // ImGui edits a fixed buffer in place, so there has to be room to type: at least 256 bytes, or
    // 64 more than the text, so 300 bytes get 364. The zero fill ends the string.
    std::vector<char> text(std::max<std::size_t>(256, buffer.size() + 64), '\0');
    std::copy(buffer.begin(), buffer.end(), text.begin());
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (input.password) flags |= ImGuiInputTextFlags_Password;
    const bool submitted = ImGui::InputTextWithHint("##input", input.promptText.c_str(), text.data(), text.size(), flags);
    const std::string now(text.data());
    // The element may not keep the text exactly as typed, so the buffer is read back from it after
    // Enter.
    if (now != input.GetText()) {
        input.Enter(now);
        buffer = input.GetText();
    }
    // Comes after Enter so that the element already holds the final text when it is submitted.
    if (submitted) input.Submit();
    // The pushes above are undone here, three colours among them; ImGui's stacks must be level
    // again before the next element draws.
    ImGui::PopItemWidth();
    ImGui::PopStyleColor(3);
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    ImGui::PopID();
}

// Draws the track, the filled part up to the current fraction and the grip on top. A track 300
// wide at a fraction of 0.25 is filled for 75 units.
void UiDrawer::State::DrawSlider(const engine::ui::Slider& slider, const engine::ui::Rect& rect, float alpha) {
    const float fraction = static_cast<float>(slider.Fraction());
    const float middle = rect.y + rect.height / 2;
    // The track is thinner than the element, 22% of its height but at least 6 units, and lies on
    // its middle line.
    const float thickness = std::max(rect.height * 0.22f, 6.0f);
    const ImVec2 low = Pixel(rect.x, middle - thickness / 2);
    const ImVec2 high = Pixel(rect.x + rect.width, middle + thickness / 2);
    list->AddRectFilled(low, high, ImGui::ColorConvertFloat4ToU32(ImVec4(0.1f, 0.1f, 0.1f, 0.6f * alpha)), thickness * scale);
    const ImVec2 filled = Pixel(rect.x + rect.width * fraction, middle + thickness / 2);
    list->AddRectFilled(low, filled, ImGui::ColorConvertFloat4ToU32(ImVec4(0.96f, 0.72f, 0.25f, alpha)), thickness * scale);
    // The grip where the pointer takes it (Slider::GripCentre and GripRadius).
    const glm::vec2 centre = slider.GripCentre();
    const ImVec2 grip = Pixel(centre.x, centre.y);
    const float radius = slider.GripRadius() * scale;
    // The shadow goes first, 3 units lower, so that the grip covers all but its lower rim.
    list->AddCircleFilled(ImVec2(grip.x, grip.y + 3 * scale), radius, ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.3f * alpha)), 32);
    list->AddCircleFilled(grip, radius, ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, alpha)), 32);
    list->AddCircle(grip, radius, ImGui::ColorConvertFloat4ToU32(ImVec4(0.6f, 0.45f, 0.2f, alpha)), 32,
                    std::max(1.0f, 2 * scale));
}

// Draws an element and then its children, so children lie over their parent and later siblings
// over earlier ones. Hidden elements and those faded to almost nothing take their whole subtree
// with them. Alpha multiplies on the way down: 0.5 inside 0.5 draws at 0.25.
void UiDrawer::State::DrawElement(engine::ui::Element& element, float alpha) {
    if (!element.Visible()) return;
    alpha *= element.Alpha();
    if (alpha <= 0.001f) return;
    const engine::ui::Rect rect = element.GlobalRect();
    const std::string kind = element.Kind();
    // Drawn ahead of the window's own content, so it darkens what came before and leaves the
    // window bright. The huge rectangle covers the screen without knowing its size; the current
    // clip rectangle cuts it.
    if (auto* window = element.As<engine::ui::Window>(); window != nullptr && window->modal) {
        // What a modal window keeps from being touched is dimmed behind it.
        list->AddRectFilled(ImVec2(-1e5f, -1e5f), ImVec2(1e5f, 1e5f),
                            ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.45f * alpha)));
    }
    // The first match decides how an element is drawn. The order matters for one that answers to
    // several types, which is why RichText is tried ahead of Text.
    if (kind == "graph") {
        list->AddRectFilled(Pixel(rect.x, rect.y), Pixel(rect.x + rect.width, rect.y + rect.height),
                            ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, 0.5f * alpha)));
    } else if (auto* button = element.As<engine::ui::Button>()) {
        DrawButton(*button, rect, alpha);
    } else if (auto* input = element.As<engine::ui::TextInput>()) {
        DrawInput(*input, rect, alpha);
    } else if (auto* rich = element.As<engine::ui::RichText>()) {
        DrawRichText(*rich, rect, alpha, rich->centred);
    } else if (auto* text = element.As<engine::ui::Text>()) {
        DrawText(text->GetText(), rect, text->fontSize, ToColor(text->color, alpha), text->centred);
    } else if (auto* loader = element.As<engine::ui::Loader>()) {
        DrawPicture(*loader, rect, alpha);
    } else if (auto* slider = element.As<engine::ui::Slider>()) {
        DrawSlider(*slider, rect, alpha);
    }
    // A list's children may reach beyond it, so they are clipped to its rectangle, intersected
    // with any clip already in force. The push needs its pop once the children are drawn.
    const bool clips = element.As<engine::ui::List>() != nullptr;
    if (clips) list->PushClipRect(Pixel(rect.x, rect.y), Pixel(rect.x + rect.width, rect.y + rect.height), true);
    // Walks a copy of the children, because drawing a text field calls Enter and Submit, and a
    // change to the list from there would invalidate an iteration over the original.
    for (const auto& child : std::vector(element.Children())) DrawElement(*child, alpha);
    if (clips) list->PopClipRect();
}

// Sets up ImGui with its SDL and OpenGL backends, then bakes one font with the characters of the
// given texts and some common ranges. Throws FontUnavailable when the font cannot be loaded or
// baked.
UiDrawer::UiDrawer(Window& window, const std::vector<std::string>& texts) : _state(std::make_unique<State>(window)) {
    IMGUI_CHECKVERSION();
    _state->context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui writes neither its settings nor a log to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.Context());
    ImGui_ImplOpenGL3_Init("#version 330 core");

    std::u32string needed;
    for (const auto& text : texts) needed += Decode(text);
    const FontFile fontFile = FindFont(InterfaceFontFamily, false, U"的一是不了人我在有他这为之大来以个中上们");
    ImFontGlyphRangesBuilder ranges;
    ranges.AddRanges(io.Fonts->GetGlyphRangesDefault());
    // Pairs of first and last character, both included, ended by a zero as ImGui expects.
    static const ImWchar punctuation[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x3000, 0x303F, 0xFF00, 0xFFEF, 0};
    ranges.AddRanges(punctuation);
    // Characters above 0xFFFF are left out of the atlas; MissingGlyphs reports them as missing.
    for (const char32_t c : needed)
        if (c < 0x10000) ranges.AddChar(static_cast<ImWchar>(c));
    // Names and texts from the server can hold any common character.
    ranges.AddRanges(io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    // ImGui keeps a pointer to these ranges until the atlas is built and does not copy them, so
    // they must outlive the call that adds the font. Being static they also survive from an
    // earlier drawer, hence the clear.
    static ImVector<ImWchar> built;
    built.clear();
    ranges.BuildRanges(&built);
    ImFontConfig config;
    // A font file can hold several faces; this picks the one that was found.
    config.FontNo = fontFile.faceIndex;
    // One sample per pixel keeps the atlas small, which counts with thousands of Chinese
    // characters.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    _state->font = io.Fonts->AddFontFromFileTTF(fontFile.path.c_str(), BakedFontSize, &config, built.Data);
    if (_state->font == nullptr || !io.Fonts->Build())
        throw FontUnavailable("cannot load the interface font " + fontFile.path.string());

    // The glyphs go to the GPU as one channel (white, the coverage as alpha) instead of the four
    // the backend would make, and neither the font file nor the baked pixels stay in memory.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    // Removes just the font texture; the shaders made with it stay. It has to happen before
    // SetTexID below, because the backend clears the atlas's texture id as it deletes its own.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    // The previous binding is put back after the upload, so other GL code finds its state
    // unchanged.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &_state->fontTexture);
    glBindTexture(GL_TEXTURE_2D, _state->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sampling yields white with the stored channel as alpha, so ImGui's usual shader works with
    // the smaller texture as it is.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Rows are width bytes long, which need not be a multiple of 4; with the default alignment GL
    // would read them skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(_state->fontTexture)));
    // The pixels are on the GPU by now. Glyph sizes and positions stay in the font, so measuring
    // text and MissingGlyphs still work.
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
}

// Textures go while the GL context is still there, then the backends shut down, and the ImGui
// context they are attached to goes last.
UiDrawer::~UiDrawer() {
    for (auto& [picture, entry] : _state->textures) glDeleteTextures(1, &entry.first);
    glDeleteTextures(1, &_state->fontTexture);
    if (_state->tileFaces != 0) glDeleteTextures(1, &_state->tileFaces);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_state->context);
}

// Replaces the faces used by DrawTile with a copy on the GPU, so the atlas need not be kept. An
// empty picture removes them.
void UiDrawer::SetTileFaces(const Image& atlas) {
    if (_state->tileFaces != 0) glDeleteTextures(1, &_state->tileFaces);
    _state->tileFaces = 0;
    if (atlas.width <= 0 || atlas.height <= 0) return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    _state->tileFaces = UploadRgba(atlas.width, atlas.height, atlas.pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// ImGui sees each event, but the answer is true just for keyboard events while a text field has
// the input. Mouse events give false even over a field.
bool UiDrawer::ProcessEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool keyboard = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return keyboard && io.WantTextInput;
}

bool UiDrawer::WantsKeyboard() const { return ImGui::GetIO().WantTextInput; }

namespace {

// Where the UI lies in a window of `points`: its top left in points, its points per unit and the
// root's width in units.
struct Placement {
    ImVec2 origin{0, 0};
    float scale = 1;
    float width = UiDrawer::DesignWidth;
};
// Fits the design area into the window. A window wider than the design keeps the full height and
// gets a wider root: at the design height and twice the design width the scale is 1 and the root
// is twice as wide. A taller one keeps the design width and centres the UI between bands above and
// below.
Placement PlacementIn(glm::ivec2 points) {
    Placement placed;
    // A window without a size gets the default placement, whose scale of 1 keeps the divisions in
    // UnitsPerPoint and WindowToUi defined.
    if (points.x <= 0 || points.y <= 0) return placed;
    const float x = static_cast<float>(points.x);
    const float y = static_cast<float>(points.y);
    // Compares the two aspect ratios by cross multiplication.
    if (x * UiDrawer::DesignHeight >= y * UiDrawer::DesignWidth) {
        placed.scale = y / UiDrawer::DesignHeight;
        placed.width = x / placed.scale;
    } else {
        placed.scale = x / UiDrawer::DesignWidth;
        // Rounded down so the UI starts on a whole point.
        placed.origin.y = std::floor((y - UiDrawer::DesignHeight * placed.scale) * 0.5f);
    }
    return placed;
}

}  // namespace

float UiDrawer::UnitsPerPoint() const { return 1.0f / PlacementIn(_state->window.Size()).scale; }

// The inverse of State::Pixel, worked out from the window's present size and so independent of the
// last Build.
glm::vec2 UiDrawer::WindowToUi(glm::vec2 windowPoint) const {
    const Placement placed = PlacementIn(_state->window.Size());
    return (windowPoint - glm::vec2(placed.origin.x, placed.origin.y)) / placed.scale;
}

// Lists each character of the texts that the baked font lacks, once and in order of appearance.
std::u32string UiDrawer::MissingGlyphs(const std::vector<std::string>& texts) const {
    std::u32string missing;
    for (const auto& text : texts)
        for (const char32_t c : Decode(text)) {
            // Control characters have no glyph to miss.
            if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
            // The lookup without fallback gives null for an absent glyph, where the ordinary one
            // would return the replacement glyph.
            if (c >= 0x10000 || _state->font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr)
                if (missing.find(c) == std::u32string::npos) missing += c;
        }
    return missing;
}

void UiDrawer::Draw(engine::ui::Root& root) {
    Build(root);
    Paint();
}

// Records a frame without drawing it and returns a digest of the result. Text input is handled on
// the way, in DrawInput, so a frame has to be built for typing to take effect even if it is not
// painted afterwards.
std::uint64_t UiDrawer::Build(engine::ui::Root& root) {
    State& s = *_state;
    const glm::ivec2 points = s.window.Size();
    const glm::ivec2 pixels = s.window.DrawableSize();
    s.pixelsPerPoint = points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f;
    const Placement placed = PlacementIn(points);
    // Resizes the root just when it is off by more than half a unit, so rounding does not set off
    // a new layout each frame. This comes before the walk, which reads the elements' rectangles.
    if (std::abs(root.Width() - placed.width) > 0.5f || std::abs(root.Height() - DesignHeight) > 0.5f)
        root.SetSize(placed.width, DesignHeight);

    // Textures of pictures that are gone (a package unloaded with its scene) are given back.
    std::erase_if(s.textures, [](const auto& entry) {
        if (!entry.second.second.expired()) return false;
        glDeleteTextures(1, &entry.second.first);
        return true;
    });
    // The backends go first: they hand ImGui the display size and input that its own NewFrame
    // works with.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    s.scale = placed.scale;
    s.origin = placed.origin;
    // One undecorated window spans the whole screen, without padding or border, so its clip
    // rectangle does not cut the UI at the edges.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(points.x), static_cast<float>(points.y)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("ui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    s.list = ImGui::GetWindowDrawList();
    s.DrawElement(root, 1.0f);
    ImGui::End();
    ImGui::PopStyleVar(2);
    // Closes the frame and readies the draw data; no GL call is made for it until Paint.
    ImGui::Render();
    s.paintSize = pixels;
    // Every vertex, index and command of the frame's draw lists.
    Digest digest;
    // The size goes in as well, since the same lists painted at another pixel size make another
    // picture.
    digest.Mix(pixels);
    const ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* drawn = data->CmdLists[n];
        digest.Mix(drawn->VtxBuffer.Data, static_cast<std::size_t>(drawn->VtxBuffer.Size) * sizeof(ImDrawVert));
        digest.Mix(drawn->IdxBuffer.Data, static_cast<std::size_t>(drawn->IdxBuffer.Size) * sizeof(ImDrawIdx));
        // The fields that matter are mixed one by one: clip rectangle, texture and index count.
        for (const ImDrawCmd& command : drawn->CmdBuffer) {
            digest.Mix(command.ClipRect);
            digest.Mix(command.TextureId);
            digest.Mix(command.ElemCount);
        }
    }
    return digest.Value();
}

// Needs a Build before it, whose draw data stays valid until the next ImGui frame begins.
void UiDrawer::Paint() {
    glViewport(0, 0, _state->paintSize.x, _state->paintSize.y);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace scmj::app
