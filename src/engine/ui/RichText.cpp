/*
 * Turns tagged text into a flat list of spans, and spans into positioned pieces for a drawer.
 * Setting the text parses the markup, looks up the pictures of inline images and hands the raw
 * markup to the base class; links, images, plain text and link taps are then answered from the
 * stored spans. Markup writes spans back as tagged text, so its escaping must match what parsing
 * decodes. Layout needs image sizes resolved beforehand, since an image without a size takes no
 * room.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/Package.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace engine::ui {

namespace {

// Makes a single pass and never rereads its own output, so "&amp;lt;" becomes "&lt;" and not "<".
// An ampersand that starts none of these entities is copied as it stands.
std::string DecodeEntities(const std::string& text) {
    static const std::map<std::string, std::string> entities{
        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, value] : entities) {
                if (text.compare(i, entity.size(), entity) == 0) {
                    out += value;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// Attributes of a tag body such as `a href="x"` or `img src='y' width=19`.
std::map<std::string, std::string> Attributes(const std::string& body) {
    std::map<std::string, std::string> attributes;
    size_t i = body.find_first_of(" \t\n");
    while (i != std::string::npos && i < body.size()) {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        size_t nameStart = i;
        while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i])) &&
               body[i] != '/')
            ++i;
        std::string name = body.substr(nameStart, i - nameStart);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The scan stopped at once, on a slash, a stray equals sign or the end of the body;
        // stepping on keeps the loop from standing still.
        if (name.empty()) {
            ++i;
            continue;
        }
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char quote = body[i++];
                size_t end = body.find(quote, i);
                if (end == std::string::npos) end = body.size();
                value = body.substr(i, end - i);
                i = end + 1;
            } else {
                size_t start = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/') ++i;
                value = body.substr(start, i - start);
            }
        }
        // Decoded after the closing quote is found, so &quot; can stand inside a quoted value. A
        // repeated name keeps its last value.
        attributes[name] = DecodeEntities(value);
    }
    return attributes;
}

std::string TagName(const std::string& body) {
    size_t start = body[0] == '/' ? 1 : 0;
    size_t end = body.find_first_of(" \t\n/", start);
    std::string name = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Absent, non-numeric and out-of-range values give nothing. std::stof reads the leading number and
// ignores the rest, so "19px" gives 19.
std::optional<float> Number(const std::map<std::string, std::string>& attributes, const std::string& key) {
    auto found = attributes.find(key);
    if (found == attributes.end()) return std::nullopt;
    try {
        return std::stof(found->second);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> HexColor(const std::map<std::string, std::string>& attributes) {
    auto found = attributes.find("color");
    if (found == attributes.end()) return std::nullopt;
    const std::string& text = found->second;
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Checked before converting, because std::stoi would throw on "zz" and read "1g" as 1.
    if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    // The argument is the index of a channel's first digit, after the # at 0: in "#ff8000"
    // channel(3) reads "80", which is 128, and gives about 0.502.
    auto channel = [&](size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    return Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

// Escapes what could end a tag or attribute early or start an entity. Apostrophes can stay, since
// Markup puts its attributes in double quotes.
std::string EncodeEntities(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string NumberText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// Clamps, then rounds to the nearest byte: 0.5 becomes 128, written 80. Alpha is always written,
// the nine-character form HexColor accepts.
std::string HexOf(const Color& color) {
    auto byte = [](float channel) { return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    return buffer;
}

// The style of one open font tag with what it inherits already merged in, so the top of the stack
// alone tells the current style.
struct FontStyle {
    std::optional<float> size;
    std::optional<Color> color;
};

}  // namespace

RichTextSpan RichTextSpan::Run(std::string text, std::optional<float> fontSize, std::optional<Color> color) {
    RichTextSpan span;
    span.text = std::move(text);
    span.fontSize = fontSize;
    span.color = color;
    return span;
}

RichTextSpan RichTextSpan::Picture(std::string src, float width, float height) {
    RichTextSpan span;
    span.image = RichTextImage{std::move(src), width, height, nullptr};
    return span;
}

// Collects characters in pending and turns them into a span when a known tag appears; link and
// fonts hold what is open at that point. For example, a<br>b gives the spans "a" and "\nb".
std::vector<RichTextSpan> RichText::Parse(const std::string& markup) {
    std::vector<RichTextSpan> spans;
    std::optional<std::string> link;
    std::vector<FontStyle> fonts;
    std::string pending;
    auto styled = [&](RichTextSpan span) {
        if (!fonts.empty()) {
            span.fontSize = fonts.back().size;
            span.color = fonts.back().color;
        }
        return span;
    };
    // Entities are decoded here, after tags have been recognised, so an escaped &lt;b&gt; stays
    // text.
    auto flush = [&] {
        if (pending.empty()) return;
        spans.push_back(styled(RichTextSpan{DecodeEntities(pending), link, std::nullopt, {}, {}}));
        pending.clear();
    };
    for (size_t i = 0; i < markup.size();) {
        if (markup[i] == '<') {
            size_t end = markup.find('>', i);
            if (end != std::string::npos && end > i + 1) {
                std::string body = markup.substr(i + 1, end - i - 1);
                std::string name = TagName(body);
                bool closing = body[0] == '/';
                // Of these, b, i, u, color and size are recognised so that they vanish from the
                // text; their one effect is to split the run.
                static const char* styling[] = {"font", "b", "i", "u", "br", "color", "size"};
                bool known = name == "a" || name == "img";
                for (const char* tag : styling) known = known || name == tag;
                if (known) {
                    // Must come before link or fonts change, since the collected text belongs to
                    // the state in force before this tag.
                    flush();
                    if (name == "a") {
                        if (closing) {
                            link.reset();
                        } else {
                            auto attributes = Attributes(body);
                            // Without an href the link is an empty string, not absent, so the run
                            // still counts as a link.
                            link = attributes.count("href") ? attributes["href"] : std::string();
                        }
                    } else if (name == "img" && !closing) {
                        auto attributes = Attributes(body);
                        spans.push_back(styled(RichTextSpan{
                            {}, link,
                            RichTextImage{attributes["src"], Number(attributes, "width"), Number(attributes, "height"),
                                          nullptr},
                            {}, {}}));
                    } else if (name == "font") {
                        if (closing) {
                            if (!fonts.empty()) fonts.pop_back();
                        } else {
                            auto attributes = Attributes(body);
                            // Starts from the enclosing style, so a font tag with a colour alone
                            // inside size 16 keeps 16, and closing it brings the outer style back.
                            FontStyle style = fonts.empty() ? FontStyle{} : fonts.back();
                            if (auto size = Number(attributes, "size")) style.size = size;
                            if (auto color = HexColor(attributes)) style.color = color;
                            fonts.push_back(style);
                        }
                    } else if (name == "br") {
                        // Left in pending, so the break joins the text after it and takes the font
                        // in force when that text is flushed.
                        pending += "\n";
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        pending += markup[i++];
    }
    flush();
    return spans;
}

// Writes each span complete in itself, so neighbouring spans of one link become separate tags with
// the same target. Loaded pictures are not written; parsed spans need ResolveImages again.
std::string RichText::Markup(const std::vector<RichTextSpan>& spans) {
    std::string markup;
    for (const auto& span : spans) {
        std::string piece;
        if (span.image) {
            piece = "<img src=\"" + EncodeEntities(span.image->src) + "\"";
            if (span.image->width) piece += " width=\"" + NumberText(*span.image->width) + "\"";
            if (span.image->height) piece += " height=\"" + NumberText(*span.image->height) + "\"";
            piece += "/>";
        } else {
            piece = EncodeEntities(span.text);
        }
        if (span.fontSize || span.color) {
            std::string font = "<font";
            if (span.fontSize) font += " size=\"" + NumberText(*span.fontSize) + "\"";
            if (span.color) font += " color=\"" + HexOf(*span.color) + "\"";
            piece = font + ">" + piece + "</font>";
        }
        if (span.link) piece = "<a href=\"" + EncodeEntities(*span.link) + "\">" + piece + "</a>";
        markup += piece;
    }
    return markup;
}

// Width and height are filled in separately: for an item of 19 × 16, a tag that gives width 38
// alone ends up 38 × 16.
void RichText::ResolveImages(std::vector<RichTextSpan>& spans) {
    for (auto& span : spans) {
        if (!span.image) continue;
        RichTextImage& image = *span.image;
        PictureSource source = Package::LoadPicture(image.src);
        image.picture = std::move(source.picture);
        if (!image.width && source.width > 0) image.width = source.width;
        if (!image.height && source.height > 0) image.height = source.height;
    }
}

// Pieces are placed with y at 0 and get their real y when the line ends, because its height is
// known only then. Lines break at newlines alone; nothing wraps at a width.
RichTextLayout RichText::Layout(const std::vector<RichTextSpan>& spans, float fontSize, const Measure& measure) {
    RichTextLayout layout;
    float x = 0;
    float lineTop = 0;
    size_t lineStart = 0;
    float lineHeight = 0;
    auto endLine = [&] {
        for (size_t i = lineStart; i < layout.pieces.size(); ++i) {
            Rect& rect = layout.pieces[i].rect;
            rect.y = lineTop + (lineHeight - rect.height) / 2;
        }
        layout.width = std::max(layout.width, x);
        lineTop += lineHeight;
        lineStart = layout.pieces.size();
        lineHeight = 0;
        x = 0;
    };
    auto place = [&](size_t span, std::string text, float width, float height) {
        layout.pieces.push_back(RichTextPiece{span, std::move(text), Rect{x, 0, width, height}});
        x += width;
        lineHeight = std::max(lineHeight, height);
    };
    for (size_t i = 0; i < spans.size(); ++i) {
        const RichTextSpan& span = spans[i];
        const float size = span.fontSize.value_or(fontSize);
        if (span.image) {
            place(i, {}, span.image->width.value_or(0), span.image->height.value_or(0));
            continue;
        }
        size_t start = 0;
        while (true) {
            const size_t end = span.text.find('\n', start);
            std::string line = span.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) place(i, line, measure ? measure(line, size) : 0, size);
            if (end == std::string::npos) break;
            // Gives an empty line the height of its text size; without this the blank line in
            // "a\n\nb" would have no height.
            lineHeight = std::max(lineHeight, size);
            endLine();
            start = end + 1;
        }
    }
    endLine();
    layout.height = lineTop;
    return layout;
}

void RichText::SetText(std::string text) {
    _spans = Parse(text);
    ResolveImages(_spans);
    Text::SetText(std::move(text));
}

std::vector<RichTextLink> RichText::Links() const {
    std::vector<RichTextLink> links;
    for (const auto& span : _spans) {
        if (!span.link) continue;
        // Adjacent spans with one target form one link: "go " and a bold "now" inside the same tag
        // give the label "go now". Comparing with the span just before keeps links apart when
        // other text lies between them.
        if (!links.empty() && links.back().href == *span.link && &span != &_spans.front() &&
            (&span - 1)->link == span.link) {
            links.back().label += span.text;
        } else {
            links.push_back(RichTextLink{*span.link, span.text});
        }
    }
    return links;
}

std::vector<RichTextImage> RichText::Images() const {
    std::vector<RichTextImage> images;
    for (const auto& span : _spans) {
        if (span.image) images.push_back(*span.image);
    }
    return images;
}

std::string RichText::PlainText() const { return PlainTextOf(_spans); }

std::string RichText::PlainTextOf(const std::vector<RichTextSpan>& spans) {
    std::string plain;
    for (const auto& span : spans) plain += span.text;
    return plain;
}

// Raises the event once, however many spans carry the target, and returns straight after it, so
// the loop does not go on over spans that a handler may have replaced by setting new text.
bool RichText::ClickLink(const std::string& href) {
    if (!VisibleInTree() || !Touchable()) return false;
    for (const auto& span : _spans) {
        if (span.link && *span.link == href) {
            onClickLink.Invoke(href);
            return true;
        }
    }
    return false;
}

}  // namespace engine::ui
