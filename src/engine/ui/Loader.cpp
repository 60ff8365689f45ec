#include "engine/ui/Loader.h"

#include "engine/ui/Package.h"

#include <nlohmann/json.hpp>

namespace engine::ui {

void Loader::SetUrl(std::string url) {
    _url = std::move(url);
    _picture.reset();
    _loaded = false;
    _sourceWidth = 0;
    _sourceHeight = 0;
    if (_url.empty()) return;
    const PackageItem* item = nullptr;
    if (Package::IsUrl(_url)) {
        item = Package::GetItemByUrl(_url);
        if (!item || item->type != "image") return;
        _loaded = true;
        if (item->file) _picture = Resources::LoadPicture(*item->file);
    } else {
        _picture = Resources::LoadPicture(_url);
        _loaded = _picture != nullptr;
    }
    if (_picture) {
        _sourceWidth = static_cast<float>(_picture->width);
        _sourceHeight = static_cast<float>(_picture->height);
    }
    if (item) {
        _sourceWidth = item->definition->value("width", _sourceWidth);
        _sourceHeight = item->definition->value("height", _sourceHeight);
    }
    if (Width() == 0 && Height() == 0) SetSize(_sourceWidth, _sourceHeight);
}

}  // namespace engine::ui
