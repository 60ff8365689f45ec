/*
 * Feeds PlaybackReader small replay files and checks what comes out, what is logged and how the
 * reading ends. Each test opens a reader on a stream or a path, then pulls records one at a time
 * through Next or filtered by position through NextOfPos. A file is a 512-byte header followed by
 * records of length, time, pos and payload, where length counts the 12 bytes of time and pos but
 * not itself. A clean end and a damaged record both stop the reading, and EndedCleanly tells them
 * apart.
 */
#include "session/PlaybackReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReplayFileFixture.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

namespace scmj {
namespace {

using test::ReplayFileBuilder;

// lines is declared before capture, so it is built first and destroyed last and the callback does
// not meet a dead vector. The callback holds this, so the object must stay where it was made.
struct CapturedLog {
    std::vector<std::string> lines;
    engine::Log::Capture capture{[this](spdlog::level::level_enum, const std::string& line) { lines.push_back(line); }};
};

std::unique_ptr<std::istream> StreamOf(const ReplayFileBuilder& file) {
    return std::make_unique<std::istringstream>(file.Text());
}

// The numbers start at 99 so that an output left untouched on failure is told apart from one that
// was set to 0.
struct Read {
    bool ok = false;
    std::vector<uint8_t> payload;
    uint32_t length = 99;
    uint64_t time = 99;
    uint32_t pos = 99;
};

Read ReadNext(PlaybackReader& reader) {
    Read read;
    std::span<const uint8_t> payload;
    read.ok = reader.Next(payload, read.length, read.time, read.pos);
    // The span only views bytes held elsewhere, so they are copied to outlive the next read.
    read.payload.assign(payload.begin(), payload.end());
    return read;
}

TEST(PlaybackReaderTest, AFileOfOnlyTheHeaderOpensAndEndsCleanlyWithoutRecords) {
    CapturedLog log;
    PlaybackReader reader;
    ASSERT_TRUE(reader.Open(StreamOf(ReplayFileBuilder{})));
    int delivered = 0;
    EXPECT_FALSE(reader.NextOfPos(1, [&](auto, auto, auto) { ++delivered; }));
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(reader.EndedCleanly());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "PlaybackReader read to end length currentByte=512");
}

TEST(PlaybackReaderTest, AHeaderShorterThan512BytesFailsTheOpen) {
    CapturedLog log;
    PlaybackReader reader;
    ReplayFileBuilder file;
    file.bytes.resize(511);
    EXPECT_FALSE(reader.Open(StreamOf(file)));
    EXPECT_EQ(log.lines.back(), "PlaybackReader _ReadHeader failed");
    // A path that cannot be opened is reported in the same words as a short header.
    EXPECT_FALSE(reader.Open("/nonexistent/replay.rep"));
    EXPECT_EQ(reader.Failure(), "PlaybackReader _ReadHeader failed");
}

TEST(PlaybackReaderTest, FieldsAreReadLittleEndian) {
    PlaybackReader reader;
    ReplayFileBuilder file;
    file.Raw({0x10, 0x00, 0x00, 0x00,                          // length 16: a 4-byte payload
              0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // time
              0x01, 0x02, 0x00, 0x00,                          // pos 0x0201
              0xDE, 0xAD, 0xBE, 0xEF});
    ASSERT_TRUE(reader.Open(StreamOf(file)));
    const Read read = ReadNext(reader);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.length, 16u);
    EXPECT_EQ(read.time, 0x0102030405060708ull);
    EXPECT_EQ(read.pos, 0x0201u);
    EXPECT_EQ(read.payload, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST(PlaybackReaderTest, NextOfPosSkipsOtherPositionsAndHandsOnTheAcceptedRecords) {
    PlaybackReader reader;
    ReplayFileBuilder file;
    // For position 1 the first call passes over the record of time 10 and delivers time 20, the
    // second delivers time 30, and the third passes over time 40 and meets the end.
    file.Record(2, 10, {0xA1}).Record(1, 20, {0xB1, 0xB2}).Record(1, 30, {}).Record(2, 40, {0xC1});
    ASSERT_TRUE(reader.Open(StreamOf(file)));

    std::vector<std::tuple<std::vector<uint8_t>, uint32_t, uint64_t>> delivered;
    const auto keep = [&](std::span<const uint8_t> payload, uint32_t length, uint64_t time) {
        delivered.emplace_back(std::vector<uint8_t>(payload.begin(), payload.end()), length, time);
    };
    EXPECT_TRUE(reader.NextOfPos(1, keep));
    EXPECT_TRUE(reader.NextOfPos(1, keep));
    EXPECT_FALSE(reader.NextOfPos(1, keep));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], std::make_tuple(std::vector<uint8_t>{0xB1, 0xB2}, 14u, uint64_t{20}));
    // A length of 12 is a record with an empty payload.
    EXPECT_EQ(delivered[1], std::make_tuple(std::vector<uint8_t>{}, 12u, uint64_t{30}));
    EXPECT_TRUE(reader.EndedCleanly());
}

TEST(PlaybackReaderTest, APayloadOfExactly20000BytesIsAccepted) {
    PlaybackReader reader;
    ReplayFileBuilder file;
    // The largest payload taken: 20000 + 12 gives the length 20012. One byte more, length 20013,
    // is among the damaged cases below.
    file.Record(1, 1, std::vector<uint8_t>(20000, 0x5A));
    ASSERT_TRUE(reader.Open(StreamOf(file)));
    const Read read = ReadNext(reader);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.payload.size(), 20000u);
    EXPECT_EQ(read.length, 20012u);
}

// tail is what follows one good record; line is the exact text expected both from Failure and as
// the last log line.
struct DamagedCase {
    const char* name;
    std::vector<uint8_t> tail;
    std::string line;
};

TEST(PlaybackReaderTest, ADamagedRecordLogsWhereItFailedAndClearsEveryOutput) {
    const auto le32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    const auto concat = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const std::vector<uint8_t> time8(8, 0x01);
    // currentByte counts the bytes consumed, with a cut field counted as far as it goes. Cut
    // inside time: 529 + 4 + 3 = 536. Cut inside payload: 529 + 16 + 2 = 547. A length below 12 or
    // above 20012 is refused before its payload is read, so the count stays at 529 + 16 = 545
    // although payload bytes follow.
    const std::vector<DamagedCase> cases = {
        {"cut inside length", {0x10, 0x00}, "PlaybackReader read to end length currentByte=531"},
        {"cut inside time", concat({le32(16), {1, 2, 3}}), "PlaybackReader read failed time currentByte=536"},
        {"cut inside pos", concat({le32(16), time8, {1}}), "PlaybackReader read failed pos currentByte=542"},
        {"cut inside payload", concat({le32(16), time8, le32(1), {7, 7}}),
         "PlaybackReader read failed bytes currentByte=547 bytesRead=2 length=16"},
        {"length below 12", concat({le32(11), time8, le32(1), {7, 7}}),
         "PlaybackReader read failed bytes currentByte=545 bytesRead=0 length=11"},
        {"payload over 20000", concat({le32(20013), time8, le32(1), std::vector<uint8_t>(20001, 7)}),
         "PlaybackReader read failed bytes currentByte=545 bytesRead=0 length=20013"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        PlaybackReader reader;
        ReplayFileBuilder file;
        // One good 17-byte record first: the counts run on from byte 529.
        file.Record(1, 5, {0x90}).Raw(c.tail);
        ASSERT_TRUE(reader.Open(StreamOf(file)));
        ASSERT_TRUE(ReadNext(reader).ok);
        const std::string& expected = c.line;
        const Read read = ReadNext(reader);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.payload.empty());
        EXPECT_EQ(read.length, 0u);
        EXPECT_EQ(read.time, 0u);
        EXPECT_EQ(read.pos, 0u);
        EXPECT_FALSE(reader.EndedCleanly());
        EXPECT_EQ(reader.Failure(), expected);
        EXPECT_EQ(log.lines.back(), expected);
    }
}

TEST(PlaybackReaderTest, OpensAFileByPath) {
    const testing::TempFolder folder;
    const auto path = folder / "game.rep";
    {
        ReplayFileBuilder file;
        file.Record(1, 77, {0x01, 0x02});
        // Lives inside the block so that it is closed, and its bytes written out, before the
        // reader opens the path.
        std::ofstream out(path, std::ios::binary);
        out << file.Text();
    }
    PlaybackReader reader;
    ASSERT_TRUE(reader.Open(path.string()));
    const Read read = ReadNext(reader);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.time, 77u);
    reader.Close();
}

}  // namespace
}  // namespace scmj
