// `scmj dump`, run as the built executable: output lines, exit statuses and error lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandRun.h"
#include "WireSamples.h"
#include "wire/Codec.h"

namespace {

namespace fs = std::filesystem;

using scmj::testing::Outcome;

// Each test gets a fixture of its own from GoogleTest, and so a CommandRun of its own, pointed at
// the program that SCMJ_EXECUTABLE names.
class DumpCommand : public ::testing::Test {
protected:
    Outcome Scmj(const std::string& arguments, const std::string& input = "") { return _run.Run(arguments, input); }
    // Returns the path of the written file, so that a test can put it straight into the arguments.
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) { return _run.Write(name, bytes); }

private:
    scmj::testing::CommandRun _run{SCMJ_EXECUTABLE};
};

// The text is compared character for character with what --reencode prints, so its capital digits
// and single spaces matter as much as its values.
constexpr const char* kBlockHex = "88 A1 69 05 A1 64 23 A1 6C 01 A1 6F 01 A1 65 00 A1 73 01 A1 74 03 A1 6D C2";
constexpr const char* kBlockText =
    "MajBlock(筒3, index=5, lastOwner=East, owner=East, state=Hand, turn=3, mirror=False)\n";

TEST_F(DumpCommand, PrintsTheRecordFromHexOnStandardInputAndReencodes) {
    // The input ends in a newline that is no hexadecimal digit, so the reader has to accept white
    // space after the last pair as well as between pairs.
    const Outcome run = Scmj("dump --type MajBlock --hex --reencode", std::string(kBlockHex) + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // The readable line comes first and the re-encoded bytes second; equality with the input shows
    // that decoding lost no field and kept their order.
    EXPECT_EQ(run.out, kBlockText + std::string(kBlockHex) + "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(DumpCommand, ReadsRawBytesFromAFileOrFromDash) {
    const auto bytes = scmj::wire::Encode(scmj::PingReq{5});
    const fs::path file = Write("ping.bin", bytes);
    EXPECT_EQ(Scmj("dump --type PingReq " + file.string()).out, "PingReq(5)\n");
    // Without --hex the input is taken as raw bytes. The string is built from a pair of iterators
    // because a zero byte would end a C string early.
    EXPECT_EQ(Scmj("dump --type PingReq -", std::string(bytes.begin(), bytes.end())).out, "PingReq(5)\n");
}

TEST_F(DumpCommand, ARecordOfAnotherTypeIsDecodedWithAWarningThatNoKeyMatched) {
    const auto ping = scmj::wire::Encode(scmj::PingReq{5});
    const Outcome run = Scmj("dump --type MajGame -", std::string(ping.begin(), ping.end()));
    // A record in which no key matched is still a success for the exit status; only the error
    // stream tells it from a proper match.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("no key"), std::string::npos) << run.err;
    // A record of its own type decodes without a word.
    EXPECT_EQ(Scmj("dump --type PingReq -", std::string(ping.begin(), ping.end())).err, "");
}

TEST_F(DumpCommand, MessageModeDecodesThePayloadByItsTypeCode) {
    const auto frame = scmj::wire::EncodeFrame("9", scmj::Message::Type::N_STATE_UPDATE,
                                               scmj::wire::samples::MidGameUpdate());
    const Outcome run = Scmj("dump --message --reencode", std::string(frame.begin(), frame.end()));
    // The lines below are picked by position, so a failed run stops the test here instead of
    // adding misleading mismatches.
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string envelope, payload, hex;
    std::getline(lines, envelope);
    // This relies on the record's text holding no newline; a second line of text would be read as
    // the hexadecimal one.
    std::getline(lines, payload);
    std::getline(lines, hex);
    // The expected length is read back from the frame itself, so the sample can grow without a
    // number to correct here.
    EXPECT_EQ(envelope, "seq=9, msgType=N_STATE_UPDATE, Payload.Length=" +
                            std::to_string(scmj::wire::Decode<scmj::Message>(frame).Payload->size()));
    EXPECT_EQ(payload, scmj::wire::samples::MidGameUpdate().ToString());
    // Each byte takes two digits, with one space between neighbours: n bytes give 2n + (n - 1) =
    // 3n - 1 characters, so 4 bytes would give 11. getline has already removed the newline.
    EXPECT_EQ(hex.size(), frame.size() * 3 - 1);

    const Outcome error = Scmj("dump --message --hex", "83 A3 53 65 71 A1 31 A7 4D 73 67 54 79 70 65 01 A7 50 61 79 6C 6F 61 64 "
                                                   "C4 0C 82 A4 43 6F 64 65 05 A3 4D 73 67 C0");
    EXPECT_EQ(error.out, "seq=1, msgType=ERROR, Payload.Length=12\nError(code=5, msg=null)\n");
}

TEST_F(DumpCommand, MessageModeTellsAnAnswerFromItsRequestUnderTheSameTypeCode) {
    scmj::JoinMatchResp joined;
    joined.season = "s1";
    joined.seat = scmj::MajTablePosition::South;
    // The answer travels under the request's type code, so the code alone cannot name the record;
    // the payload has to decide between the two.
    const auto join = scmj::wire::EncodeFrame("3", scmj::Message::Type::JOIN_MATCH_REQ, joined);
    const Outcome joinRun = Scmj("dump --message", std::string(join.begin(), join.end()));
    EXPECT_EQ(joinRun.status, 0) << joinRun.err;
    EXPECT_EQ(joinRun.out, "seq=3, msgType=JOIN_MATCH_REQ, Payload.Length=17\nJoinMatchResp(season=s1, seat=South)\n");

    // The hardest case for telling them apart: an answer without fields is a payload of one byte,
    // with no key in it to go by, and must still be printed as the answer.
    const auto leave = scmj::wire::EncodeFrame("4", scmj::Message::Type::LEAVE_MATCH_REQ, scmj::LeaveMatchResp{});
    const Outcome leaveRun = Scmj("dump --message", std::string(leave.begin(), leave.end()));
    EXPECT_EQ(leaveRun.status, 0) << leaveRun.err;
    EXPECT_EQ(leaveRun.out, "seq=4, msgType=LEAVE_MATCH_REQ, Payload.Length=1\nLeaveMatchResp()\n");
}

TEST_F(DumpCommand, BadInputPrintsOneLineAndExitsWithOne) {
    // A null error means that only the form of the message is checked, not its wording: one line,
    // the program's prefix, and nothing on standard output.
    const struct {
        const char* arguments;
        std::string input;
        const char* error;
    } cases[] = {
        {"dump --type MajBlock --hex", "05", "scmj: cannot decode MajBlock: MajBlock: expected map, found integer 5\n"},
        {"dump --type PingReq --hex", "81 A4 54 69 6D 65 05 C0",
         "scmj: cannot decode PingReq: PingReq: expected exactly one MessagePack value, found 1 bytes after it\n"},
        {"dump --type PingReq --hex", "81 A4 54 69", nullptr},
        {"dump --type PingReq --hex", "8", "scmj: not hexadecimal text: odd number of digits\n"},
        {"dump --type PingReq --hex", "zz", nullptr},
        {"dump --type PingReq", "", "scmj: no input: expected one MessagePack value\n"},
        {"dump --type NoSuchRecord --hex", "C0", nullptr},
        {"dump --type PingReq /nonexistent/file", "", "scmj: cannot open /nonexistent/file: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments + std::string(" <<< ") + c.input);
        const Outcome run = Scmj(c.arguments, c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Needed before the next check: for an empty string size() - 1 wraps round to npos, which
        // is also what find returns, so silence would pass as one line.
        ASSERT_FALSE(run.err.empty());
        // The first newline must also be the last character, which rules out both a second line
        // and a missing line end.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(run.err.rfind("scmj: ", 0), 0u) << run.err;
        if (c.error) {
            EXPECT_EQ(run.err, c.error);
        }
    }
}

TEST_F(DumpCommand, UsageErrorsExitWithTwoAndHelpExplains) {
    // Status 2 is kept for a command line that cannot be understood, including --type together
    // with --message; input that cannot be read or decoded gives 1, as in the test above.
    for (const char* arguments : {"", "dump", "dump --bogus", "dump --type MajBlock --message", "nosuchcommand"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Scmj(arguments).status, 2);
    }
    const Outcome help = Scmj("dump --help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--type", "--message", "--hex", "--reencode", "FILE", "Exit status"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
}

}  // namespace
