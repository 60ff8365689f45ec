#pragma once
// Reads a replay file: a 512-byte header, then records of length (u32), time (u64), position tag
// (u32) and one socket frame, every integer little-endian. Owned by whoever plays the file back.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace scmj {

class PlaybackReader {
public:
    static constexpr std::size_t HeaderSize = 512;
    static constexpr uint32_t RecordFieldsSize = 12;  // time and pos, counted in `length`
    static constexpr std::size_t MaxPayload = 20000;

    // The payload handed out stays valid only until the next read.
    using RecordCallback = std::function<void(std::span<const uint8_t> payload, uint32_t length, uint64_t time)>;

    PlaybackReader();

    // Opens the file, resets the byte count and reads the header; false when the header is short.
    bool Open(const std::string& path);
    bool Open(std::unique_ptr<std::istream> stream);
    void Close();

    // Reads the next record. On any failure every output is cleared and the reason logged.
    bool Next(std::span<const uint8_t>& payload, uint32_t& length, uint64_t& time, uint32_t& pos);
    // Skips records of other positions; hands the first one tagged `acceptedPos` to `callback`.
    bool NextOfPos(uint32_t acceptedPos, const RecordCallback& callback);

    // True after a failed read when the file simply ended where a record would start.
    bool EndedCleanly() const { return _endedCleanly; }
    // The line logged for the last failure, empty when nothing failed.
    const std::string& Failure() const { return _failure; }

    std::vector<uint8_t> bytes;
    std::unique_ptr<std::istream> stream;
    // Bytes consumed so far, header included; only reported in the log lines.
    int64_t currentByte = 0;

private:
    bool ReadHeader();
    std::size_t ReadSome(uint8_t* into, std::size_t count);
    bool Fail(std::string line, bool cleanEnd = false);

    bool _endedCleanly = false;
    std::string _failure;
};

}  // namespace scmj
