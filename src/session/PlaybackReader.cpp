/*
 * Walks a recorded stream strictly forward: opening consumes the header, then each read takes one
 * record's length, time, position tag and payload. All bytes pass through ReadSome, which keeps
 * the running count, and failures end in Fail, which stores the line that callers can ask for
 * later. Payloads share one buffer allocated up front, so a caller that wants to keep one has to
 * copy it.
 */
#include "session/PlaybackReader.h"

#include <fstream>

#include "engine/Log.h"

namespace scmj {
namespace {

// Builds the value from its highest byte down, so the host's byte order does not matter: the bytes
// 10 02 00 00 (hex) give 0x0210, or 528.
template <typename Integer>
Integer LittleEndian(const uint8_t* data) {
    Integer value = 0;
    for (std::size_t i = sizeof(Integer); i-- > 0;) value = static_cast<Integer>((value << 8) | data[i]);
    return value;
}

}  // namespace

PlaybackReader::PlaybackReader() : bytes(MaxPayload) {}

bool PlaybackReader::Open(const std::string& path) {
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!file->is_open()) {
        // Drops any earlier stream, so a later Next fails instead of reading on in the previous
        // file.
        stream.reset();
        currentByte = 0;
        return Fail("PlaybackReader _ReadHeader failed");
    }
    return Open(std::move(file));
}

bool PlaybackReader::Open(std::unique_ptr<std::istream> opened) {
    stream = std::move(opened);
    currentByte = 0;
    _endedCleanly = false;
    _failure.clear();
    return ReadHeader();
}

void PlaybackReader::Close() { stream.reset(); }

bool PlaybackReader::ReadHeader() {
    uint8_t header[HeaderSize];
    if (ReadSome(header, HeaderSize) != HeaderSize) return Fail("PlaybackReader _ReadHeader failed");
    return true;
}

// Returns how many bytes arrived: fewer than asked at the end of the file, 0 without a stream.
// Callers compare the result with what they asked for.
std::size_t PlaybackReader::ReadSome(uint8_t* into, std::size_t count) {
    if (!stream || count == 0) return 0;
    stream->read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(stream->gcount());
    currentByte += static_cast<int64_t>(got);
    return got;
}

bool PlaybackReader::Fail(std::string line, bool cleanEnd) {
    _endedCleanly = cleanEnd;
    _failure = std::move(line);
    if (cleanEnd)
        engine::Log::Trace("{}", _failure);
    else
        engine::Log::Warning("{}", _failure);
    return false;
}

bool PlaybackReader::Next(std::span<const uint8_t>& payload, uint32_t& length, uint64_t& time, uint32_t& pos) {
    payload = {};
    length = 0;
    time = 0;
    pos = 0;

    uint8_t field[8];
    const std::size_t lengthRead = ReadSome(field, 4);
    if (lengthRead != 4) {
        // Nothing at all where a record would start is the normal end; a few bytes is a cut file.
        return Fail("PlaybackReader read to end length currentByte=" + std::to_string(currentByte), lengthRead == 0);
    }
    const uint32_t recordLength = LittleEndian<uint32_t>(field);

    if (ReadSome(field, 8) != 8)
        return Fail("PlaybackReader read failed time currentByte=" + std::to_string(currentByte));
    const uint64_t recordTime = LittleEndian<uint64_t>(field);

    if (ReadSome(field, 4) != 4)
        return Fail("PlaybackReader read failed pos currentByte=" + std::to_string(currentByte));
    const uint32_t recordPos = LittleEndian<uint32_t>(field);

    std::size_t bytesRead = 0;
    // The length includes the 12 bytes of time and pos, so 12 means an empty payload and 20012 is
    // the largest accepted. Testing the lower bound first keeps the unsigned subtraction from
    // wrapping; the upper bound keeps the read inside the buffer.
    const bool lengthValid = recordLength >= RecordFieldsSize && recordLength - RecordFieldsSize <= MaxPayload;
    const std::size_t payloadSize = lengthValid ? recordLength - RecordFieldsSize : 0;
    if (lengthValid) bytesRead = ReadSome(bytes.data(), payloadSize);
    if (!lengthValid || bytesRead != payloadSize) {
        return Fail("PlaybackReader read failed bytes currentByte=" + std::to_string(currentByte) +
                    " bytesRead=" + std::to_string(bytesRead) + " length=" + std::to_string(recordLength));
    }

    payload = std::span<const uint8_t>(bytes.data(), payloadSize);
    length = recordLength;
    time = recordTime;
    pos = recordPos;
    return true;
}

// False means the records ran out or a read failed, which EndedCleanly tells apart. A matching
// record is consumed even when the callback is empty.
bool PlaybackReader::NextOfPos(uint32_t acceptedPos, const RecordCallback& callback) {
    std::span<const uint8_t> payload;
    uint32_t length = 0;
    uint64_t time = 0;
    uint32_t pos = 0;
    while (Next(payload, length, time, pos)) {
        if (pos != acceptedPos) continue;
        if (callback) callback(payload, length, time);
        return true;
    }
    return false;
}

}  // namespace scmj
