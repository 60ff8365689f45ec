/*
 * Writes small replay files to a temporary folder, runs ReplayDump::Run on them and compares the
 * listing and the returned failure. The listing gathers in out, and a file that reads and decodes
 * throughout returns nullopt. Two kinds of trouble are told apart: damage to the record structure
 * ends the listing there, while a frame that does not decode takes up one line and the listing
 * goes on.
 */
#include "session/ReplayDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ReplayFileFixture.h"
#include "support/TempFolder.h"
#include "wire/Codec.h"

namespace scmj {
namespace {

using test::ReplayFileBuilder;

class ReplayDumpTest : public ::testing::Test {
protected:
    std::optional<std::string> Dump(const ReplayFileBuilder& file) {
        {
            // The block closes the file before Run opens it by path.
            std::ofstream written(path, std::ios::binary);
            written << file.Text();
        }
        return ReplayDump::Run(path.string(), out);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Must stay declared before path, whose initialiser uses it.
    testing::TempFolder folder;
    std::filesystem::path path = folder / "game.rep";
    std::ostringstream out;
};

TEST_F(ReplayDumpTest, EachRecordIsOneLineWithTimePosEnvelopeAndPayload) {
    PingReq ping;
    ping.time = 5;
    Error error;
    error.code = 12;
    error.msg = "no";
    Message noPayload;
    noPayload.seq = "3";
    noPayload.msgType = Message::Type::N_STATE_UPDATE;
    ReplayFileBuilder file;
    // The last record has payload bytes but no payload type to show them as. It gets a line with
    // their size and does not count as a failure.
    file.Record(2, 1000, wire::EncodeFrame("1", Message::Type::PING_REQ, ping))
        .Record(1, 1001, wire::EncodeFrame("1", Message::Type::ERROR, error))
        .Record(1, 1002, wire::Encode(noPayload))
        .Record(1, 1003, wire::EncodeFrame("", Message::Type::N_ACTION_EVENT, ping));

    EXPECT_EQ(Dump(file), std::nullopt);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "time=1000 pos=2 seq=1, msgType=PING_REQ, Payload.Length=7 | PingReq(5)",
                           "time=1001 pos=1 seq=1, msgType=ERROR, Payload.Length=" +
                               std::to_string(wire::Encode(error).size()) + " | " + error.ToString(),
                           "time=1002 pos=1 seq=3, msgType=N_STATE_UPDATE, Payload.Length=null | null",
                           "time=1003 pos=1 seq=, msgType=N_ACTION_EVENT, Payload.Length=7 | "
                           "no payload record for type N_ACTION_EVENT: 7 bytes",
                       }));
}

TEST_F(ReplayDumpTest, ADamagedFileIsListedUpToTheDamageAndEndsWithTheReadersFailure) {
    PingReq ping;
    const auto frame = wire::EncodeFrame("1", Message::Type::PING_REQ, ping);
    ReplayFileBuilder file;
    file.Record(1, 7, frame).Raw({0x20, 0, 0, 0, 1, 2});
    const auto failure = Dump(file);
    ASSERT_TRUE(failure.has_value());
    // 512 bytes of header, 16 of length, time and pos, the frame itself, then the 6 bytes of the
    // cut record: 4 of length and 2 of the 8 that time needs.
    EXPECT_EQ(*failure, "PlaybackReader read failed time currentByte=" + std::to_string(512 + 16 + frame.size() + 6));
    EXPECT_EQ(Lines().size(), 1u);

    ReplayFileBuilder shortHeader;
    shortHeader.bytes.resize(100);
    // out keeps growing over calls of Dump, so the first listing is cleared before the second.
    out.str("");
    EXPECT_EQ(Dump(shortHeader), std::optional<std::string>("PlaybackReader _ReadHeader failed"));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ReplayDumpTest, AFrameThatDoesNotDecodeIsShownWithItsErrorAndFailsTheDump) {
    ReplayFileBuilder file;
    file.Record(1, 7, {0xC3}).Record(1, 8, wire::EncodeFrame("2", Message::Type::PING_RESP, PingResp{}));
    const auto failure = Dump(file);
    EXPECT_EQ(failure, std::optional<std::string>("1 record(s) did not decode"));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind limited to position 0 is a starts-with test; the decoder's own wording after the
    // prefix is left open.
    EXPECT_EQ(lines[0].rfind("time=7 pos=1 cannot decode Message: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "time=8 pos=1 seq=2, msgType=PING_RESP, Payload.Length=7 | PingResp(0)");
}

}  // namespace
}  // namespace scmj
