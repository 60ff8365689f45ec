#pragma once
// Splitting a request target into its path and decoded query, and decoding form bodies.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "detail/Utf8.h"

namespace scmj::server::detail {

using Fields = std::map<std::string, std::string, std::less<>>;

// Percent-decodes, with "+" as a space; absent for a malformed escape.
inline std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hex(text[i + 1]), low = hex(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// "a=1&b=2" into fields; the first of repeated names wins; absent when an escape is malformed or
// a name or value is not valid UTF-8.
inline std::optional<Fields> ParseFields(std::string_view text) {
    Fields fields;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        auto name = PercentDecode(pair.substr(0, eq));
        auto value = PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value || !IsUtf8(*name) || !IsUtf8(*value)) return std::nullopt;
        fields.emplace(std::move(*name), std::move(*value));
    }
    return fields;
}

struct Target {
    std::string path;
    Fields query;
};

inline std::optional<Target> ParseTarget(std::string_view target) {
    std::size_t question = target.find('?');
    Target result;
    result.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) {
        auto query = ParseFields(target.substr(question + 1));
        if (!query) return std::nullopt;
        result.query = std::move(*query);
    }
    return result;
}

inline const std::string* Find(const Fields& fields, std::string_view name) {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

}  // namespace scmj::server::detail
