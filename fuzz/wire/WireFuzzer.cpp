// Arbitrary bytes as a socket frame, then as every record type. A decode may fail only with
// DecodeError; a record that decodes must encode to bytes that decode to the same record again.
#include <cstdlib>
#include <cstdio>

#include "wire/Codec.h"
#include "wire/MPLoader.h"
#include "wire/RecordRegistry.h"

using namespace scmj;

namespace {

// Decodes as `handler`; on success checks that the re-encoding is a fixed point, of the bytes and,
// when `withText`, of the text form too.
void DecodeStable(const wire::RecordHandler& handler, std::span<const uint8_t> bytes, bool withText) {
    std::vector<uint8_t> first;
    std::string text;
    try {
        if (withText) {
            wire::DecodedRecord decoded = handler.decode(bytes);
            first = std::move(decoded.reencoded);
            text = std::move(decoded.text);
        } else {
            first = handler.reencode(bytes);
        }
    } catch (const wire::DecodeError&) {
        return;
    }
    if (first.size() > wire::kMaxFrameBytes) return;
    const wire::DecodedRecord second = handler.decode(first);
    if (second.reencoded != first || (withText && second.text != text)) {
        std::fprintf(stderr, "%s does not survive re-encoding:\n  %s\n  %s\n", handler.name.c_str(), text.c_str(),
                     second.text.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MPLoader::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        const wire::UnwrappedFrame frame = wire::UnwrapFrame(bytes);
        if (frame.message.Payload) {
            if (auto name = wire::RecordRegistry::PayloadRecordName(frame.message)) {
                DecodeStable(*wire::RecordRegistry::Find(*name), *frame.message.Payload, true);
            }
        }
    } catch (const wire::DecodeError&) {
    }
    // Every record type; the text forms of one of them, picked by the input's length.
    static const std::vector<std::string> names = wire::RecordRegistry::Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        DecodeStable(*wire::RecordRegistry::Find(names[i]), bytes, i == size % names.size());
    }
    return 0;
}
