/*
 * Fetches the picture for a URL through Package and keeps the result.
 */
#include "engine/ui/Loader.h"

#include "engine/ui/Package.h"

namespace engine::ui {

void Loader::SetUrl(std::string url) {
    _url = std::move(url);
    PictureSource source = Package::LoadPicture(_url);
    _loaded = source.found;
    _picture = std::move(source.picture);
    _sourceWidth = source.width;
    _sourceHeight = source.height;
    // A size set earlier wins, so a second URL keeps the size the first picture gave.
    if (Width() == 0 && Height() == 0) SetSize(_sourceWidth, _sourceHeight);
}

}  // namespace engine::ui
