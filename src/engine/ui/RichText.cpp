#include "engine/ui/RichText.h"

#include <cctype>
#include <map>

namespace engine::ui {

namespace {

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

std::optional<float> Number(const std::map<std::string, std::string>& attributes, const std::string& key) {
    auto found = attributes.find(key);
    if (found == attributes.end()) return std::nullopt;
    try {
        return std::stof(found->second);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<RichTextSpan> RichText::Parse(const std::string& markup) {
    std::vector<RichTextSpan> spans;
    std::optional<std::string> link;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        spans.push_back(RichTextSpan{DecodeEntities(pending), link, std::nullopt});
        pending.clear();
    };
    for (size_t i = 0; i < markup.size();) {
        if (markup[i] == '<') {
            size_t end = markup.find('>', i);
            if (end != std::string::npos && end > i + 1) {
                std::string body = markup.substr(i + 1, end - i - 1);
                std::string name = TagName(body);
                bool closing = body[0] == '/';
                static const char* styling[] = {"font", "b", "i", "u", "br", "color", "size"};
                bool known = name == "a" || name == "img";
                for (const char* tag : styling) known = known || name == tag;
                if (known) {
                    flush();
                    if (name == "a") {
                        if (closing) {
                            link.reset();
                        } else {
                            auto attributes = Attributes(body);
                            link = attributes.count("href") ? attributes["href"] : std::string();
                        }
                    } else if (name == "img" && !closing) {
                        auto attributes = Attributes(body);
                        spans.push_back(RichTextSpan{
                            {}, link,
                            RichTextImage{attributes["src"], Number(attributes, "width"), Number(attributes, "height")}});
                    } else if (name == "br") {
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

void RichText::SetText(std::string text) {
    _spans = Parse(text);
    Text::SetText(std::move(text));
}

std::vector<RichTextLink> RichText::Links() const {
    std::vector<RichTextLink> links;
    for (const auto& span : _spans) {
        if (!span.link) continue;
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

std::string RichText::PlainText() const {
    std::string plain;
    for (const auto& span : _spans) plain += span.text;
    return plain;
}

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
