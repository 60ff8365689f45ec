#pragma once
// Finds an installed font by family through fontconfig. Fontconfig answers any request with its
// nearest font, so the answer is checked: the family must be the one asked for and every needed
// character must be in it; otherwise FontUnavailable says what is missing and how to get it.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace scmj::app {

class FontUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontFile {
    std::filesystem::path path;
    // Face within a collection (.ttc); 0 for plain font files.
    int faceIndex = 0;
};

// The CJK family the tiles and the interface are drawn with.
inline constexpr const char* InterfaceFontFamily = "Noto Sans CJK SC";

// `bold` asks for the bold weight and takes the regular one when that is all there is.
FontFile FindFont(const std::string& family, bool bold, const std::u32string& mustHave);

}  // namespace scmj::app
