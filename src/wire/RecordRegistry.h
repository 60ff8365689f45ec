#pragma once
// Record types by name, for tools that learn the type at run time (the dump command, replay
// dumps): decode bytes as the named record, print its text form, encode it again.
// MPLoader::Initialize fills it with every wire record; lookups before that find nothing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/Envelopes.h"

namespace scmj::wire {

// One decoded value: its text form ("null" for nil) and its bytes encoded again.
struct DecodedRecord {
    std::string text;
    std::vector<uint8_t> reencoded;
};

struct RecordHandler {
    std::string name;
    // Decodes exactly one value as the record; throws DecodeError for anything else.
    DecodedRecord (*decode)(std::span<const uint8_t> bytes);
    // As decode, without the text form: the bytes of the decoded record encoded again.
    std::vector<uint8_t> (*reencode)(std::span<const uint8_t> bytes);
};

class RecordRegistry {
public:
    // Adds a handler, replacing one of the same name.
    static void Register(RecordHandler handler);
    static const RecordHandler* Find(std::string_view name);
    // Registered names in registration order.
    static std::vector<std::string> Names();

    // The payload record a socket type code carries ("Error" for ERROR), if it has one.
    static std::optional<std::string_view> PayloadRecordName(Message::Type type);

    // Every wire record; called by MPLoader::Initialize.
    static void RegisterBuiltinRecords();
};

}  // namespace scmj::wire
