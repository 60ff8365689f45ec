#pragma once
// Text with markup: links (<a href="target">label</a>) raise onClickLink with their target, and
// inline images (<img src="ui://Package/item" width="19" height="16"/>) are drawn at their size.
// Other tags (<font>, <b>, <i>, <u>) are kept for drawing and left out of the plain text.
#include "engine/ui/Text.h"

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
};

// One piece of the text in reading order: a run of characters (within a link or not) or an image.
struct RichTextSpan {
    std::string text;
    std::optional<std::string> link;
    std::optional<RichTextImage> image;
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

    Color linkColor{0.2f, 0.4f, 1.0f, 1.0f};

    // Raised with a link's target when the link is tapped.
    Event<const std::string&> onClickLink;
    // A tap on the link with that target; false when the text has no such link.
    bool ClickLink(const std::string& href);

    // Parses markup into spans; unknown or unclosed tags are taken as text.
    static std::vector<RichTextSpan> Parse(const std::string& markup);

private:
    std::vector<RichTextSpan> _spans;
};

}  // namespace engine::ui
