#pragma once
// UI packages: data files assets/ui/<Package>.json whose named items are elements to
// instantiate, pictures (for loaders and images) and sounds. A package is loaded once by name;
// items are addressed by name within it or by "ui://Package/item" URLs.
//
// File layout:
//   {"name": "Basic", "items": {
//       "Tips": {"type": "component", "width": 600, "height": 120,
//                "controllers": [{"name": "type", "pages": ["none", "text", "block"]}],
//                "children": [{"type": "richtext", "name": "title", "text": ""},
//                             {"name": "row", "item": "Row", "x": 10}, ...]},
//       "img_tips_error_bg": {"type": "image", "file": "ui/Basic/img_tips_error_bg.png"},
//       "click": {"type": "sound", "file": "Audio/ui/click"}}}
// A child with "item" (or "from": "ui://Other/item") is an instance of that item, its own fields
// written over the item's. Fields of every element: name, x, y, width, height, alpha, visible,
// touchable, pivot [x, y], fillsParent, blocksTapsBelow, visibleOn {controller, pages},
// controllers, children. By type: text/richtext/input text, color, fontSize (linkColor; prompt,
// maxLength, password); button title, icon, sound, mode (common, check, radio), selected; slider
// min, max, value, wholeNumbers; loader/image url, color; list defaultItem, items, itemCount,
// lineGap, layout (column, row, free). Types: component, group, graph, text, richtext, button,
// input, slider, loader, image, list, video.
#include "engine/AudioClip.h"
#include "engine/ui/Element.h"

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace engine::ui {

struct PackageItem {
    std::string package;
    std::string name;
    // "component", "button", ..., or "image" and "sound" for files.
    std::string type;
    // The resource path of an image or sound, when it has a file.
    std::optional<std::string> file;
    std::shared_ptr<const nlohmann::json> definition;
};

class Package {
public:
    // Loads assets/ui/<name>.json the first time; later calls return the loaded package. Null,
    // with an error logged, when the file is missing or not a valid package.
    static Package* AddPackage(const std::string& name);
    static Package* GetByName(const std::string& name);
    // Forgets every loaded package (tests; a moved assets folder).
    static void RemoveAllPackages();

    // A new instance of an element item of a loaded package (loading the package if needed).
    // Null, with an error logged, when there is no such item or its definition is broken.
    static std::shared_ptr<Element> CreateObject(const std::string& package, const std::string& item);
    static std::shared_ptr<Element> CreateObjectFromUrl(const std::string& url);

    static bool IsUrl(const std::string& text);
    static std::string Url(const std::string& package, const std::string& item);
    // The item a "ui://Package/item" URL names, loading the package if needed.
    static const PackageItem* GetItemByUrl(const std::string& url);
    // The clip of a sound item; null when absent.
    static std::shared_ptr<AudioClip> LoadSound(const std::string& url);

    const std::string& Name() const { return _name; }
    const PackageItem* GetItem(const std::string& item) const;
    std::shared_ptr<Element> CreateItem(const std::string& item) const;

private:
    std::string _name;
    std::map<std::string, PackageItem> _items;
};

}  // namespace engine::ui
