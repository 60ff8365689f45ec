#pragma once
// Shows a picture addressed by a "ui://Package/item" URL (an image item of a loaded package) or
// by a resource path. An unknown URL shows nothing and is reported as not loaded. The picture's
// own size is the item's "width" and "height" when it gives them, else the decoded file's; a
// loader still sized 0 × 0 takes it.
#include "engine/Resources.h"
#include "engine/ui/Element.h"

namespace engine::ui {

class Loader : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "loader";
    std::string Kind() const override { return KindName; }

    const std::string& Url() const { return _url; }
    void SetUrl(std::string url);
    // The URL names an existing image.
    bool Loaded() const { return _loaded; }
    // The decoded picture of the image, when the item has a readable file.
    const std::shared_ptr<Picture>& GetPicture() const { return _picture; }
    // The picture's own size in UI units; 0 while nothing is known.
    float SourceWidth() const { return _sourceWidth; }
    float SourceHeight() const { return _sourceHeight; }
    Color color;

private:
    std::string _url;
    bool _loaded = false;
    std::shared_ptr<Picture> _picture;
    float _sourceWidth = 0;
    float _sourceHeight = 0;
};

// A fixed picture of the package (an "image" element); the same addressing as a loader.
class Image : public Loader {
public:
    using Loader::Loader;
    static constexpr const char* KindName = "image";
    std::string Kind() const override { return KindName; }
};

}  // namespace engine::ui
