/*
 * Turns JSON package files into trees of UI elements, and finds the pictures and sounds their
 * items name. AddPackage parses a file once into item definitions and keeps the package in a
 * shared table; a URL leads through GetItemByUrl to its definition, loading the package on the
 * way. CreateItem hands an item to Build, which merges definitions with Resolve, makes the object,
 * applies the common fields and children, and then the fields of its kind. Bad data throws inside
 * the builder; CreateItem and AddPackage catch that, log it and return null.
 */
#include "engine/ui/Package.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/Loader.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/VideoView.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine::ui {

namespace {

using Json = nlohmann::json;

// The table is created on first use. It holds packages by unique_ptr, so a Package pointer stays
// valid while other packages are added, until RemoveAllPackages.
std::map<std::string, std::unique_ptr<Package>>& Loaded() {
    static std::map<std::string, std::unique_ptr<Package>> packages;
    return packages;
}

// Items nest items; a cycle in a package would otherwise recurse without end.
constexpr int MaxDepth = 32;

// The name becomes a file name in the ui folder, so one with a slash or backslash, which could
// lead into another folder, is refused.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

Color ReadColor(const Json& value) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4) {
        throw std::runtime_error("a colour is [r, g, b] or [r, g, b, a]");
    }
    // Alpha is 1 unless a fourth number gives it: [1, 0, 0] is opaque red.
    Color color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 1};
    if (value.size() == 4) color.a = value[3].get<float>();
    return color;
}

template <typename T>
void Read(const Json& fields, const char* key, T& into) {
    // A missing key leaves the target as it was, so the value a caller puts there first is the
    // default. A key with a value of the wrong type, null included, throws and so fails the whole
    // item.
    if (auto found = fields.find(key); found != fields.end()) into = found->get<T>();
}

// Declared ahead because ApplyCommon builds children through Build, which itself calls
// ApplyCommon.
std::shared_ptr<Element> Build(const Package& package, const Json& fields, int depth);

// Gives a bare object with no fields applied. A new kind needs a line here and, when it has fields
// of its own, a branch in Build.
std::shared_ptr<Element> Make(const std::string& type) {
    if (type == "component" || type == "group" || type == "graph") return std::make_shared<Element>();
    if (type == "text") return std::make_shared<Text>();
    if (type == "richtext") return std::make_shared<RichText>();
    if (type == "button") return std::make_shared<Button>();
    if (type == "input") return std::make_shared<TextInput>();
    if (type == "slider") return std::make_shared<Slider>();
    if (type == "loader") return std::make_shared<Loader>();
    if (type == "image") return std::make_shared<Image>();
    if (type == "list") return std::make_shared<List>();
    if (type == "video") return std::make_shared<VideoView>();
    throw std::runtime_error("unknown element type \"" + type + "\"");
}

// The fields of an instance: the named item's definition with the instance's own fields on top.
// `owner` becomes the package whose items the definition's own children name.
Json Resolve(const Package& package, const Json& fields, int depth, const Package*& owner) {
    // Stays this package when the fields name no other item; otherwise the recursive call below
    // overwrites it, so the package at the end of the chain wins.
    owner = &package;
    std::optional<std::string> url;
    if (auto item = fields.find("item"); item != fields.end()) url = Package::Url(package.Name(), item->get<std::string>());
    // An "item" is looked up in the same package, a "from" is a full URL; read second, "from" wins
    // when both are given.
    if (auto found = fields.find("from"); found != fields.end()) url = found->get<std::string>();
    if (!url) return fields;
    // The chain starts counting at the element's own depth, so an element at depth 30 can follow
    // two references, and a third throws.
    if (depth >= MaxDepth) throw std::runtime_error("items nest too deeply (a cycle?) at " + *url);
    const PackageItem* item = Package::GetItemByUrl(*url);
    if (!item) throw std::runtime_error("no item " + *url);
    // GetByName finds the package here, since GetItemByUrl has just loaded it or found it loaded.
    Json merged = Resolve(*Package::GetByName(item->package), *item->definition, depth + 1, owner);
    for (const auto& [key, value] : fields.items()) {
        // Whole values are replaced, not blended: a definition with width 100 and text "Buy" under
        // an instance with text "Sell" gives width 100 and "Sell", while a "children" array on the
        // instance replaces the definition's array entirely.
        if (key != "item" && key != "from") merged[key] = value;
    }
    merged.erase("item");
    merged.erase("from");
    return merged;
}

void ApplyCommon(Element& element, const Json& fields, const Package& package, int depth) {
    std::string name;
    Read(fields, "name", name);
    element.SetName(name);
    float x = 0, y = 0, width = 0, height = 0, alpha = 1;
    bool visible = true, touchable = true, blocks = false, fills = false;
    Read(fields, "x", x);
    Read(fields, "y", y);
    Read(fields, "width", width);
    Read(fields, "height", height);
    Read(fields, "alpha", alpha);
    Read(fields, "visible", visible);
    Read(fields, "touchable", touchable);
    Read(fields, "blocksTapsBelow", blocks);
    Read(fields, "fillsParent", fills);
    element.SetPosition(x, y);
    element.SetSize(width, height);
    element.SetAlpha(alpha);
    element.SetVisible(visible);
    element.SetTouchable(touchable);
    element.SetBlocksTapsBelow(blocks);
    element.SetFillsParent(fills);
    if (auto pivot = fields.find("pivot"); pivot != fields.end()) {
        // Both numbers are required: at throws on a shorter array.
        element.SetPivot(pivot->at(0).get<float>(), pivot->at(1).get<float>());
    }
    if (auto gear = fields.find("visibleOn"); gear != fields.end()) {
        element.SetVisibilityGear(
            VisibilityGear{gear->at("controller").get<std::string>(), gear->at("pages").get<std::vector<int>>()});
    }
    if (auto controllers = fields.find("controllers"); controllers != fields.end()) {
        for (const auto& definition : *controllers) {
            auto& controller = element.AddController(definition.at("name").get<std::string>(),
                                                     definition.at("pages").get<std::vector<std::string>>());
            if (auto selected = definition.find("selected"); selected != definition.end()) {
                // The index is applied once the pages are in place; without "selected" the
                // controller keeps the state AddController gave it.
                controller.SetSelectedIndex(selected->get<int>());
            }
        }
    }
    if (auto children = fields.find("children"); children != fields.end()) {
        // Children come last, in array order, so each joins a parent that already has its size and
        // controllers. An "item" in a child is looked up in the package passed in here, which is
        // the definition's owner.
        for (const auto& child : *children) element.AddChild(Build(package, child, depth + 1));
    }
}

std::shared_ptr<Element> Build(const Package& package, const Json& raw, int depth) {
    // Depths 0 to 31 pass. An item that holds itself as a child goes one deeper each time and ends
    // here.
    if (depth >= MaxDepth) throw std::runtime_error("elements nest too deeply");
    if (!raw.is_object()) throw std::runtime_error("an element is a JSON object");
    const Package* ownerPackage = &package;
    Json fields = Resolve(package, raw, depth, ownerPackage);
    const Package& owner = *ownerPackage;
    std::string type = "component";
    Read(fields, "type", type);
    auto element = Make(type);
    // Must run before the branches below: Loader::SetUrl checks whether the element already has a
    // size, and a list's scroll limit depends on its height.
    ApplyCommon(*element, fields, owner, depth);

    if (auto* text = dynamic_cast<Text*>(element.get())) {
        std::string value;
        Read(fields, "text", value);
        if (auto* input = dynamic_cast<TextInput*>(text)) {
            Read(fields, "prompt", input->promptText);
            Read(fields, "maxLength", input->maxLength);
            Read(fields, "password", input->password);
        }
        if (auto color = fields.find("color"); color != fields.end()) text->color = ReadColor(*color);
        Read(fields, "fontSize", text->fontSize);
        // Any string other than "center" turns centring off; a value that is not a string is
        // ignored.
        if (auto align = fields.find("align"); align != fields.end() && align->is_string())
            text->centred = align->get<std::string>() == "center";
        if (auto* rich = dynamic_cast<RichText*>(text)) {
            if (auto color = fields.find("linkColor"); color != fields.end()) rich->linkColor = ReadColor(*color);
        }
        text->SetText(std::move(value));
    } else if (auto* button = dynamic_cast<Button*>(element.get())) {
        std::string title, icon, sound, mode = "common";
        bool selected = false;
        Read(fields, "title", title);
        Read(fields, "icon", icon);
        Read(fields, "sound", sound);
        Read(fields, "mode", mode);
        Read(fields, "selected", selected);
        Read(fields, "fontSize", button->titleFontSize);
        Read(fields, "back", button->goesBack);
        if (auto color = fields.find("titleColor"); color != fields.end()) button->titleColor = ReadColor(*color);
        if (mode == "check") {
            button->SetMode(ButtonMode::Check);
        } else if (mode == "radio") {
            button->SetMode(ButtonMode::Radio);
        } else if (mode != "common") {
            throw std::runtime_error("unknown button mode \"" + mode + "\"");
        }
        button->SetTitle(std::move(title));
        button->SetIcon(std::move(icon));
        button->SetSound(std::move(sound));
        // Comes after SetMode, so the button already has its final mode.
        button->SetSelected(selected);
    } else if (auto* slider = dynamic_cast<Slider*>(element.get())) {
        double min = 0, max = 100, value = 0;
        Read(fields, "min", min);
        Read(fields, "max", max);
        Read(fields, "value", value);
        Read(fields, "wholeNumbers", slider->wholeNumbers);
        slider->SetMax(max);
        slider->SetMin(min);
        // The range is set first, so the value arrives when both limits are known.
        slider->SetValue(value);
    } else if (auto* loader = dynamic_cast<Loader*>(element.get())) {
        std::string url;
        Read(fields, "url", url);
        if (auto color = fields.find("color"); color != fields.end()) loader->color = ReadColor(*color);
        // Image derives from Loader and is handled here too. A URL that names no image does not
        // throw; the loader is just left not loaded.
        loader->SetUrl(std::move(url));
    } else if (auto* list = dynamic_cast<List*>(element.get())) {
        // The gap must be read before the rows are made, because MakeItem adds it to the row
        // height it measures from the first item.
        Read(fields, "defaultItem", list->defaultItem);
        Read(fields, "lineGap", list->lineGap);
        std::string layout = "column";
        Read(fields, "layout", layout);
        if (layout == "row") {
            list->layout = ListLayout::Row;
        } else if (layout == "free") {
            list->layout = ListLayout::Free;
        } else if (layout != "column") {
            throw std::runtime_error("unknown list layout \"" + layout + "\"");
        }
        if (auto items = fields.find("items"); items != fields.end()) {
            // These items join through AddChild and have no template entry in the list, so the
            // list does not pool them later.
            for (const auto& item : *items) list->AddChild(Build(owner, item, depth + 1));
        }
        int count = 0;
        Read(fields, "itemCount", count);
        for (int i = 0; i < count; ++i) {
            // A failed template has already been logged and turned into null by then; throwing
            // again makes the item that holds the list fail as well.
            if (!list->AddItemFromPool()) throw std::runtime_error("list item template " + list->defaultItem + " failed");
        }
        // Items added with AddChild have not been placed yet; this call runs Layout for them, in a
        // row layout too.
        list->SetScrollY(0);
    }
    return element;
}

}  // namespace

Package* Package::AddPackage(const std::string& name) {
    auto& loaded = Loaded();
    // A second call returns the same package without reading the file. Failures are not
    // remembered, so a later call tries the file again.
    if (auto found = loaded.find(name); found != loaded.end()) return found->second.get();
    if (!IsPlainName(name)) {
        Log::Error("UI package name \"{}\" refused", name);
        return nullptr;
    }
    auto file = Resources::Root() / "ui" / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("UI package {} not found at {}", name, file.string());
        return nullptr;
    }
    auto package = std::make_unique<Package>();
    package->_name = name;
    try {
        Json document = Json::parse(in);
        for (const auto& [itemName, definition] : document.at("items").items()) {
            PackageItem item;
            item.package = name;
            item.name = itemName;
            // Only the definition's own type is read here; one inherited through "item" or "from"
            // shows up when Resolve merges the fields.
            item.type = definition.value("type", std::string("component"));
            if (auto found = definition.find("file"); found != definition.end()) item.file = found->get<std::string>();
            // A copy is needed because the parsed document ends with this block, while the item
            // lives on.
            item.definition = std::make_shared<const Json>(definition);
            package->_items.emplace(itemName, std::move(item));
        }
    } catch (const std::exception& error) {
        Log::Error("UI package {} at {} is broken: {}", name, file.string(), error.what());
        return nullptr;
    }
    // The pointer is taken before the move empties package. Adding it to the table only now means
    // that a file that fails halfway leaves no partial package behind.
    Package* added = package.get();
    loaded.emplace(name, std::move(package));
    return added;
}

// Only looks in the table; unlike AddPackage it does not load anything.
Package* Package::GetByName(const std::string& name) {
    auto& loaded = Loaded();
    auto found = loaded.find(name);
    return found == loaded.end() ? nullptr : found->second.get();
}

// Package and PackageItem pointers handed out earlier are dangling after this; the next AddPackage
// reads its file again.
void Package::RemoveAllPackages() { Loaded().clear(); }

const PackageItem* Package::GetItem(const std::string& item) const {
    auto found = _items.find(item);
    return found == _items.end() ? nullptr : &found->second;
}

std::shared_ptr<Element> Package::CreateItem(const std::string& item) const {
    const PackageItem* found = GetItem(item);
    if (!found) {
        Log::Error("UI package {} has no item {}", _name, item);
        return nullptr;
    }
    if (found->type == "image" || found->type == "sound") {
        Log::Error("UI item {} of {} is a file, not an element", item, _name);
        return nullptr;
    }
    try {
        // Written as an instance that names the item, so a top-level item takes the same path
        // through Resolve as a nested one.
        Json fields = {{"item", item}};
        auto element = Build(*this, fields, 0);
        // An instance is named after its item until its parent names it.
        element->SetName(found->definition->value("name", item));
        return element;
    } catch (const std::exception& error) {
        Log::Error("UI item {} of {} cannot be made: {}", item, _name, error.what());
        return nullptr;
    }
}

std::shared_ptr<Element> Package::CreateObject(const std::string& package, const std::string& item) {
    Package* found = AddPackage(package);
    return found ? found->CreateItem(item) : nullptr;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool Package::IsUrl(const std::string& text) { return text.rfind("ui://", 0) == 0; }

std::string Package::Url(const std::string& package, const std::string& item) {
    return "ui://" + package + "/" + item;
}

const PackageItem* Package::GetItemByUrl(const std::string& url) {
    if (!IsUrl(url)) return nullptr;
    auto rest = url.substr(5);
    auto slash = rest.find('/');
    if (slash == std::string::npos) return nullptr;
    Package* package = AddPackage(rest.substr(0, slash));
    return package ? package->GetItem(rest.substr(slash + 1)) : nullptr;
}

std::shared_ptr<Element> Package::CreateObjectFromUrl(const std::string& url) {
    const PackageItem* item = GetItemByUrl(url);
    if (!item) {
        Log::Error("no UI item at \"{}\"", url);
        return nullptr;
    }
    return GetByName(item->package)->CreateItem(item->name);
}

std::shared_ptr<AudioClip> Package::LoadSound(const std::string& url) {
    const PackageItem* item = GetItemByUrl(url);
    // An unknown item, one of another type and one without a file all give null.
    if (!item || item->type != "sound" || !item->file) return nullptr;
    return Resources::LoadAudioClip(*item->file);
}

PictureSource Package::LoadPicture(const std::string& address) {
    PictureSource source;
    const PackageItem* item = nullptr;
    if (IsUrl(address)) {
        item = GetItemByUrl(address);
        if (!item || item->type != "image") return source;
        // An image item counts as found even when its file gives no picture, whereas a plain path
        // counts only if a picture was loaded.
        source.found = true;
        if (item->file) source.picture = Resources::LoadPicture(*item->file);
    } else if (!address.empty()) {
        source.picture = Resources::LoadPicture(address);
        source.found = source.picture != nullptr;
    }
    if (source.picture) {
        source.width = static_cast<float>(source.picture->width);
        source.height = static_cast<float>(source.picture->height);
    }
    if (item) {
        // Each side is replaced on its own: a 128 × 64 picture whose item gives only width 100 is
        // reported as 100 × 64.
        source.width = item->definition->value("width", source.width);
        source.height = item->definition->value("height", source.height);
    }
    return source;
}

}  // namespace engine::ui
