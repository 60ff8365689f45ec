/*
 * Sends the API's GET and POST requests and settles them through one shared table,
 * _MessageRespCbDic. Request stores the callback under a unique key, starts a timer for it and
 * only then hands the transfer to the client, whose completion comes back through the frame loop's
 * queue. Whichever comes first, a deliverable answer or the timer, removes the entry and calls
 * back; the other finds the key gone and does nothing. A failed transfer without a decodable body
 * leaves the entry alone, so the timer reports it. OpenFile stands apart: it has no entry and no
 * timer, and its caller awaits the bytes.
 */
#include "HttpManager.h"

#include "net/TokenUrl.h"

#include "engine/Async.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Signal.h"
#include "wire/Codec.h"

#include <chrono>
#include <ctime>
#include <memory>

namespace scmj {
namespace {

// The local server that `scmj play` starts; a setting overrides it.
constexpr const char* kLocalServer = "http://127.0.0.1:3324";

// Answers after the frame-time limit are dropped anyway; this only frees the transfer.
constexpr std::chrono::milliseconds kTransferLimit{30000};
// Set for API requests only; OpenFile leaves the connect timeout at the request's default.
constexpr std::chrono::milliseconds kConnectLimit{10000};
// 4 MiB, that is 4194304 bytes, for an API answer; a file may take 256 MiB and ten minutes.
constexpr std::size_t kBodyLimit = 4 * 1024 * 1024;
constexpr std::chrono::milliseconds kFileTransferLimit{600000};
constexpr std::size_t kFileBodyLimit = 256 * 1024 * 1024;

// Pairs the HTTP client with the queue its completions go to. The queue is held weakly, so a
// finished frame loop can free it and Client can tell that it is gone.
struct ClientForLoop {
    std::weak_ptr<engine::PostQueue> queue;
    std::unique_ptr<engine::HttpClient> client;
};

ClientForLoop& CurrentClient() {
    static ClientForLoop current;
    return current;
}

// The key is taken by value because the coroutine outlives the call that spawned it. A request
// answered in time has no entry left, so its timer ends silently.
engine::Task<void> ExpireAfter(std::string key, float seconds) {
    co_await Utils::Async::Delay(seconds);
    auto found = HttpManager::_MessageRespCbDic.find(key);
    if (found == HttpManager::_MessageRespCbDic.end()) co_return;
    HttpManager::HttpResp callback = std::move(found->second);
    // The entry goes before the call: the callback may start requests that change the map, and a
    // late answer must find no key.
    HttpManager::_MessageRespCbDic.erase(found);
    callback(5003, "请求超时", std::nullopt);
    engine::Log::Trace("请求超时： {}", key);
}

}  // namespace

std::string HttpManager::TEST_BASE_URL = kLocalServer;
std::string HttpManager::LOCAL_BASE_URL = "http://127.0.0.1:3324";
std::optional<std::string> HttpManager::Token;
std::map<std::string, HttpManager::HttpResp> HttpManager::_MessageRespCbDic;
std::string HttpManager::caFile;

// Read anew for each request, so a changed setting takes effect with the next one.
std::string HttpManager::BaseUrl() { return TEST_BASE_URL; }

engine::HttpClient& HttpManager::Client() {
    // One client per frame loop: its completions go to that loop's queue.
    const std::shared_ptr<engine::PostQueue>& queue = engine::FrameLoop::Instance().Queue();
    ClientForLoop& current = CurrentClient();
    // An expired queue locks to null and so differs from the running loop's, which forces a new
    // client. caFile is read only at that moment; a later change waits for the next client.
    if (!current.client || current.queue.lock() != queue) {
        current.client.reset();
        current.client = std::make_unique<engine::HttpClient>(
            [weak = std::weak_ptr<engine::PostQueue>(queue)](std::function<void()> work) {
                // Work that finishes after its loop has gone is dropped.
                if (auto target = weak.lock()) target->Post(std::move(work));
            },
            caFile);
        current.queue = queue;
    }
    return *current.client;
}

void HttpManager::GetAsync(const std::string& path, HttpResp callback) {
    Request(engine::HttpRequest::Method::Get, path, std::nullopt, std::move(callback));
}

void HttpManager::PostAsync(const std::string& path, std::optional<Form> form, HttpResp callback) {
    Request(engine::HttpRequest::Method::Post, path, std::move(form), std::move(callback));
}

void HttpManager::Request(engine::HttpRequest::Method method, const std::string& path, std::optional<Form> form,
                          HttpResp callback) {
    const bool get = method == engine::HttpRequest::Method::Get;
    std::string url = BaseUrl() + path;
    // Built before the token is appended, so traces of the key do not show the token.
    std::string key = url + "&" + GetTimeStamp();
    // Two equal requests in one millisecond must not share a key: each needs its own answer.
    if (_MessageRespCbDic.count(key) != 0) {
        // The first request keeps the bare key, the second gets #2 and the third #3.
        int suffix = 2;
        while (_MessageRespCbDic.count(key + "#" + std::to_string(suffix)) != 0) ++suffix;
        key += "#" + std::to_string(suffix);
    }
    // A path such as /a?turn=3 already has its question mark, so the token follows with &; a plain
    // /a gets ? instead.
    if (Token) url = TokenUrl::Append(url, url.find('?') != std::string::npos ? "&" : "?", *Token).url;
    if (get) engine::Log::Trace("GET ReqKey: {}", key);
    // Must come before Send, as the completion drops an answer whose key is not in the table. The
    // callback is copied here and moved into the completion below, so either way of ending has its
    // own.
    SetTimeOut(key, callback, static_cast<float>(TIMEOUT));

    engine::HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    if (!get) request.form = form ? std::move(*form) : Form{};
    request.timeout = kTransferLimit;
    request.connectTimeout = kConnectLimit;
    request.maxBodyBytes = kBodyLimit;
    HandleRequestHeader(request);
    const std::string methodName = get ? "GET" : "POST";
    Client().Send(std::move(request), [key, methodName, callback = std::move(callback)](engine::HttpResult result) {
        // After the limit the timeout result has been given: the answer is dropped.
        if (_MessageRespCbDic.count(key) == 0) return;
        HandleRequestResponse(key, methodName, result, callback);
    });
}

engine::Task<std::vector<uint8_t>> HttpManager::OpenFile(std::string url) {
    engine::HttpRequest request;
    request.url = std::move(url);
    request.timeout = kFileTransferLimit;
    request.maxBodyBytes = kFileBodyLimit;
    struct Pending {
        engine::Signal finished;
        engine::HttpResult result;
    };
    // Shared by the coroutine and the completion, so the completion still writes to live memory if
    // the waiting coroutine is destroyed first.
    auto pending = std::make_shared<Pending>();
    Client().Send(std::move(request), [pending](engine::HttpResult result) {
        // The result is stored before the signal is set, so the woken coroutine reads a complete
        // one.
        pending->result = std::move(result);
        pending->finished.Set();
    });
    co_await pending->finished.Wait();
    co_return std::move(pending->result.body);
}

void HttpManager::SetTimeOut(const std::string& key, HttpResp callback, float seconds) {
    _MessageRespCbDic[key] = std::move(callback);
    // The wait belongs to the process, not to the scene that asked.
    engine::Scope::Use process(engine::FrameLoop::Instance().ProcessScope());
    engine::Spawn(ExpireAfter(key, seconds));
}

// Only the entry goes; the timer runs to its end and finds nothing. An unknown key is harmless.
void HttpManager::RemoveTimeout(const std::string& key) { _MessageRespCbDic.erase(key); }

std::string HttpManager::GetTimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // At UTC+8 tm_gmtoff is 28800 seconds, so 28800000 ms are added to the UTC count.
    return std::to_string(milliseconds + static_cast<long long>(local.tm_gmtoff) * 1000);
}

void HttpManager::HandleRequestHeader(engine::HttpRequest& request) {
    request.headers = {{"Accept", "application/msgpack"}};
}

bool HttpManager::HandleRequestResponse(const std::string& key, const std::string& method,
                                        const engine::HttpResult& result, const HttpResp& callback) {
    engine::Log::Trace("{} response: status={}, Body.Length={}", method, result.status, result.body.size());
    HttpMessage message;
    if (result.success) {
        try {
            message = wire::Decode<HttpMessage>(result.body);
        } catch (const std::exception& e) {
            engine::Log::Error("e : {}", e.what());
            message = HttpMessage{0, std::string("解析错误"), std::nullopt};
        }
    } else {
        // A failed transfer may still carry an HttpMessage, whose code and msg then reach the
        // caller. Without one the entry stays, and ExpireAfter reports 5003 when the 5 seconds are
        // over.
        if (result.body.empty()) return false;
        try {
            message = wire::Decode<HttpMessage>(result.body);
        } catch (const std::exception& e) {
            engine::Log::Warning("{} failed ({}) with a body that is no HttpMessage: {}", method, result.error,
                                 e.what());
            return false;
        }
    }
    // Removed before the call so that the timer cannot answer a second time. The key and callback
    // belong to the completion, not to the map, so they outlive the erased entry.
    RemoveTimeout(key);
    engine::Log::Trace("result code: {0}", message.code);
    callback(message.code, message.msg.value_or(std::string()), std::move(message.data));
    return true;
}

}  // namespace scmj
