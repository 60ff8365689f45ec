#include "engine/ui/Loader.h"

#include "engine/ui/Package.h"

namespace engine::ui {

void Loader::SetUrl(std::string url) {
    _url = std::move(url);
    _picture.reset();
    _loaded = false;
    if (_url.empty()) return;
    if (Package::IsUrl(_url)) {
        const PackageItem* item = Package::GetItemByUrl(_url);
        if (!item || item->type != "image") return;
        _loaded = true;
        if (item->file) _picture = Resources::LoadPicture(*item->file);
        return;
    }
    _picture = Resources::LoadPicture(_url);
    _loaded = _picture != nullptr;
}

}  // namespace engine::ui
