/*
 * Turns a replay file into text, one line per record. Run pulls records from a PlaybackReader,
 * FrameText decodes the envelope and then the payload it carries, and Decoded looks up the decoder
 * by record name. A frame that does not decode is printed with its error and counted, so one bad
 * frame does not stop the dump.
 */
#include "session/ReplayDump.h"

#include <fmt/format.h>

#include <ostream>

#include "session/PlaybackReader.h"
#include "wire/Codec.h"
#include "wire/MPLoader.h"
#include "wire/RecordRegistry.h"

namespace scmj {
namespace {

// Only ever sets ok to false, so the caller has to start it as true for each frame.
std::string Decoded(const std::string& name, std::span<const uint8_t> bytes, bool& ok) {
    const wire::RecordHandler* handler = wire::RecordRegistry::Find(name);
    if (handler == nullptr) {
        ok = false;
        return fmt::format("unknown record type \"{}\"", name);
    }
    try {
        return handler->decode(bytes).text;
    } catch (const wire::DecodeError& error) {
        ok = false;
        return fmt::format("cannot decode {}: {}", name, error.what());
    }
}

// "<envelope> | <payload>", the two lines of `scmj dump --message` joined.
std::string FrameText(std::span<const uint8_t> frame, bool& ok) {
    const std::string envelope = Decoded("Message", frame, ok);
    if (!ok) return envelope;
    // The first decode gave only text; this one gives the fields needed to find the payload and
    // its type.
    const auto message = wire::DecodeOptional<Message>(frame);
    if (!message || !message->Payload) return envelope + " | null";
    const auto payloadType = wire::RecordRegistry::PayloadRecordName(*message);
    // A type without a payload record is described by its size, and ok stays true, so it does not
    // count as undecoded.
    if (!payloadType) {
        return fmt::format("{} | no payload record for type {}: {} bytes", envelope, ToString(message->msgType),
                           message->Payload->size());
    }
    return envelope + " | " + Decoded(std::string(*payloadType), *message->Payload, ok);
}

}  // namespace

std::optional<std::string> ReplayDump::Run(const std::string& path, std::ostream& out) {
    MPLoader::Initialize();
    PlaybackReader reader;
    if (!reader.Open(path)) return reader.Failure();
    int undecoded = 0;
    std::span<const uint8_t> payload;
    uint32_t length = 0;
    uint64_t time = 0;
    uint32_t pos = 0;
    while (reader.Next(payload, length, time, pos)) {
        bool ok = true;
        const std::string text = FrameText(payload, ok);
        out << "time=" << time << " pos=" << pos << ' ' << text << '\n';
        if (!ok) ++undecoded;
    }
    out.flush();
    // The loop ends the same way for a finished and a damaged file; damage is reported ahead of
    // the undecoded count.
    if (!reader.EndedCleanly()) return reader.Failure();
    if (undecoded > 0) return fmt::format("{} record(s) did not decode", undecoded);
    return std::nullopt;
}

}  // namespace scmj
