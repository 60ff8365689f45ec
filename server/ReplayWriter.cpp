/*
 * Writes a replay file through one output stream: the constructor creates the file and its
 * fixed-size header, and Record appends one framed message per call until Close. Integers go out
 * low byte first, whatever the machine's own byte order.
 */
#include "ReplayWriter.h"

#include <array>
#include <stdexcept>

#include "Secrets.h"
#include "ServerLog.h"
#include "detail/PrivateFiles.h"

namespace scmj::server {

namespace {

template <typename T>
void PutLittleEndian(std::ofstream& out, T value) {
    std::array<char, sizeof(T)> bytes;
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out.write(bytes.data(), bytes.size());
}

}  // namespace

ReplayWriter::ReplayWriter(const std::filesystem::path& directory, const std::string& gameId, const std::string& seat,
                           int64_t startedAt)
    : _path(directory / (gameId + "-" + seat + ".replay")) {
    detail::CreatePrivateDirectories(directory);
    // Made before the stream opens it: a file created by the stream itself would get the process's
    // default permissions.
    detail::CreatePrivateFile(_path);
    _file.open(_path, std::ios::binary | std::ios::trunc);
    if (!_file) throw std::runtime_error("cannot create replay file " + _path.string());
    std::string header = "scmj replay 1\ngame=" + gameId + "\nseat=" + seat + "\nstarted=" + std::to_string(startedAt) + "\n";
    // Zero bytes fill the rest, so the first record starts at a fixed offset.
    header.resize(HeaderSize, '\0');
    _file.write(header.data(), header.size());
}

void ReplayWriter::Record(uint32_t pos, std::span<const uint8_t> message) {
    if (!_file.is_open()) return;
    if (message.size() > MaxPayload) {
        Logger().warn("replay {}: a frame of {} bytes is too large to record", _path.filename().string(), message.size());
        return;
    }
    // The length counts what follows it, 8 bytes of time, 4 of tag and the payload: a 100-byte
    // message is written as 112.
    PutLittleEndian<uint32_t>(_file, static_cast<uint32_t>(12 + message.size()));
    PutLittleEndian<uint64_t>(_file, static_cast<uint64_t>(NowMillis()));
    PutLittleEndian<uint32_t>(_file, pos);
    _file.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
}

void ReplayWriter::Close() {
    if (_file.is_open()) _file.close();
}

}  // namespace scmj::server
