#pragma once
// An HTTP client (libcurl) whose transfers run concurrently on one worker thread; each
// completion (status, body, success) is posted to the main thread. TLS peers are verified,
// only http and https are spoken (redirects included), and every transfer has limits on its
// total time, its connect time, its redirects and the size of its body. Process-wide; its
// destruction cancels what is still running without calling back.
#include "engine/PostToMain.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    // Name and value pairs; the client sends no header that is not listed here (besides what
    // HTTP itself needs: host, content length and type of a form).
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as application/x-www-form-urlencoded; absent sends an empty body.
    std::optional<std::vector<std::pair<std::string, std::string>>> form;

    std::chrono::milliseconds timeout{30000};
    std::chrono::milliseconds connectTimeout{10000};
    long maxRedirects = 5;
    // A larger body ends the transfer as failed, without the body.
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
};

struct HttpResult {
    long status = 0;                 // 0 when no answer was received
    std::vector<std::uint8_t> body;  // what was received, also for a failed transfer
    bool success = false;            // a 2xx answer received in full
    std::string error;               // why a transfer failed (empty on success)
};

class HttpClient {
public:
    explicit HttpClient(PostToMain post, std::string caFile = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer; `done` runs on the main thread once it has ended.
    void Send(HttpRequest request, std::function<void(HttpResult)> done);

    // Form fields encoded as a form body: names and values percent-encoded, joined by & and =.
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    struct Worker;
    std::unique_ptr<Worker> _worker;
};

}  // namespace engine
