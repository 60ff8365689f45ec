/*
 * Lets libcurl check the URL and cut out its query, then splits that query by hand into a map. The
 * libcurl handle and string are held in owning pointers, so the exceptions thrown on the way leak
 * neither.
 */
#include "util/URLQuery.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace scmj {
namespace {

struct UrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
// Strings returned by curl_url_get must be released with curl_free.
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

// Empty text counts as blank too; the unsigned char parameter keeps bytes above 127 valid for
// isspace.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::map<std::string, std::string> URLQuery::ParseQueryString(const std::optional<std::string>& url) {
    if (!url || IsBlank(*url)) throw std::invalid_argument("missing argument: url");
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) throw std::runtime_error("out of memory parsing a URL");
    // Any scheme is accepted: only the query is read.
    const CURLUcode set = curl_url_set(parsed.get(), CURLUPART_URL, url->c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (set != CURLUE_OK)
        throw std::invalid_argument(std::string("url is not an absolute URL: ") + curl_url_strerror(set));
    char* rawQuery = nullptr;
    // With flags 0 libcurl does not percent-decode, so an encoded "&" or "=" cannot be mistaken
    // for a separator.
    const CURLUcode got = curl_url_get(parsed.get(), CURLUPART_QUERY, &rawQuery, 0);
    // Ownership is taken before the result is examined, so each exit below frees the string.
    const std::unique_ptr<char, TextDeleter> query(rawQuery);
    if (got == CURLUE_NO_QUERY || query == nullptr) return {};
    if (got != CURLUE_OK) throw std::invalid_argument(std::string("url has no readable query: ") + curl_url_strerror(got));

    std::string_view rest = query.get();
    if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        // Empty parts before the key are dropped; the value is everything after the key's "=".
        const std::size_t keyStart = piece.find_first_not_of('=');
        // Skips pieces that are empty or consist only of "=".
        if (keyStart == std::string_view::npos) continue;
        piece.remove_prefix(keyStart);
        const std::size_t equals = piece.find('=');
        const std::string key(piece.substr(0, equals));
        const std::string value(equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1));
        // For "=a=b=c&a=d" the first piece stores "b=c" under "a", and the second finds the key
        // present and makes it "b=c,d".
        const auto [entry, inserted] = values.try_emplace(key, value);
        if (!inserted) entry->second += "," + value;
    }
    return values;
}

}  // namespace scmj
