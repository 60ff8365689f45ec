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
    // Whether the bytes are a value of this record that decodes and has no key the record lacks
    // (for a record without fields: an array).
    bool (*fits)(std::span<const uint8_t> bytes);
};

class RecordRegistry {
public:
    // Adds a handler, replacing one of the same name.
    static void Register(RecordHandler handler);
    static const RecordHandler* Find(std::string_view name);
    // Registered names in registration order.
    static std::vector<std::string> Names();

    // The payload record of a socket frame ("Error" for ERROR), if its type code has one. The
    // server answers JOIN_MATCH_REQ and LEAVE_MATCH_REQ under the request's own code, so for those
    // the payload tells: the answer's record when the payload fits it and not the request's.
    static std::optional<std::string_view> PayloadRecordName(const Message& message);

    // Every wire record; called by MPLoader::Initialize.
    static void RegisterBuiltinRecords();
};

}  // namespace scmj::wire
