// Every record survives encode then decode, and its bytes survive decode then encode.
#include <gtest/gtest.h>

#include "WireSamples.h"
#include "WireTestHelpers.h"
#include "wire/Codec.h"

namespace scmj::wire {
namespace {

// T is deduced from the argument, so callers pass the exact record type, which must have equality,
// a record name and codec support. Equality checks the decoded values; comparing the bytes again
// also catches differences that a type's equality ignores.
template <typename T>
void ExpectRoundTrip(const T& record) {
    // Many calls share the checks below, so the record's name in the trace tells which one failed.
    SCOPED_TRACE(std::string(RecordName<T>()));
    const std::vector<uint8_t> bytes = Encode(record);
    const T decoded = Decode<T>(bytes);
    EXPECT_EQ(decoded, record);
    EXPECT_EQ(Encode(decoded), bytes);
}

// The seat's number goes into the user id, so players at different seats compare unequal. The
// balance has more digits than a 64-bit integer can hold, so it survives only as a string.
Player SamplePlayer(MajTablePosition seat) {
    return Player{User{std::string("u-") + std::to_string(static_cast<int>(seat)), std::string("小明"),
                       std::string("https://img.example/avatar/1.png"), UserGender::Woman},
                  seat, std::string("99999999999999999999999")};
}

TEST(RoundTrip, FullSnapshotInsideItsFrame) {
    const GameStateUpdate update = samples::MidGameUpdate();
    // The update is encoded as the payload of an envelope with its own sequence and type.
    // UnwrapFrame gives back that envelope with the payload still as bytes, and DecodePayload then
    // turns those bytes into the record.
    const std::vector<uint8_t> frame = EncodeFrame("42", Message::Type::N_STATE_UPDATE, update);
    const UnwrappedFrame unwrapped = UnwrapFrame(frame);
    EXPECT_EQ(unwrapped.message.msgType, Message::Type::N_STATE_UPDATE);
    const std::optional<GameStateUpdate> decoded = DecodePayload<GameStateUpdate>(unwrapped.message);
    // Stops here on a failed decode, because the following lines dereference the result.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, update);
    // Equality of tiles ignores lastState; the bytes do not.
    EXPECT_EQ(Encode(*decoded), *unwrapped.message.Payload);
    ExpectRoundTrip(update);
}

// Tiles are read from their one-byte shape where it fits: values at both edges of the one-byte
// forms, masked ones among them, must come back exactly, in a list as in a snapshot.
TEST(RoundTrip, TilesAtTheEdgesOfTheirOneByteFormsInAList) {
    MajTableData table;
    // emplace creates the empty list inside the table and returns a reference to it, so the tiles
    // pushed below land in the table itself.
    auto& blocks = table.majBlocks.emplace();
    // MessagePack stores -32 to 127 in a single byte, so -33 and 128 are the first values outside
    // on either side; 300 and -70000 need still wider forms. Pairing each id with each turn gives
    // 64 tiles, mixing short and long fields within one tile.
    const int32_t values[] = {-1, -32, -33, 0, 127, 128, 300, -70000};
    for (int32_t id : values)
        for (int32_t turn : values) {
            MajBlock block;
            // The index runs from 0 to 63 and so stays within one byte, leaving id and turn to
            // force the longer shapes.
            block.index = static_cast<int32_t>(blocks.size());
            block.id = id;
            block.turn = turn;
            block.owner = MajTablePosition::South;
            // The mask keeps the low three bits, giving 0 to 7 even for negative turns: -33 & 7 is
            // 7 and 300 & 7 is 4. lastState is taken from the id instead, so the two states vary
            // independently.
            block.state = static_cast<MajState>(turn & 7);
            block.lastState = static_cast<MajState>(id & 3);
            // True when exactly one of id and turn is odd: -1 with 0 gives true, -1 with 127 gives
            // false.
            block.mirror = (id ^ turn) & 1;
            blocks.push_back(block);
        }
    const std::vector<uint8_t> bytes = Encode(table);
    const MajTableData decoded = Decode<MajTableData>(bytes);
    // The loop indexes the decoded list by the original's size, so the sizes must agree first.
    ASSERT_EQ(decoded.majBlocks->size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].ToString());
        EXPECT_EQ((*decoded.majBlocks)[i], blocks[i]);
        // Checked separately because tile equality does not look at lastState.
        EXPECT_EQ((*decoded.majBlocks)[i].lastState, blocks[i].lastState);
    }
    EXPECT_EQ(Encode(decoded), bytes);
}

TEST(RoundTrip, EveryGameModelRecord) {
    const MajGame game = samples::MidGameSnapshot();
    // The whole game goes first, then its parts one by one, so a failure in a part is reported
    // under its own record name. The sample must have each dereferenced part set and hold at least
    // two options.
    ExpectRoundTrip(game);
    ExpectRoundTrip(*game.tableData);
    ExpectRoundTrip(game.options->at(1));
    ExpectRoundTrip(*game.trade);
    ExpectRoundTrip(*game.effect);
    ExpectRoundTrip(*game.winState);
    ExpectRoundTrip(MajAction{MajTablePosition::North, game.options->at(0), 40});
    // A default game covers the case where nothing has been filled in.
    ExpectRoundTrip(MajGame{});
    // The lowest 64-bit value here and the highest in the next record would expose any narrowing
    // on the way through.
    ExpectRoundTrip(MajBill{MajTablePosition::West, INT64_MIN});
    ExpectRoundTrip(TingBlock{0x29, 4, INT64_MAX});
}

TEST(RoundTrip, EveryMatchAndGameMessage) {
    // The payload is opaque at the envelope level, so these three bytes need not form a valid
    // debug log record.
    ExpectRoundTrip(Message{std::string("3"), Message::Type::N_DEBUG_LOG, std::vector<uint8_t>{1, 2, 3}});
    ExpectRoundTrip(Error{-7, std::string("bad")});
    // 300 bytes is more than a one-byte length can state, so the longer length form is used.
    ExpectRoundTrip(HttpMessage{0, std::string("ok"), std::vector<uint8_t>(300, 0x90)});
    ExpectRoundTrip(Season{std::string("s1"), std::string("sichuan"), std::string("初级场"), 2});
    ExpectRoundTrip(PingResp{-100000});
    ExpectRoundTrip(JoinMatchReq{std::string("s1"), MatchType::Rejoin, std::nullopt});
    ExpectRoundTrip(JoinMatchResp{std::string("s1"), MajTablePosition::South});
    ExpectRoundTrip(LeaveMatchReq{std::string("s1")});
    ExpectRoundTrip(PlayReadyReq{std::string("p-9")});
    const std::vector<Player> players = {SamplePlayer(MajTablePosition::East), SamplePlayer(MajTablePosition::South)};
    ExpectRoundTrip(NMatchSuccess{std::string("s1"), std::string("p-9"), players, Season{}});
    ExpectRoundTrip(NMatchTimeout{std::string("s1")});
    ExpectRoundTrip(NMatchResume{std::string("s1"), std::string("g"), players, MajTablePosition::East,
                                 MajTablePosition::West, Season{}, std::vector<int32_t>{0x11, 0x25}});
    ExpectRoundTrip(SubmitOptionReq{std::string("g"), samples::MidGameSnapshot().options->at(0), true});
    ExpectRoundTrip(NBankrupt{std::string("g"), MajTablePosition::North, 77});
    ExpectRoundTrip(NFundUpdate{std::string("g"), 3,
                                std::vector<SeatFundMsg>{{MajTablePosition::East, SeatFundMsg::Action::Paying,
                                                          std::string("-1")}}});
    CombatRecord review;
    review.gameId = "g";
    review.seat = MajTablePosition::South;
    review.prop = PropType::Bean;
    review.victory = true;
    review.gain = "1000";
    review.loss = "0";
    review.settle = "1000";
    review.wins = 2;
    review.blocks = std::vector<MajBlock>(14);
    review.maxRate = "8";
    review.maxCombos = std::vector<std::string>{"清一色", "杠上开花"};
    review.maxComboRate = 16;
    review.maxComboName = "清一色";
    // Three different counts, so a decoder that mixed up two of these fields would fail the
    // equality check.
    review.kongCount = 1;
    review.anKongCount = 2;
    review.dianKongCount = 3;
    ExpectRoundTrip(review);
    ExpectRoundTrip(GameOver{std::string("g"), players, std::vector<CombatRecord>(4, review)});
}

TEST(RoundTrip, EveryAccountSeasonAndShopRecord) {
    ExpectRoundTrip(TokenResp{std::string("t0k3n"), std::string("2026-12-31T00:00:00Z")});
    const NLoginProfile profile{12, std::string("u-12"), std::string("阿花"), std::nullopt, UserGender::Man,
                                std::string("成都"), true};
    ExpectRoundTrip(profile);
    ExpectRoundTrip(NLogin{profile, std::string("t0k3n"), std::string("2027")});
    ExpectRoundTrip(PhoneCodeResp{60});
    ExpectRoundTrip(FCMResp{FCMStatus::Progress, std::string("checking")});
    // The numbers all differ, so reading two of them back in swapped order would show, and -1
    // covers a negative value.
    const SeasonModel season{std::string("s1"), std::string("sichuan"), std::string("高级场"), 3, 1234,
                             100, 10000, -1, 50, 2};
    ExpectRoundTrip(season);
    ExpectRoundTrip(SeasonResponse{std::vector<SeasonModel>{season, season}});
    ExpectRoundTrip(CombatProfile{10, 4, 64, 5, 32});
    // The last value does not fit in 32 bits.
    const GamePlayingInfo playing{std::string("g"), std::string("s1"), std::string("sichuan"), 3, 1767052800123};
    ExpectRoundTrip(playing);
    // The same list goes through both wrappers, the dedicated record and the generic ListData,
    // since each is a record type of its own.
    ExpectRoundTrip(GamePlayingData{std::vector<GamePlayingInfo>{playing}});
    ExpectRoundTrip(ListData<GamePlayingInfo>{std::vector<GamePlayingInfo>{playing}});
    const RechargeItem item{std::string("gem-6"), 600, 60, 6, 0};
    ExpectRoundTrip(item);
    ExpectRoundTrip(RechargeListResp{std::vector<RechargeItem>{item}});
    const Recharge recharge{std::string("gem-6"), 600, 60, 6, 1};
    ExpectRoundTrip(OrderReq{std::string("alipay"), std::string("revive"), std::string("gem-6")});
    ExpectRoundTrip(OrderData{std::string("u-12"), std::string("T1"), std::string("alipay"), std::string("O1"), 600, 1});
    ExpectRoundTrip(ExchangeData{std::string("10"), std::string("20000"), std::string("0")});
    const Exchange exchange{10, 20000, 2, 1};
    // The second item has no values at all, which tests absent fields inside a list element.
    ExpectRoundTrip(ReviveData{std::vector<ReviveItem>{{std::string("10"), recharge, exchange},
                                                       {std::nullopt, std::nullopt, std::nullopt}}});
}

}  // namespace
}  // namespace scmj::wire
