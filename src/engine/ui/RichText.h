#pragma once
// Text with markup: links (<a href="target">label</a>) raise onClickLink with their target,
// inline images (<img src="ui://Package/item" width="19" height="16"/>) are drawn at their size,
// and <font size="16" color="#ffcc00"> sets the size and colour of the runs inside it. Other tags
// (<b>, <i>, <u>) are left out of the plain text. Button titles are rich text too.
#include "engine/Picture.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine::ui {

struct RichTextLink {
    std::string href;
    std::string label;
};

struct RichTextImage {
    std::string src;
    std::optional<float> width;
    std::optional<float> height;
    // The decoded picture of `src` (a "ui://" image item or a resource path), once resolved by the
    // element that shows the text; null while unresolved or when there is none.
    std::shared_ptr<Picture> picture;
};

// One piece of the text in reading order: a run of characters (within a link or not) or an image.
struct RichTextSpan {
    std::string text;
    std::optional<std::string> link;
    std::optional<RichTextImage> image;
    // From an enclosing <font>; absent means the element's own.
    std::optional<float> fontSize;
    std::optional<Color> color;

    // A run of text, and an inline picture drawn width × height: what code builds titles from.
    static RichTextSpan Run(std::string text, std::optional<float> fontSize = std::nullopt,
                            std::optional<Color> color = std::nullopt);
    static RichTextSpan Picture(std::string src, float width, float height);
};

// Where a drawer puts one piece of rich text: a span's text on one line (or its image) and the
// rectangle it takes, relative to the text's top-left corner.
struct RichTextPiece {
    size_t span = 0;
    std::string text;
    Rect rect;
};

struct RichTextLayout {
    std::vector<RichTextPiece> pieces;
    float width = 0;
    float height = 0;
};

class RichText : public Text {
public:
    using Text::Text;
    static constexpr const char* KindName = "richtext";
    std::string Kind() const override { return KindName; }

    void SetText(std::string text) override;
    const std::vector<RichTextSpan>& Spans() const { return _spans; }
    std::vector<RichTextLink> Links() const;
    std::vector<RichTextImage> Images() const;
    // The text without markup, entities decoded (&lt; &gt; &amp; &quot; &apos;).
    std::string PlainText() const;
    static std::string PlainTextOf(const std::vector<RichTextSpan>& spans);

    Color linkColor{0.2f, 0.4f, 1.0f, 1.0f};

    // Raised with a link's target when the link is tapped.
    Event<const std::string&> onClickLink;
    // A tap on the link with that target; false when the text has no such link.
    bool ClickLink(const std::string& href);

    // Parses markup into spans; unknown or unclosed tags are taken as text.
    static std::vector<RichTextSpan> Parse(const std::string& markup);
    // The markup of spans (Parse gives them back); text is escaped.
    static std::string Markup(const std::vector<RichTextSpan>& spans);
    // Loads the picture of every image span; an image without its own size takes the image
    // item's "width" and "height", else the picture's.
    static void ResolveImages(std::vector<RichTextSpan>& spans);
    // Lays the spans out left to right, a new line at each line break: text runs are `fontSize`
    // (or their own size) high and as wide as `measure` says, images their own size; pieces are
    // centred on the height of their line. The drawer passes its font's measure.
    using Measure = std::function<float(const std::string& text, float fontSize)>;
    static RichTextLayout Layout(const std::vector<RichTextSpan>& spans, float fontSize, const Measure& measure);

private:
    std::vector<RichTextSpan> _spans;
};

}  // namespace engine::ui
