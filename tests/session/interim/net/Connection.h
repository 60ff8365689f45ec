/*
 * Send files a typed callback under a fresh sequence string and records the message; nothing
 * answers until a test feeds a frame to OnMessage, directly or through Answer. OnMessage then
 * picks the handlers, the one waiting request or else the chain for the frame's type, and runs
 * them synchronously on the caller's thread. The maps have no lock, so all calls belong on one
 * thread.
 */
#pragma once
// Interim stand-in for the game socket connection while the real one is being written: the same
// dispatch (pending requests by sequence string, notification chains by type, ERROR frames), no
// socket. Requests are kept in `sent` instead of going out.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Task.h"
#include "wire/Codec.h"

namespace scmj {

class Connection {
public:
    using MessageResp = std::function<void(int code, const std::vector<uint8_t>* payload)>;
    template <typename T>
    using Callback = std::function<void(int32_t code, std::optional<T> record)>;
    static inline Connection* Instance = nullptr;

    Connection() { Instance = this; }
    ~Connection() {
        // With two objects alive, the newer one owns Instance; destroying the older must not clear
        // it.
        if (Instance == this) Instance = nullptr;
    }

    bool IsOpen() const { return open; }

    template <typename TReq, typename TResp>
    engine::Task<void> Send(Message::Type type, const TReq& request, Callback<TResp> callback, float) {
        // Numbering starts at "1", and the same string keys both the recorded message and its
        // pending callback, so a test can answer using the seq found in `sent`.
        const std::string seq = std::to_string(++seq_);
        sent.push_back(wire::MakeMessage(seq, type, request));
        _pending[seq] = [callback](int code, const std::vector<uint8_t>* payload) mutable {
            if (code != 0) {
                callback(code, std::nullopt);
                return;
            }
            // A success without a payload still reaches the callback, with code 0 and no record.
            callback(0, payload ? wire::DecodeOptional<TResp>(*payload) : std::nullopt);
        };
        co_return;
    }

    template <typename T>
    void RegistNotify(Message::Type type, Callback<T> callback) {
        _notify[type].push_back([callback](int code, const std::vector<uint8_t>* payload) mutable {
            if (code != 0) {
                callback(code, std::nullopt);
                return;
            }
            try {
                auto record = payload ? wire::DecodeOptional<T>(*payload) : std::nullopt;
                // Unlike a request, a notification without a record never reaches its callback:
                // the throw lands in the catch below, which also keeps one failing callback from
                // stopping the rest of the chain.
                if (!record) throw std::runtime_error("absent payload");
                callback(0, std::move(record));
            } catch (const std::exception& error) {
                engine::Log::Error("Connection Notify: Message.Type({0}), {1}, Error: {2}", ToString(Message::Type{}),
                                   "record", error.what());
            }
        });
    }

    void RemoveNotify(Message::Type type) { _notify.erase(type); }

    void OnMessage(std::span<const uint8_t> bytes) {
        Message message;
        try {
            message = wire::Decode<Message>(bytes);
        } catch (const std::exception& error) {
            engine::Log::Error("OnMessage decode: {}", error.what());
            return;
        }
        std::vector<MessageResp> handlers;
        const std::string seq = message.seq.value_or("");
        // The sequence is tried before the type, so an answer of type EMPTY still finds its
        // request. Erasing before the call makes each request answerable once and lets its
        // callback send again.
        if (auto found = _pending.find(seq); !seq.empty() && found != _pending.end()) {
            handlers.push_back(found->second);
            _pending.erase(found);
        } else if (auto chain = _notify.find(message.msgType); chain != _notify.end()) {
            // A copy, so a handler may register or remove notifications while the chain runs.
            handlers = chain->second;
        } else {
            engine::Log::Warning("OnMessage Error: CB Not found, (type={0}, seq={1})", ToString(message.msgType), seq);
            return;
        }
        if (message.msgType == Message::Type::ERROR) {
            const auto error = message.Payload ? wire::DecodeOptional<Error>(*message.Payload) : std::nullopt;
            // An ERROR frame without a record reports -1, keeping the code nonzero for the
            // callbacks.
            const int code = error ? error->code : -1;
            engine::Log::Error("OnMessage MessageError {0}: {1}", code, error ? error->msg.value_or("") : "");
            for (auto& handler : handlers) handler(code, nullptr);
            return;
        }
        for (auto& handler : handlers) handler(0, message.Payload ? &*message.Payload : nullptr);
    }
    void OnMessage(const std::vector<uint8_t>& bytes) { OnMessage(std::span<const uint8_t>(bytes)); }

    // Answers the request of `seq` as the server would.
    template <typename TResp>
    void Answer(const std::string& seq, const TResp& response) {
        OnMessage(wire::EncodeFrame(seq, Message::Type::EMPTY, response));
    }

    bool open = true;
    std::vector<Message> sent;

private:
    int seq_ = 0;
    std::map<std::string, MessageResp> _pending;
    std::map<Message::Type, std::vector<MessageResp>> _notify;
};

}  // namespace scmj
