/*
 * Turns a family name into a font file and face index that are known to fit. FindFont asks Match
 * for the bold weight if wanted, then for the regular one, and opens the result with FreeType to
 * look up each required character. Match turns fontconfig's nearest answer into a yes or no, and
 * passes back the name of what was offered for the error message. Fontconfig and FreeType objects
 * are released by hand before the checks that may throw.
 */
#include "render/FontFile.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <optional>
#include <fmt/format.h>

namespace scmj::app {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of UTF-8 names can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Encodes one code point as 1 to 4 bytes. U+4E2D takes the three-byte branch: 0xE0 | 4, 0x80 |
// 0x38 and 0x80 | 0x2D give E4 B8 AD.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Succeeds only for the same family, ignoring ASCII case, at exactly the weight asked for.
// `offered` is set even when the answer is rejected, and stays as it was when fontconfig returns
// nothing usable.
std::optional<FontFile> Match(FcConfig* config, const std::string& family, int weight, std::string& offered) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    // Fontconfig requires both substitutions before FcFontMatch; they apply the configured rules
    // and fill in unset properties.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    int matchedWeight = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        offered = reinterpret_cast<const char*>(matchedFamily);
        // A collection names every family it holds; any of them may be the one asked for.
        bool familyMatches = false;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
            familyMatches |= Lower(reinterpret_cast<const char*>(matchedFamily)) == Lower(family);
        // A family with no bold face is answered with another weight; rejecting that here is what
        // triggers FindFont's second try. The path is copied now because the string belongs to
        // `match`, destroyed below.
        if (familyMatches && matchedWeight == weight)
            found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

FontFile FindFont(const std::string& family, bool bold, const std::u32string& mustHave) {
    // A configuration of its own, released after the look-up, rather than fontconfig's global one.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) throw FontUnavailable("fontconfig cannot start");
    std::string offered;
    std::optional<FontFile> font;
    if (bold) font = Match(config, family, FC_WEIGHT_BOLD, offered);
    if (!font) font = Match(config, family, FC_WEIGHT_REGULAR, offered);
    FcConfigDestroy(config);
    if (!font)
        throw FontUnavailable(fmt::format("the font \"{}\" is not installed (fontconfig offers \"{}\" instead); "
                                          "install the Debian package fonts-noto-cjk",
                                          family, offered));
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw FontUnavailable("FreeType cannot start");
    FT_Face face = nullptr;
    if (FT_New_Face(library, font->path.c_str(), font->faceIndex, &face) != 0) {
        FT_Done_FreeType(library);
        throw FontUnavailable(fmt::format("cannot read the font file {} (face {})", font->path.string(),
                                          font->faceIndex));
    }
    std::string missing;
    // Glyph index 0 means the face has no glyph for the character. All missing ones are collected,
    // so a single error lists them together.
    for (const char32_t c : mustHave)
        if (FT_Get_Char_Index(face, c) == 0) missing += Utf8(c);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!missing.empty())
        throw FontUnavailable(fmt::format("the font {} (face {}) lacks the characters \"{}\"", font->path.string(),
                                          font->faceIndex, missing));
    return *font;
}

}  // namespace scmj::app
