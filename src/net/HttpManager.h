#pragma once
// The lowest layer of the HTTP API: turns a path into a request against the API host, adds the
// session token, asks for MessagePack, gives every request 5 seconds of frame time and hands the
// answer's code, msg and data to the callback, exactly once. Process-wide and static; runs on
// the main thread, the transfers themselves on the HTTP client's worker thread.
#include "engine/HttpClient.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scmj {

class HttpManager {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;
    using Data = std::optional<std::vector<uint8_t>>;
    // The callback of a request, and the stored timeout handlers: (code, msg, data).
    using HttpResp = std::function<void(int32_t code, std::string msg, Data data)>;

    // The API host every path is appended to (a setting: command line or configuration file).
    static std::string TEST_BASE_URL;
    // A development host; not used.
    static std::string LOCAL_BASE_URL;
    // Seconds of frame time a request may take.
    static constexpr int TIMEOUT = 5;
    // The session token; absent when not logged in. Never logged.
    static std::optional<std::string> Token;
    // Requests waiting for their answer, by request key.
    static std::map<std::string, HttpResp> _MessageRespCbDic;

    static std::string BaseUrl();
    static void GetAsync(const std::string& path, HttpResp callback);
    static void PostAsync(const std::string& path, std::optional<Form> form, HttpResp callback);
    // The body of `url` as it is (no base URL, token, header or limit), whatever the status.
    static engine::Task<std::vector<uint8_t>> OpenFile(std::string url);

    static void SetTimeOut(const std::string& key, HttpResp callback, float seconds);
    static void RemoveTimeout(const std::string& key);
    // Milliseconds since 1970-01-01 00:00:00 on the local clock, in decimal.
    static std::string GetTimeStamp();
    static void HandleRequestHeader(engine::HttpRequest& request);
    // Decodes a finished transfer and calls back. Returns false when nothing could be delivered
    // (the request then ends with its timeout result).
    static bool HandleRequestResponse(const std::string& key, const std::string& method,
                                      const engine::HttpResult& result, const HttpResp& callback);

    // CA file for the TLS peers of the API (tests); empty uses the system's.
    static std::string caFile;

private:
    static void Request(engine::HttpRequest::Method method, const std::string& path, std::optional<Form> form,
                        HttpResp callback);
    static engine::HttpClient& Client();
};

}  // namespace scmj
