#pragma once
// The two envelopes every payload travels in: `Message` on the game socket and in replay files,
// `HttpMessage` as an HTTP response body; `Error` is the payload of an ERROR frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scmj {

struct Message {
    // Socket type codes. KEEP_MATCH_REQ and PLAY_READY_REQ are two names of one code.
    enum class Type : int32_t {
        EMPTY = 0,
        ERROR = 1,
        PING_REQ = 10,
        PING_RESP = 11,
        OPEN_GAME_REQ = 20,
        OPEN_GAME_RESP = 21,
        END_GAME_REQ = 30,
        END_GAME_RESP = 31,
        GET_SEASONS_REQ = 38,
        GET_SEASONS_RESP = 39,
        JOIN_MATCH_REQ = 40,
        LEAVE_MATCH_REQ = 42,
        KEEP_MATCH_REQ = 44,
        PLAY_READY_REQ = 44,
        PLAY_READY_RESP = 45,
        START_GAME_REQ = 50,
        START_GAME_RESP = 51,
        SUBMIT_OPTION_REQ = 60,
        SUBMIT_OPTION_RESP = 61,
        GET_BILLBOARD_REQ = 400,
        GET_BILLBOARD_RESP = 401,
        N_STATE_UPDATE = 500,
        N_GAME_OVER = 501,
        N_BANKRUPT = 502,
        N_FUND_UPDATE = 503,
        N_MATCH_RESUME = 599,
        N_MATCH_SUCCESS = 600,
        N_MATCH_TIMEOUT = 601,
        N_ACTION_EVENT = 700,
        N_SERVER_DRAIN = 1000,
        N_NEW_BARRAGE = 1001,
        N_NEW_BILLBOARD = 1002,
        N_DEBUG_LOG = 1003,
        N_GAME_MATCHED = 2000,
        CLI_MAX_TYPE = 10000,
        SERVER_ONLY_TYPE = 1000000,
        SERVER_CONN_CONNECTED = 1000001,
        SERVER_CONN_DISCONNECT = 1000002,
    };

    // Decimal request counter for requests; a response repeats its request's; a push matches none.
    std::optional<std::string> seq;
    Type msgType = Type::EMPTY;
    // The payload record's own encoding.
    std::optional<std::vector<uint8_t>> Payload;

    bool operator==(const Message&) const = default;
    // "seq=1, msgType=PING_REQ, Payload.Length=7"
    std::string ToString() const;
};

// Code 44 prints as KEEP_MATCH_REQ, the first of its two names; unknown codes print as numbers.
std::string ToString(Message::Type type);

struct Error {
    int32_t code = 0;
    std::optional<std::string> msg;

    bool operator==(const Error&) const = default;
    std::string ToString() const;
};

struct HttpMessage {
    // 0 is success; anything else is an error explained by `msg`.
    int32_t code = 0;
    std::optional<std::string> msg;
    // The call's response record, encoded.
    std::optional<std::vector<uint8_t>> data;

    bool operator==(const HttpMessage&) const = default;
    std::string ToString() const;
};

}  // namespace scmj
