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
//       "img_icon_diamond": {"type": "image", "file": "ui/Basic/img_icon_diamond.png",
//                            "width": 19, "height": 16},
//       "click": {"type": "sound", "file": "Audio/ui/click"}}}
// A child with "item" (or "from": "ui://Other/item") is an instance of that item, its own fields
// written over the item's. Units are design units of the 1920 × 1080 UI root, x to the right and
// y down from the parent's top-left corner.
//
// Fields of every element: name, x, y, width, height, alpha, visible, touchable, pivot [x, y],
// fillsParent, blocksTapsBelow, visibleOn {controller, pages}, controllers [{name, pages,
// selected}], children. By type:
//   text, richtext, input  text, color [r, g, b(, a)] from 0 to 1, fontSize; richtext linkColor;
//                          input prompt, maxLength, password
//   button                 title (rich-text markup, see below), fontSize and titleColor of the
//                          title, icon, sound ("ui://" sound item), mode (common, check, radio),
//                          selected
//   slider                 min, max, value, wholeNumbers
//   loader, image          url ("ui://" image item or a resource path), color; a loader left at
//                          0 × 0 takes the picture's own size
//   list                   defaultItem, items, itemCount, lineGap, layout (column, row, free); a
//                          list with a width and a height is a view that scrolls along its layout
//                          and shows its items only inside it
// Types: component, group, graph, text, richtext, button, input, slider, loader, image, list,
// video.
// Picture items ("type": "image") name a PNG or JPEG "file" below assets/ (decoded when first
// used) and may give their own "width" and "height", the size they are shown at (else the file's).
// Rich-text markup (richtext text, button title): <a href="target">label</a>,
// <img src="ui://Package/item" width="19" height="16"/> (size optional, as for image items),
// <font size="16" color="#rrggbb"> (or #rrggbbaa), <br>, <b>, <i>, <u>; &lt; &gt; &amp; &quot;
// &apos; for the characters themselves.
#include "engine/AudioClip.h"
#include "engine/Picture.h"
#include "engine/ui/Element.h"

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace engine::ui {

// What a picture address names: a "ui://Package/item" image item or a resource path.
struct PictureSource {
    // The address names an image item (even one without a readable file) or a readable picture.
    bool found = false;
    // The decoded file; null when there is none.
    std::shared_ptr<Picture> picture;
    // The size it is shown at: the item's "width" and "height", else the picture's; 0 unknown.
    float width = 0;
    float height = 0;
};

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
    // The picture of an image item's URL or of a resource path; nothing found for anything else.
    static PictureSource LoadPicture(const std::string& address);

    const std::string& Name() const { return _name; }
    const PackageItem* GetItem(const std::string& item) const;
    std::shared_ptr<Element> CreateItem(const std::string& item) const;

private:
    std::string _name;
    std::map<std::string, PackageItem> _items;
};

}  // namespace engine::ui
