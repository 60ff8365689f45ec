#pragma once
// Between the API catalog and the request layer: decides whether a request may go out (every
// request but the four logins needs a session token; the first check of the process examines the
// stored token, drops it when expired and refreshes it when enough time is left), stores every
// new token with its expiry, and decodes each answer into the record the caller expects.
// Static; main thread.
#include "net/HttpManager.h"

#include "engine/Log.h"
#include "wire/Codec.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scmj {

class MajHttp {
public:
    template <typename T>
    using Callback = std::function<void(int32_t code, std::string msg, std::optional<T> record)>;

    static const std::array<std::string_view, 4> IgnoreTokenUris;
    static std::optional<std::string> localToken;
    static std::optional<std::string> localExpire;
    static bool hadReadedDisk;

    // Hands over a token and its expiry as read from the preference store.
    static void ReadStorage(std::optional<std::string> token, std::optional<std::string> expire);
    // Reads the stored token and expiry ("local_key_token", "local_key_token_expire") and hands
    // them to ReadStorage; the client's start-up calls it, before the first token check.
    static void ReadStoredToken();
    // May a request for `path` go out? Without a path: is a token held (after the first
    // examination of the stored one).
    static bool CheckToken(std::optional<std::string_view> path = std::nullopt);
    // Makes `resp` the current token and stores token and expiry.
    static void ConfigToken(const TokenResp& resp);

    template <typename T>
    static void GetAsync(const std::string& path, Callback<T> callback);
    template <typename T>
    static void PostAsync(const std::string& path, std::optional<HttpManager::Form> form, Callback<T> callback);

    // Reads "yyyy-MM-dd'T'HH:mm:ssK" (K: "Z" or a signed offset); absent when unreadable.
    static std::optional<std::chrono::system_clock::time_point> ParseExpire(std::string_view text);

    // What a GET without a token does after calling back: show the login scene. Empty here; the
    // client's start-up (session/ClientStartup) installs it.
    static std::function<void()> LoadLoginScene;
    // The clock the token check compares with (tests set it).
    static std::function<std::chrono::system_clock::time_point()> Now;
    // True while the refresh started by the token check has not been answered.
    static bool IsRefreshing() { return _refreshing; }

private:
    // The server ends the old token when it hands out the new one, so a request sent during the
    // refresh would carry a dead token: such requests wait for the refresh's answer and then go
    // out with whatever token is current.
    static bool HoldDuringRefresh(const std::string& path, std::function<void()> send);
    static void ReleaseHeld();

    static bool _refreshing;
    static std::vector<std::function<void()>> _heldForRefresh;

    template <typename T>
    static HttpManager::HttpResp Decoding(const std::string& path, Callback<T> callback);
};

template <typename T>
HttpManager::HttpResp MajHttp::Decoding(const std::string& path, Callback<T> callback) {
    return [path, callback = std::move(callback)](int32_t code, std::string msg, HttpManager::Data data) {
        std::optional<T> record;
        try {
            if (!data) throw std::runtime_error("no data");
            record = wire::Decode<T>(*data);
        } catch (const std::exception& e) {
            engine::Log::Error("{} {}", path, e.what());
            callback(5001, "数据解析失败", std::nullopt);
            return;
        }
        engine::CatchAndLog([&] { callback(code, std::move(msg), std::move(record)); }, "{} callback: {}", path);
        engine::Log::Trace("{}", path);
    };
}

template <typename T>
void MajHttp::GetAsync(const std::string& path, Callback<T> callback) {
    if (!CheckToken(path)) {
        callback(5000, "无效登录状态，请重新登录", std::nullopt);
        if (LoadLoginScene) LoadLoginScene();
        return;
    }
    auto decoding = Decoding<T>(path, std::move(callback));
    if (HoldDuringRefresh(path, [path, decoding] { HttpManager::GetAsync(path, decoding); })) return;
    HttpManager::GetAsync(path, std::move(decoding));
}

template <typename T>
void MajHttp::PostAsync(const std::string& path, std::optional<HttpManager::Form> form, Callback<T> callback) {
    if (!CheckToken(path)) {
        callback(5000, "无效登录状态，请重新登录", std::nullopt);
        return;
    }
    auto decoding = Decoding<T>(path, std::move(callback));
    if (HoldDuringRefresh(path, [path, form, decoding] { HttpManager::PostAsync(path, form, decoding); })) return;
    HttpManager::PostAsync(path, std::move(form), std::move(decoding));
}

}  // namespace scmj
