/*
 * Keeps one process-wide list of handlers, each pairing a record name with functions built from
 * templates for that record's type, so that bytes can be handled by a name known only at run time.
 * RegisterBuiltinRecords fills the list through Register, and Find hands out pointers into it.
 * PayloadRecordName turns a frame's type code into a record name and, where one code serves two
 * records, tries the payload against both handlers. The list is locked for each access, but a
 * pointer from Find outlives the lock, so registration has to be finished before such pointers are
 * kept.
 */
#include "wire/RecordRegistry.h"

#include <algorithm>
#include <mutex>

#include "wire/Codec.h"
#include "wire/detail/Reader.h"
#include "wire/detail/RecordFields.h"
#include "wire/detail/RecordList.h"

namespace scmj::wire {
namespace {

struct Registry {
    std::mutex mutex;
    // Few entries, looked up rarely: a list keeps registration order for Names().
    std::vector<RecordHandler> handlers;
};

// The local static is built on the first call, which C++ makes thread-safe, so registration
// doesn't depend on the initialisation order of globals.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

template <typename T>
DecodedRecord DecodeAs(std::span<const uint8_t> bytes) {
    const std::optional<T> record = DecodeOptional<T>(bytes);
    // The optional itself is encoded, not the record inside it, so a nil input takes the same path
    // as a present record.
    return DecodedRecord{record ? record->ToString() : "null", Encode(record)};
}

template <typename T>
std::vector<uint8_t> Reencode(std::span<const uint8_t> bytes) {
    return Encode(DecodeOptional<T>(bytes));
}

// Works in two passes: a walk over the top-level keys, then a full decode. Keys of nested maps are
// stepped over by the walk and not compared here.
template <typename T>
bool Fits(std::span<const uint8_t> bytes) {
    try {
        detail::Cursor in(bytes, kDecodeLimits);
        const detail::Token head = in.Next();
        if constexpr (detail::EmptyRecord<T>) {
            if (head.kind != detail::TokenKind::Array) return false;
        } else {
            if (head.kind != detail::TokenKind::Map) return false;
            // Visit needs an instance to walk; the probe's values are ignored and only the key
            // names are collected.
            T probe{};
            std::vector<std::string_view> keys;
            detail::Fields<T>::Visit([&](std::string_view key, const auto&) { keys.push_back(key); }, probe);
            for (uint32_t entry = 0; entry < head.size; ++entry) {
                const detail::Token key = in.Next();
                if (key.kind != detail::TokenKind::Str) return false;
                if (std::find(keys.begin(), keys.end(), std::string_view(key.data, key.size)) == keys.end())
                    return false;
                // Moves past the entry's value so that the next token read is the following key.
                in.Skip();
            }
        }
        // Called only for its exception; the decoded value is dropped. Nil never gets this far,
        // because the head check above has already refused it.
        DecodeOptional<T>(bytes);
        return true;
    } catch (const detail::Mismatch&) {
        return false;
    } catch (const DecodeError&) {
        return false;
    }
}

struct PayloadRecords {
    std::string_view request;
    // The answer's record where the server answers under the request's code.
    std::string_view answer;
};

std::optional<PayloadRecords> PayloadRecordsOf(Message::Type type) {
    using Type = Message::Type;
    switch (type) {
        case Type::ERROR: return PayloadRecords{"Error", {}};
        case Type::PING_REQ: return PayloadRecords{"PingReq", {}};
        case Type::PING_RESP: return PayloadRecords{"PingResp", {}};
        case Type::JOIN_MATCH_REQ: return PayloadRecords{"JoinMatchReq", "JoinMatchResp"};
        case Type::LEAVE_MATCH_REQ: return PayloadRecords{"LeaveMatchReq", "LeaveMatchResp"};
        case Type::KEEP_MATCH_REQ: return PayloadRecords{"PlayReadyReq", {}};
        case Type::PLAY_READY_RESP: return PayloadRecords{"PlayReadyResp", {}};
        case Type::START_GAME_RESP:
        case Type::N_STATE_UPDATE: return PayloadRecords{"GameStateUpdate", {}};
        case Type::SUBMIT_OPTION_REQ: return PayloadRecords{"SubmitOptionReq", {}};
        case Type::SUBMIT_OPTION_RESP: return PayloadRecords{"SubmitOptionResp", {}};
        case Type::N_GAME_OVER: return PayloadRecords{"GameOver", {}};
        case Type::N_BANKRUPT: return PayloadRecords{"NBankrupt", {}};
        case Type::N_FUND_UPDATE: return PayloadRecords{"NFundUpdate", {}};
        case Type::N_MATCH_RESUME: return PayloadRecords{"NMatchResume", {}};
        case Type::N_MATCH_SUCCESS: return PayloadRecords{"NMatchSuccess", {}};
        case Type::N_MATCH_TIMEOUT: return PayloadRecords{"NMatchTimeout", {}};
        case Type::N_DEBUG_LOG: return PayloadRecords{"NDebugLog", {}};
        default: return std::nullopt;
    }
}

}  // namespace

void RecordRegistry::Register(RecordHandler handler) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (RecordHandler& present : registry.handlers) {
        if (present.name == handler.name) {
            // Overwriting in place keeps the entry's position, so the order given by Names()
            // doesn't change.
            present = std::move(handler);
            return;
        }
    }
    registry.handlers.push_back(std::move(handler));
}

const RecordHandler* RecordRegistry::Find(std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const RecordHandler& handler : registry.handlers)
        if (handler.name == name) return &handler;
    return nullptr;
}

std::vector<std::string> RecordRegistry::Names() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const RecordHandler& handler : registry.handlers) names.push_back(handler.name);
    return names;
}

std::optional<std::string_view> RecordRegistry::PayloadRecordName(const Message& message) {
    const std::optional<PayloadRecords> records = PayloadRecordsOf(message.msgType);
    if (!records) return std::nullopt;
    // With a single candidate, or no payload to examine, the name is settled without touching the
    // registry.
    if (records->answer.empty() || !message.Payload) return records->request;
    const auto fits = [&](std::string_view name) {
        const RecordHandler* handler = Find(name);
        return handler != nullptr && handler->fits(*message.Payload);
    };
    // A payload that fits both records or neither is reported as the request. That is also the
    // result when the handlers aren't registered, since fits is then false for both.
    if (fits(records->answer) && !fits(records->request)) return records->answer;
    return records->request;
}

// Running this again replaces entries of the same name instead of adding duplicates.
void RecordRegistry::RegisterBuiltinRecords() {
#define SCMJ_REGISTER(Type) \
    Register(RecordHandler{std::string(RecordName<Type>()), &DecodeAs<Type>, &Reencode<Type>, &Fits<Type>});
    SCMJ_WIRE_RECORDS(SCMJ_REGISTER)
#undef SCMJ_REGISTER
}

}  // namespace scmj::wire
