#pragma once
// Records one seat's socket frames of one game in the replay format: a 512-byte text header
// naming the game and seat (never the seed: it is the whole deal), then records of length, time, position tag and one Message.
// Tag 1 marks frames sent to the player, 2 frames it sent. Used from the game's strand only.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace scmj::server {

class ReplayWriter {
public:
    static constexpr uint32_t SentToPlayer = 1;
    static constexpr uint32_t SentByPlayer = 2;
    static constexpr std::size_t HeaderSize = 512;
    // The reader's buffer holds no larger payload; such frames are left out of the file.
    static constexpr std::size_t MaxPayload = 20000;

    // Creates "<game>-<seat>.replay" in `directory`, both readable by the owner only; throws if
    // the file cannot be created.
    ReplayWriter(const std::filesystem::path& directory, const std::string& gameId, const std::string& seat, int64_t startedAt);

    void Record(uint32_t pos, std::span<const uint8_t> message);
    void Close();
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
    std::ofstream _file;
};

}  // namespace scmj::server
