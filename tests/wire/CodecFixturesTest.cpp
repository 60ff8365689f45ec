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

TEST(CodecFixtures, ErrorFrameCarriesItsErrorRecord) {
    const std::vector<uint8_t> frame = EncodeFrame("7", Message::Type::ERROR, Error{4001, "座位已满"});
    const UnwrappedFrame unwrapped = UnwrapFrame(frame);
    ASSERT_TRUE(unwrapped.error);
    EXPECT_EQ(unwrapped.error->code, 4001);
    EXPECT_EQ(unwrapped.error->msg, "座位已满");
    EXPECT_EQ(unwrapped.message.seq, "7");
}

TEST(CodecFixtures, SubmitOptionRespWithAbsentMessageMatchesItsBytes) {
    SubmitOptionResp resp;
    resp.turn = 12;
    resp.success = true;
    EXPECT_EQ(Hex(Encode(resp)), "83 A1 74 0C A1 73 C3 A1 65 C0");
    EXPECT_EQ(Decode<SubmitOptionResp>(Bytes("83 A1 74 0C A1 73 C3 A1 65 C0")), resp);
}

TEST(CodecFixtures, FieldlessRecordsAreAnEmptyArrayAndNilIsAbsent) {
    EXPECT_EQ(Hex(Encode(PlayReadyResp{})), "90");
    EXPECT_EQ(Hex(Encode(LeaveMatchResp{})), "90");
    EXPECT_EQ(Hex(Encode(Empty{})), "90");
    EXPECT_EQ(Hex(Encode(PayData{})), "90");
    EXPECT_EQ(Hex(Encode(std::optional<PlayReadyResp>{})), "C0");
    EXPECT_FALSE(DecodeOptional<PlayReadyResp>(Bytes("C0")));
    // Any other value, however shaped, is the empty record.
    for (const char* other : {"90", "81 A1 78 01", "05", "A3 61 62 63", "92 80 91 C0"}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(DecodeOptional<PlayReadyResp>(Bytes(other)));
        EXPECT_TRUE(DecodeOptional<PayData>(Bytes(other)));
        EXPECT_TRUE(DecodeOptional<Empty>(Bytes(other)));
    }
}

TEST(CodecFixtures, IntegersTakeTheirShortestForm) {
    struct Case {
        int32_t value;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "00"},           {127, "7F"},          {128, "CC 80"},       {200, "CC C8"},
        {255, "CC FF"},      {256, "CD 01 00"},    {65535, "CD FF FF"},  {70000, "CE 00 01 11 70"},
        {-1, "FF"},          {-32, "E0"},          {-33, "D0 DF"},       {-128, "D0 80"},
        {-129, "D1 FF 7F"},  {-32768, "D1 80 00"}, {-32769, "D2 FF FF 7F FF"},
        {INT32_MAX, "CE 7F FF FF FF"}, {INT32_MIN, "D2 80 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MajBlock block;
        block.index = c.value;
        const std::string encoded = Hex(Encode(block));
        // "i" is the first entry: map header, key, then the value.
        EXPECT_EQ(encoded.substr(0, 9 + std::string(c.bytes).size()), std::string("88 A1 69 ") + c.bytes);
        EXPECT_EQ(Decode<MajBlock>(Encode(block)).index, c.value);
    }
    // 64-bit fields extend the ladder.
    MajBill bill;
    bill.amount = -5000000000LL;
    EXPECT_EQ(Hex(Encode(bill)), "82 A4 53 65 61 74 00 A6 41 6D 6F 75 6E 74 D3 FF FF FF FE D5 FA 0E 00");
    bill.amount = 5000000000LL;
    EXPECT_EQ(Hex(Encode(bill)), "82 A4 53 65 61 74 00 A6 41 6D 6F 75 6E 74 CF 00 00 00 01 2A 05 F2 00");
}

TEST(CodecFixtures, IntegersDecodeFromAnyFormThatFits) {
    // 5 as positive fixint, uint8, uint16, uint32, uint64, int8, int16, int32 and int64.
    for (const char* five : {"05", "CC 05", "CD 00 05", "CE 00 00 00 05", "CF 00 00 00 00 00 00 00 05",
                             "D0 05", "D1 00 05", "D2 00 00 00 05", "D3 00 00 00 00 00 00 00 05"}) {
        SCOPED_TRACE(five);
        EXPECT_EQ(Decode<PingReq>(Bytes(std::string("81 A4 54 69 6D 65 ") + five)).time, 5);
    }
}

}  // namespace
}  // namespace scmj::wire
