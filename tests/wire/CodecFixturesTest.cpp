// Byte-exact encodings of the documented fixtures, in both directions.
#include <gtest/gtest.h>

#include "WireTestHelpers.h"
#include "wire/Codec.h"

namespace scmj::wire {
namespace {

using test::Bytes;
using test::Hex;

MajBlock DotsThreeInEastHand() {
    MajBlock block;
    block.index = 5;
    block.id = 0x23;
    block.lastOwner = MajTablePosition::East;
    block.owner = MajTablePosition::East;
    block.lastState = MajState::Init;
    block.state = MajState::Hand;
    block.turn = 3;
    block.mirror = false;
    return block;
}

constexpr const char* kBlockBytes = "88 A1 69 05 A1 64 23 A1 6C 01 A1 6F 01 A1 65 00 A1 73 01 A1 74 03 A1 6D C2";

TEST(CodecFixtures, MajBlockEncodesAsItsTwentyFiveBytes) {
    EXPECT_EQ(Hex(Encode(DotsThreeInEastHand())), kBlockBytes);
    const MajBlock decoded = Decode<MajBlock>(Bytes(kBlockBytes));
    EXPECT_EQ(decoded, DotsThreeInEastHand());
    EXPECT_EQ(decoded.lastState, MajState::Init);
}

TEST(CodecFixtures, PingRequestFrameMatchesItsBytes) {
    const char* frame =
        "83 A3 53 65 71 A1 31 A7 4D 73 67 54 79 70 65 0A A7 50 61 79 6C 6F 61 64 C4 07 81 A4 54 69 6D 65 05";
    EXPECT_EQ(Hex(EncodeFrame("1", Message::Type::PING_REQ, PingReq{5})), frame);

    const UnwrappedFrame unwrapped = UnwrapFrame(Bytes(frame));
    EXPECT_EQ(unwrapped.message.seq, "1");
    EXPECT_EQ(unwrapped.message.msgType, Message::Type::PING_REQ);
    EXPECT_FALSE(unwrapped.error);
    EXPECT_EQ(DecodePayload<PingReq>(unwrapped.message), PingReq{5});
    EXPECT_EQ(unwrapped.message.ToString(), "seq=1, msgType=PING_REQ, Payload.Length=7");
}

TEST(CodecFixtures, SubmitOptionRespWithAbsentMessageMatchesItsBytes) {
    SubmitOptionResp resp;
    resp.turn = 12;
    resp.success = true;
    EXPECT_EQ(Hex(Encode(resp)), "83 A1 74 0C A1 73 C3 A1 65 C0");
    EXPECT_EQ(Decode<SubmitOptionResp>(Bytes("83 A1 74 0C A1 73 C3 A1 65 C0")), resp);
}

TEST(CodecFixtures, FieldlessRecordIsAnEmptyArrayAndNilIsAbsent) {
    EXPECT_EQ(Hex(Encode(PlayReadyResp{})), "90");
    EXPECT_FALSE(DecodeOptional<PlayReadyResp>(Bytes("C0")));
    EXPECT_TRUE(DecodeOptional<PlayReadyResp>(Bytes("90")));
    EXPECT_TRUE(DecodeOptional<PlayReadyResp>(Bytes("81 A1 78 01")));
    EXPECT_EQ(Hex(Encode(std::optional<PlayReadyResp>{})), "C0");
}

}  // namespace
}  // namespace scmj::wire
