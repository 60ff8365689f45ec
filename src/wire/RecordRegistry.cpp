#include "wire/RecordRegistry.h"

#include <mutex>

#include "wire/Codec.h"
#include "wire/detail/RecordList.h"

namespace scmj::wire {
namespace {

struct Registry {
    std::mutex mutex;
    // Few entries, looked up rarely: a list keeps registration order for Names().
    std::vector<RecordHandler> handlers;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

template <typename T>
DecodedRecord DecodeAs(std::span<const uint8_t> bytes) {
    const std::optional<T> record = DecodeOptional<T>(bytes);
    return DecodedRecord{record ? record->ToString() : "null", Encode(record)};
}

template <typename T>
std::vector<uint8_t> Reencode(std::span<const uint8_t> bytes) {
    return Encode(DecodeOptional<T>(bytes));
}

}  // namespace

void RecordRegistry::Register(RecordHandler handler) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (RecordHandler& present : registry.handlers) {
        if (present.name == handler.name) {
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

std::optional<std::string_view> RecordRegistry::PayloadRecordName(Message::Type type) {
    using Type = Message::Type;
    switch (type) {
        case Type::ERROR: return "Error";
        case Type::PING_REQ: return "PingReq";
        case Type::PING_RESP: return "PingResp";
        case Type::JOIN_MATCH_REQ: return "JoinMatchReq";
        case Type::LEAVE_MATCH_REQ: return "LeaveMatchReq";
        case Type::KEEP_MATCH_REQ: return "PlayReadyReq";
        case Type::PLAY_READY_RESP: return "PlayReadyResp";
        case Type::START_GAME_RESP:
        case Type::N_STATE_UPDATE: return "GameStateUpdate";
        case Type::SUBMIT_OPTION_REQ: return "SubmitOptionReq";
        case Type::SUBMIT_OPTION_RESP: return "SubmitOptionResp";
        case Type::N_GAME_OVER: return "GameOver";
        case Type::N_BANKRUPT: return "NBankrupt";
        case Type::N_FUND_UPDATE: return "NFundUpdate";
        case Type::N_MATCH_RESUME: return "NMatchResume";
        case Type::N_MATCH_SUCCESS: return "NMatchSuccess";
        case Type::N_MATCH_TIMEOUT: return "NMatchTimeout";
        case Type::N_DEBUG_LOG: return "NDebugLog";
        default: return std::nullopt;
    }
}

void RecordRegistry::RegisterBuiltinRecords() {
#define SCMJ_REGISTER(Type) \
    Register(RecordHandler{std::string(RecordName<Type>()), &DecodeAs<Type>, &Reencode<Type>});
    SCMJ_WIRE_RECORDS(SCMJ_REGISTER)
#undef SCMJ_REGISTER
}

}  // namespace scmj::wire
