// Decoding rules: keys in any order, unknown keys skipped whole, absent against empty, values kept
// outside their enumeration, and any value of the wrong kind failing the whole decode.
#include <gtest/gtest.h>

#include "WireTestHelpers.h"
#include "wire/Codec.h"

namespace scmj::wire {
namespace {

using test::Bytes;
using test::Pack;

TEST(CodecDecode, KeysMayComeInAnyOrderAndUnknownOnesAreSkippedWhole) {
    const MajBlock expected = Decode<MajBlock>(
        Bytes("88 A1 69 05 A1 64 23 A1 6C 01 A1 6F 01 A1 65 00 A1 73 01 A1 74 03 A1 6D C2"));
    const auto shuffled = Pack([](auto& p) {
        p.pack_map(10);
        p.pack("m"), p.pack(false);
        p.pack("t"), p.pack(3);
        // An unknown key whose value nests maps, arrays, strings and binaries.
        p.pack("x");
        p.pack_map(2);
        p.pack("deep"), p.pack_array(3), p.pack(1), p.pack_map(1), p.pack("i"), p.pack(99), p.pack_nil();
        p.pack("bin"), p.pack_bin(3), p.pack_bin_body("\1\2\3", 3);
        p.pack("s"), p.pack(1);
        p.pack("e"), p.pack(0);
        p.pack("o"), p.pack(1);
        p.pack(17), p.pack("a key that is no string");
        p.pack("l"), p.pack(1);
        p.pack("d"), p.pack(0x23);
        p.pack("i"), p.pack(5);
    });
    EXPECT_EQ(Decode<MajBlock>(shuffled), expected);
}

TEST(CodecDecode, MissingKeysLeaveFieldsEmptyAndLaterDuplicatesWin) {
    const auto partial = Pack([](auto& p) {
        p.pack_map(3);
        p.pack("i"), p.pack(5);
        p.pack("m"), p.pack(true);
        p.pack("m"), p.pack(false);
    });
    const MajBlock block = Decode<MajBlock>(partial);
    EXPECT_EQ(block.index, 5);
    EXPECT_FALSE(block.mirror);
    EXPECT_EQ(block.state, MajState::Init);

    const MajGame game = Decode<MajGame>(Pack([](auto& p) { p.pack_map(1), p.pack("Turn"), p.pack(4); }));
    EXPECT_EQ(game.turn, 4);
    EXPECT_FALSE(game.trade);
    EXPECT_FALSE(game.tableData);
}

TEST(CodecDecode, NilListIsAbsentAndEmptyArrayIsAnEmptyList) {
    const MajGame absent = Decode<MajGame>(Pack([](auto& p) { p.pack_map(1), p.pack("Options"), p.pack_nil(); }));
    EXPECT_FALSE(absent.options);
    const MajGame empty =
        Decode<MajGame>(Pack([](auto& p) { p.pack_map(1), p.pack("Options"), p.pack_array(0); }));
    ASSERT_TRUE(empty.options);
    EXPECT_TRUE(empty.options->empty());

    const GameOver over = Decode<GameOver>(Pack([](auto& p) { p.pack_map(1), p.pack("Reviews"), p.pack_nil(); }));
    EXPECT_FALSE(over.reviews);
    const Message message = Decode<Message>(Pack([](auto& p) { p.pack_map(1), p.pack("Payload"), p.pack_nil(); }));
    EXPECT_FALSE(message.Payload);
    EXPECT_FALSE(DecodePayload<PingReq>(message));
}

TEST(CodecDecode, ValuesOutsideAnEnumerationAreKept) {
    const MajBill bill = Decode<MajBill>(Pack([](auto& p) { p.pack_map(1), p.pack("Seat"), p.pack(7); }));
    EXPECT_EQ(static_cast<int32_t>(bill.seat), 7);
    EXPECT_EQ(bill.ToString(), "MajBill(seat=7, amount=0)");
    const Message message = Decode<Message>(Pack([](auto& p) { p.pack_map(1), p.pack("MsgType"), p.pack(12345); }));
    EXPECT_EQ(static_cast<int32_t>(message.msgType), 12345);
    // A plain number field holds any currency code.
    const SeasonModel season = Decode<SeasonModel>(Pack([](auto& p) { p.pack_map(1), p.pack("PropType"), p.pack(3); }));
    EXPECT_EQ(season.propType, static_cast<int32_t>(PropType::Coin));
}

TEST(CodecDecode, KeysMatchByteForByte) {
    const MajOption lower = Decode<MajOption>(Pack([](auto& p) { p.pack_map(1), p.pack("kind"), p.pack(2); }));
    EXPECT_EQ(lower.op, MajOperation::None);
    const MajOption exact = Decode<MajOption>(Pack([](auto& p) { p.pack_map(1), p.pack("Kind"), p.pack(2); }));
    EXPECT_EQ(exact.op, MajOperation::Discard);

    // Keys as the server spells them, typo included.
    const auto order = [](const char* key) {
        return Decode<OrderData>(Pack([&](auto& p) { p.pack_map(1), p.pack(key), p.pack("u-1"); }));
    };
    EXPECT_EQ(order("UesrId").userId, "u-1");
    EXPECT_FALSE(order("UserId").userId);

    const auto sku = [](auto record, const char* key) {
        return Decode<decltype(record)>(Pack([&](auto& p) { p.pack_map(1), p.pack(key), p.pack("gem-6"); })).sku;
    };
    EXPECT_EQ(sku(RechargeItem{}, "SKU"), "gem-6");
    EXPECT_FALSE(sku(RechargeItem{}, "Sku"));
    EXPECT_EQ(sku(Recharge{}, "SKU"), "gem-6");
    EXPECT_EQ(sku(OrderReq{}, "Sku"), "gem-6");
    EXPECT_FALSE(sku(OrderReq{}, "SKU"));
    // A key that only starts like a known one is another key.
    const MajBlock longer = Decode<MajBlock>(Pack([](auto& p) { p.pack_map(1), p.pack("ii"), p.pack(9); }));
    EXPECT_EQ(longer.index, 0);
}

TEST(CodecDecode, WrongKindFailsTheWholeDecodeNamingRecordAndKey) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(std::span<const uint8_t>)> decode;
        const char* message;
    };
    const auto field = [](const char* key, auto&& value) {
        return Pack([&](auto& p) { p.pack_map(1), p.pack(key), value(p); });
    };
    const Case cases[] = {
        {"nil turn", field("Turn", [](auto& p) { p.pack_nil(); }), [](auto b) { Decode<MajOption>(b); },
         "MajOption.\"Turn\": expected 32-bit integer, found nil"},
        {"string index", field("i", [](auto& p) { p.pack("5"); }), [](auto b) { Decode<MajBlock>(b); },
         "MajBlock.\"i\": expected 32-bit integer, found str"},
        {"int too large", field("i", [](auto& p) { p.pack(uint32_t{1} << 31); }),
         [](auto b) { Decode<MajBlock>(b); }, "MajBlock.\"i\": expected 32-bit integer, found integer 2147483648"},
        {"int too small", field("i", [](auto& p) { p.pack(int64_t{INT32_MIN} - 1); }),
         [](auto b) { Decode<MajBlock>(b); }, "MajBlock.\"i\": expected 32-bit integer, found integer -2147483649"},
        {"u64 too large", field("Amount", [](auto& p) { p.pack(uint64_t{1} << 63); }),
         [](auto b) { Decode<MajBill>(b); },
         "MajBill.\"Amount\": expected 64-bit integer, found integer 9223372036854775808"},
        // 5.0 as float64 (the packer would write a whole double as an integer)
        {"float number", Bytes("81 A4 54 69 6D 65 CB 40 14 00 00 00 00 00 00"), [](auto b) { Decode<PingReq>(b); },
         "PingReq.\"Time\": expected 32-bit integer, found float"},
        {"number flag", field("m", [](auto& p) { p.pack(1); }), [](auto b) { Decode<MajBlock>(b); },
         "MajBlock.\"m\": expected boolean, found integer 1"},
        // Whole tiles in table order, one value of the wrong kind: every key and every other value
        // in its one-byte place must not hide the fault.
        {"flag among whole tiles", field("Blocks", [](auto& p) {
             p.pack_array(2);
             for (int wrong : {1, 0}) {
                 p.pack_map(8), p.pack("i"), p.pack(5), p.pack("d"), p.pack(0x23), p.pack("l"), p.pack(1), p.pack("o"), p.pack(1);
                 p.pack("e"), p.pack(0), p.pack("s"), p.pack(1), p.pack("t"), p.pack(3), p.pack("m");
                 wrong ? p.pack(1) : p.pack(false);
             }
         }),
         [](auto b) { Decode<MajTableData>(b); }, "MajTableData.\"Blocks\" > MajBlock.\"m\": expected boolean, found integer 1"},
        {"number as flag among whole tiles", field("Blocks", [](auto& p) {
             p.pack_array(2);
             for (int wrong : {1, 0}) {
                 p.pack_map(8), p.pack("i"), p.pack(5), p.pack("d");
                 wrong ? p.pack(true) : p.pack(0x23);
                 p.pack("l"), p.pack(1), p.pack("o"), p.pack(1), p.pack("e"), p.pack(0), p.pack("s"), p.pack(1);
                 p.pack("t"), p.pack(3), p.pack("m"), p.pack(false);
             }
         }),
         [](auto b) { Decode<MajTableData>(b); }, "MajTableData.\"Blocks\" > MajBlock.\"d\": expected 32-bit integer, found boolean"},
        {"amount as number", field("Balance", [](auto& p) { p.pack(500); }),
         [](auto b) { Decode<MajSeatBalance>(b); }, "MajSeatBalance.\"Balance\": expected str, found integer 500"},
        {"list as map", field("Ghosts", [](auto& p) { p.pack_map(0); }), [](auto b) { Decode<MajTableData>(b); },
         "MajTableData.\"Ghosts\": expected array, found map"},
        {"payload as str", field("Payload", [](auto& p) { p.pack("x"); }), [](auto b) { Decode<Message>(b); },
         "Message.\"Payload\": expected bin, found str"},
        {"nested record as number", field("Table", [](auto& p) { p.pack(5); }),
         [](auto b) { Decode<MajGame>(b); }, "MajGame.\"Table\" > MajTableData: expected map, found integer 5"},
        {"string element", field("Ghosts", [](auto& p) { p.pack_array(2), p.pack(1), p.pack("2"); }),
         [](auto b) { Decode<MajTableData>(b); }, "MajTableData.\"Ghosts\": expected 32-bit integer, found str"},
        {"record not a map", Bytes("93 01 02 03"), [](auto b) { Decode<MajBlock>(b); },
         "MajBlock: expected map, found array"},
        {"nil where required", Bytes("C0"), [](auto b) { Decode<MajBlock>(b); }, "MajBlock: expected map, found nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(CodecDecode, ErrorDeepInsideASnapshotNamesThePathToIt) {
    const auto update = Pack([](auto& p) {
        p.pack_map(2);
        p.pack("GameId"), p.pack("g1");
        p.pack("State"), p.pack_map(1);
        p.pack("Options"), p.pack_array(1), p.pack_map(1);
        p.pack("Blocks"), p.pack_array(1), p.pack_map(1), p.pack("s"), p.pack_nil();
    });
    try {
        Decode<GameStateUpdate>(update);
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.record(), "MajBlock");
        EXPECT_EQ(error.key(), "s");
        EXPECT_EQ(error.expected(), "32-bit integer");
        EXPECT_STREQ(error.what(),
                     "GameStateUpdate.\"State\" > MajGame.\"Options\" > MajOption.\"Blocks\" > "
                     "MajBlock.\"s\": expected 32-bit integer, found nil");
    }
}

TEST(CodecDecode, InputMustBeExactlyOneCompleteValue) {
    const std::vector<uint8_t> ping = Encode(PingReq{5});
    std::vector<uint8_t> trailing = ping;
    trailing.push_back(0xC0);
    EXPECT_THROW(Decode<PingReq>(trailing), DecodeError);
    EXPECT_THROW(Decode<PingReq>(std::span(ping).first(ping.size() - 1)), DecodeError);
    EXPECT_THROW(Decode<PingReq>(std::span<const uint8_t>{}), DecodeError);
    EXPECT_THROW(Decode<PingReq>(Bytes("C1")), DecodeError);  // never-used byte
    EXPECT_THROW(Decode<PingReq>(Bytes("81 A1 78 D5 01 00")), DecodeError);  // fixext 2 cut short
}

TEST(CodecDecode, ExtValuesAreSkippedWhereverAValueIsSkipped) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each one is PingReq{5} with an ext value where the decoder skips.
    const Case cases[] = {
        {"fixext 1 under an unknown key", Bytes("82 A1 78 D4 01 00 A4 54 69 6D 65 05")},
        {"fixext 16", Bytes("82 A1 78 D8 01 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A4 54 69 6D 65 05")},
        {"ext 8", Bytes("82 A1 78 C7 03 FF 01 02 03 A4 54 69 6D 65 05")},
        {"ext 16 of nothing", Bytes("82 A1 78 C8 00 00 01 A4 54 69 6D 65 05")},
        {"ext 32", Bytes("82 A1 78 C9 00 00 00 02 7F 01 02 A4 54 69 6D 65 05")},
        {"inside a skipped array and map", Bytes("82 A1 78 92 81 A1 79 D6 01 00 00 00 00 D4 02 09 A4 54 69 6D 65 05")},
        {"as a key that is no string", Bytes("82 D4 01 00 C0 A4 54 69 6D 65 05")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode<PingReq>(c.bytes).time, 5);
    }
    // A record without fields decodes from any value but nil, an ext value too.
    EXPECT_TRUE(DecodeOptional<LeaveMatchResp>(Bytes("D4 01 00")).has_value());
    // Where a field expects a value, an ext value is of the wrong kind.
    try {
        Decode<PingReq>(Bytes("81 A4 54 69 6D 65 D4 01 00"));
        ADD_FAILURE() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_STREQ(error.what(), "PingReq.\"Time\": expected 32-bit integer, found ext");
    }
    // The size limit holds for skipped ext values as for strings.
    std::vector<uint8_t> huge = Bytes("81 A1 78 C9 00 01 00 00 01");
    huge.resize(huge.size() + 0x10000);
    EXPECT_THROW(Decode<PingReq>(huge), DecodeError);
}

TEST(CodecDecode, ANilElementOfAListOfStringsOrRecordsIsReadAsAnEmptyOne) {
    const MajBills bills = Decode<MajBills>(Pack([](auto& p) {
        p.pack_map(2);
        p.pack("Bills"), p.pack_array(2), p.pack_nil(), p.pack_map(1), p.pack("Amount"), p.pack(7);
        p.pack("Combines"), p.pack_array(3), p.pack("a"), p.pack_nil(), p.pack("b");
    }));
    ASSERT_TRUE(bills.bills && bills.combines);
    EXPECT_EQ(*bills.combines, (std::vector<std::string>{"a", "", "b"}));
    ASSERT_EQ(bills.bills->size(), 2u);
    EXPECT_EQ((*bills.bills)[0], MajBill{});
    EXPECT_EQ((*bills.bills)[1].amount, 7);
    EXPECT_EQ(bills.ToString(), "MajBills(bills=MajBill(seat=Center, amount=0),MajBill(seat=Center, amount=7), "
                                "combines=a,,b)");

    // Where the element type holds absence, nil stays absent.
    const MajEffect effect = Decode<MajEffect>(Pack([](auto& p) {
        p.pack_map(1), p.pack("Show"), p.pack_array(2), p.pack_nil(), p.pack("hu");
    }));
    EXPECT_EQ(*effect.show, (std::vector<std::optional<std::string>>{std::nullopt, "hu"}));
    EXPECT_EQ(effect.ToString(), "MajEffect(show=null,hu)");

    const GameOver over = Decode<GameOver>(Pack([](auto& p) {
        p.pack_map(1), p.pack("Players"), p.pack_array(1), p.pack_nil();
    }));
    EXPECT_EQ(*over.players, std::vector<Player>(1));

    // A number cannot be absent: nil in a list of integers is still of the wrong kind.
    EXPECT_THROW(Decode<MajTableData>(Pack([](auto& p) {
                     p.pack_map(1), p.pack("Ghosts"), p.pack_array(2), p.pack(1), p.pack_nil();
                 })),
                 DecodeError);
}

}  // namespace
}  // namespace scmj::wire
