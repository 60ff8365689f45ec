// `scmj replay dump`, run as the built executable: the listing and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandRun.h"
#include "wire/Codec.h"

namespace {

namespace fs = std::filesystem;

// Builds one record as the dump reads it: a 4-byte length, an 8-byte time, a 4-byte position, then
// the frame. The length counts the time, the position and the frame but not itself, so a 20-byte
// frame gives a length of 32 in a record of 36 bytes.
std::vector<uint8_t> ReplayRecord(uint32_t pos, uint64_t time, const std::vector<uint8_t>& frame) {
    std::vector<uint8_t> bytes;
    // Writes the lowest byte first, whatever the byte order of the machine: 100 in 4 bytes becomes
    // 100, 0, 0, 0.
    const auto put = [&bytes](uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(12 + frame.size(), 4);
    put(time, 8);
    put(pos, 4);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

using scmj::testing::Outcome;

class ReplayCommand : public ::testing::Test {
protected:
    // Writes the bytes to game.rep through the fixture's own run and dumps that file, so a test
    // only has to build the contents.
    Outcome DumpOf(const std::vector<uint8_t>& file) {
        return _run.Run("replay dump " + _run.Write("game.rep", file).string());
    }

private:
    scmj::testing::CommandRun _run{SCMJ_EXECUTABLE};
};

TEST_F(ReplayCommand, ListsEveryRecordOnItsOwnLineAndSucceeds) {
    scmj::PingReq ping;
    ping.time = 5;
    // Records start after a 512-byte header; zeros are enough for it here.
    std::vector<uint8_t> file(512, 0);
    for (const uint64_t time : {100, 200}) {
        const auto record = ReplayRecord(1, time, scmj::wire::EncodeFrame("1", scmj::Message::Type::PING_REQ, ping));
        file.insert(file.end(), record.begin(), record.end());
    }
    const Outcome outcome = DumpOf(file);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "time=100 pos=1 seq=1, msgType=PING_REQ, Payload.Length=7 | PingReq(5)\n"
              "time=200 pos=1 seq=1, msgType=PING_REQ, Payload.Length=7 | PingReq(5)\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(ReplayCommand, ADamagedFileEndsWithTheReadersFailureLineAndStatusOne) {
    std::vector<uint8_t> file(512, 0);
    // The frame is whole when encoded, so its length field stays right and only the end of the
    // file contradicts it.
    const auto record =
        ReplayRecord(1, 100, scmj::wire::EncodeFrame("1", scmj::Message::Type::PING_REQ, scmj::PingReq{}));
    file.insert(file.end(), record.begin(), record.end() - 3);  // cut inside the payload
    const Outcome outcome = DumpOf(file);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // The two sizes count differently: bytesRead is what was left of the frame after the 16 bytes
    // of length, time and position, while length is the declared value. For a 20-byte frame cut by
    // 3 they are 17 and 32.
    EXPECT_EQ(outcome.err, "scmj: PlaybackReader read failed bytes currentByte=" + std::to_string(file.size()) +
                               " bytesRead=" + std::to_string(record.size() - 16 - 3) +
                               " length=" + std::to_string(record.size() - 4) + "\n");
}

TEST(ReplayCommandInput, AFileThatCannotBeAReplayIsNamedWithTheReason) {
    scmj::testing::CommandRun run{SCMJ_EXECUTABLE};
    const fs::path empty = run.Write("empty.rep", std::string());
    const fs::path shortFile = run.Write("short.rep", std::vector<uint8_t>(100, 0));
    struct Case {
        std::string path;
        const char* reason;
    };
    // One case for each way the path itself rules out a replay, from nothing there to a file of
    // 100 bytes, too short for the header.
    const Case cases[] = {{(empty.parent_path() / "missing.rep").string(), "no such file"},
                          {empty.parent_path().string(), "is a folder"},
                          {empty.string(), "is empty"},
                          {shortFile.string(), "less than a replay file's 512-byte header"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = run.Run("replay dump " + c.path);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    }
}

}  // namespace
