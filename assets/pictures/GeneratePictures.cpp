// scmj_pictures OUTPUT_FOLDER: draws every picture of the client's interface into OUTPUT_FOLDER
// (the build's generated assets). Run by the build; a picture whose file exists and is newer than
// the generator itself is kept.
#include "Canvas.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: scmj_pictures OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path output = argv[1];
        pictures::Catalogue catalogue;
        pictures::RegisterBasicPictures(catalogue);
        pictures::RegisterGamePictures(catalogue);
        pictures::RegisterScenePictures(catalogue);
        const auto generator = std::filesystem::last_write_time(std::filesystem::canonical("/proc/self/exe"));
        int drawn = 0;
        for (const auto& picture : catalogue.Pictures()) {
            const auto file = output / picture.path;
            std::error_code ec;
            if (std::filesystem::exists(file, ec) && std::filesystem::last_write_time(file, ec) > generator) continue;
            pictures::Canvas canvas(picture.width, picture.height);
            picture.draw(canvas);
            canvas.WritePng(file);
            ++drawn;
        }
        std::cout << "scmj_pictures: " << drawn << " of " << catalogue.Pictures().size() << " pictures drawn into "
                  << output.string() << " (font " << pictures::Canvas::CjkFamily() << ")\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "scmj_pictures: " << error.what() << "\n";
        return 1;
    }
}
