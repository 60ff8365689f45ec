/*
 * Makes random hex strings, random digit codes and SHA-256 digests with OpenSSL, and converts
 * times to and from expiry text and Unix milliseconds. Both random generators draw through Fill,
 * which throws when no bytes can be had, so a caller never receives a partly filled value. The
 * functions keep no state between calls.
 */
#include "Secrets.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace scmj::server {

namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

void Fill(unsigned char* data, std::size_t size) {
    if (RAND_bytes(data, static_cast<int>(size)) != 1) throw std::runtime_error("no random bytes available");
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    Fill(data.data(), data.size());
    return Hex(data.data(), data.size());
}

std::string RandomDigits(int digits) {
    std::string out;
    // 250 is the largest multiple of 10 that a byte can reach: 0 to 249 give each digit 25 byte
    // values, while 250 to 255 would favour the digits 0 to 5, so those are dropped and another
    // byte is drawn.
    while (static_cast<int>(out.size()) < digits) {
        unsigned char byte = 0;
        Fill(&byte, 1);
        // Rejection keeps every digit equally likely.
        if (byte < 250) out.push_back(static_cast<char>('0' + byte % 10));
    }
    return out;
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, length);
}

std::string FormatExpire(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::optional<std::chrono::system_clock::time_point> ParseExpire(const std::string& text) {
    int year, month, day, hour, minute, second, consumed = 0;
    // %n stores how many characters were read. The full pattern is 19 long, so a month written as
    // 1 instead of 01 is refused even though all six numbers were found.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    std::string zone = text.substr(19);
    int offsetMinutes = 0;
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int hours = 0, minutes = 0;
        if (std::sscanf(zone.c_str() + 1, "%2d:%2d", &hours, &minutes) != 2) return std::nullopt;
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    } else {
        return std::nullopt;
    }
    // tm counts years from 1900 and months from 0.
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    std::time_t seconds = timegm(&utc);
    // Subtracting the offset gives UTC: 10:00 at +08:00 has an offset of 480 minutes and becomes
    // 02:00.
    return std::chrono::system_clock::from_time_t(seconds) - std::chrono::minutes(offsetMinutes);
}

int64_t UnixMillis(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

int64_t NowMillis() { return UnixMillis(std::chrono::system_clock::now()); }

}  // namespace scmj::server
