/*
 * Runs HTTP transfers on one libcurl multi handle driven by a single worker thread. Send builds
 * the easy handle on the caller's thread, queues it under the mutex and wakes the worker, which
 * adds it to the multi handle, drives it and posts the outcome through the given poster. The queue
 * is shared under the mutex and the stop flag is atomic; the map of running transfers belongs to
 * the worker until it is joined.
 */
#include "HttpClient.h"

#include "NetworkAddress.h"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Owns what curl only points to during a transfer: the header list, the POST body and the error
// buffer. It must keep its address until the easy handle is cleaned up, hence the unique_ptr
// around it.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResult result;
    std::function<void(HttpResult)> done;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Returning less than the offered length makes curl abort the transfer. With a cap of 100 and 90
// bytes stored, 10 more are accepted and 11 are refused.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // A chunked body has no announced size, so the cap is enforced while it arrives.
    if (transfer->result.body.size() + length > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;
    }
    transfer->result.body.insert(transfer->result.body.end(), data, data + length);
    return length;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

struct HttpClient::Worker {
    Worker(PostToMain postToMain, std::string ca) : post(std::move(postToMain)), caFile(std::move(ca)) {
        // A local static initialises curl once for all clients, before the first multi handle is
        // made.
        static CurlGlobal global;
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        // The flag is set before the wakeup so that the loop sees it when the poll returns. Only
        // after the join may this thread touch the running map.
        stopping = true;
        curl_multi_wakeup(multi);
        thread.join();
        // Easy handles have to leave the multi handle before clearing the map cleans them up, and
        // the multi handle goes last. The callbacks of these transfers are dropped.
        for (auto& [easy, transfer] : running) curl_multi_remove_handle(multi, easy);
        running.clear();
        curl_multi_cleanup(multi);
    }

    // Runs on the thread that calls Send and needs no lock, because the new transfer is not yet
    // visible to the worker.
    std::unique_ptr<Transfer> Prepare(HttpRequest request, std::function<void(HttpResult)> done) {
        auto transfer = std::make_unique<Transfer>();
        transfer->done = std::move(done);
        transfer->maxBodyBytes = request.maxBodyBytes;
        CURL* easy = transfer->easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, request.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        // Small requests: delayed acknowledgements must not hold them back.
        curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
        bool hasAccept = false;
        for (const auto& [name, value] : request.headers) {
            transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
            if (curl_strequal(name.c_str(), "Accept")) hasAccept = true;
        }
        // curl adds "Accept: */*" and, for larger bodies, "Expect: 100-continue" of its own.
        if (!hasAccept) transfer->headers = curl_slist_append(transfer->headers, "Accept:");
        // A header name with a colon and no value tells curl to leave out the header it would add
        // itself.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        if (request.method == HttpRequest::Method::Post) {
            transfer->postBody = request.form ? EncodeForm(*request.form) : std::string();
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->postBody.size()));
            // curl does not copy this buffer, so the text lives in the transfer and must not
            // change afterwards.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        return transfer;
    }

    void Run() {
        while (!stopping) {
            {
                // The lock covers only the handover, so Send does not wait for network work.
                std::lock_guard lock(mutex);
                for (auto& transfer : incoming) {
                    CURL* easy = transfer->easy;
                    curl_multi_add_handle(multi, easy);
                    running.emplace(easy, std::move(transfer));
                }
                incoming.clear();
            }
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                // Both fields are passed by value, since removing the handle inside Complete
                // invalidates the message.
                Complete(message->easy_handle, message->data.result);
            }
            if (stopping) break;
            // Sleeps until a socket is ready, a second has passed or a wakeup comes. A wakeup sent
            // just before the poll makes it return at once, so a transfer queued in between is not
            // left waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Complete(CURL* easy, CURLcode code) {
        curl_multi_remove_handle(multi, easy);
        auto found = running.find(easy);
        if (found == running.end()) return;
        // Taking ownership here keeps the easy handle alive for the status query below; it is
        // cleaned up when this method returns.
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        running.erase(found);
        HttpResult& result = transfer->result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        // Tested first because curl reports the refused write as an error of its own, which would
        // hide the real reason. A 404 received in full falls through to the status branch and
        // keeps its body.
        if (transfer->bodyTooLarge) {
            result.body.clear();
            result.error = "body larger than " + std::to_string(transfer->maxBodyBytes) + " bytes";
        } else if (code != CURLE_OK) {
            result.error = transfer->errorBuffer[0] != '\0' ? transfer->errorBuffer : curl_easy_strerror(code);
        } else if (result.status < 200 || result.status >= 300) {
            result.error = "HTTP status " + std::to_string(result.status);
        } else {
            result.success = true;
        }
        // The result and callback are moved into the posted work, so they outlive the transfer.
        post([done = std::move(transfer->done), result = std::move(result)]() mutable { done(std::move(result)); });
    }

    PostToMain post;
    std::string caFile;
    CURLM* multi = nullptr;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::map<CURL*, std::unique_ptr<Transfer>> running;  // worker thread only
    std::thread thread;
};

HttpClient::HttpClient(PostToMain post, std::string caFile)
    : _worker(std::make_unique<Worker>(std::move(post), std::move(caFile))) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, std::function<void(HttpResult)> done) {
    auto transfer = _worker->Prepare(std::move(request), std::move(done));
    {
        std::lock_guard lock(_worker->mutex);
        _worker->incoming.push_back(std::move(transfer));
    }
    // Wakes the worker after the push, so that it finds the transfer in the queue.
    curl_multi_wakeup(_worker->multi);
}

// The pairs a, 1 and b, 2 give a=1&b=2. Even an empty pair leaves an equals sign, so a non-empty
// body reliably means a separator is due.
std::string HttpClient::EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += PercentEncode(name);
        body += '=';
        body += PercentEncode(value);
    }
    return body;
}

}  // namespace engine
