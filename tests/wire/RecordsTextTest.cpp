// One-line text forms of the wire records, as logs print them.
#include <gtest/gtest.h>

#include "wire/Records.h"

namespace scmj {
namespace {

// These constants build on one another, so their order matters: kPlayer copies kUser during
// start-up, and within one source file such objects are initialised from top to bottom.
const User kUser{std::string("u1"), std::string("小明"), std::string("a.png"), UserGender::Man};
const Player kPlayer{kUser, MajTablePosition::South, std::string("1500")};
const Season kSeason{std::string("s1"), std::string("sichuan"), std::string("初级场"), 1};

TEST(RecordsText, EnvelopesPrintTheirLengthsAndTypeNames) {
    // Only the payload's size is printed, not its bytes: a 12-byte vector gives Payload.Length=12.
    EXPECT_EQ((Message{std::string("2"), Message::Type::N_STATE_UPDATE, std::vector<uint8_t>(12)}).ToString(),
              "seq=2, msgType=N_STATE_UPDATE, Payload.Length=12");
    // A type code without a name prints as its number, and an absent sequence or payload prints as
    // null, which keeps a missing payload distinct from one of length 0.
    EXPECT_EQ((Message{std::nullopt, static_cast<Message::Type>(77), std::nullopt}).ToString(),
              "seq=null, msgType=77, Payload.Length=null");
    // Both enumerators give the same text, so a log line cannot show which of the two the sender's
    // code used.
    EXPECT_EQ(ToString(Message::Type::PLAY_READY_REQ), ToString(Message::Type::KEEP_MATCH_REQ));
    EXPECT_EQ((HttpMessage{5000, std::string("无效登录状态，请重新登录"), std::vector<uint8_t>(3)}).ToString(),
              "HttpMessage(code=5000, msg=无效登录状态，请重新登录, Data.Length=3)");
}

TEST(RecordsText, MatchAndGameRecordsPrintAsDocumented) {
    // The same player twice is enough, since the records that take this list print only its size:
    // players=2.
    const std::vector<Player> players{kPlayer, kPlayer};
    // Each text is built while the table is initialised and compared as a whole string, so
    // spacing, brackets and label are all part of the expected form. Ghost tiles print as plain
    // decimals joined by a bare comma, [17,37], and absent values print as null.
    const struct {
        std::string text, expected;
    } cases[] = {
        {kUser.ToString(), "User(id=u1, nickname=小明, avatar=a.png, gender=Man)"},
        {kPlayer.ToString(), "Player(user=User(id=u1, nickname=小明, avatar=a.png, gender=Man), seat=South, balance=1500)"},
        {kSeason.ToString(), "Season(id=s1, rule=sichuan, name=初级场, level=1)"},
        {PingReq{5}.ToString(), "PingReq(5)"},
        {PingResp{6}.ToString(), "PingResp(6)"},
        {(NMatchSuccess{std::string("s1"), std::string("p1"), players, kSeason}).ToString(),
         "NMatchSuccess(s1, p1, 2, Season(id=s1, rule=sichuan, name=初级场, level=1))"},
        {(NMatchResume{std::string("s1"), std::string("g1"), players, MajTablePosition::East,
                       MajTablePosition::West, std::nullopt, std::vector<int32_t>{17, 37}})
             .ToString(),
         "NMatchResume(season=s1, gameId=g1, players=2, seat=East, realSeat=West, seasonInfo=null, ghosts=[17,37])"},
        {(NBankrupt{std::string("g1"), MajTablePosition::North, 9}).ToString(), "NBankrupt(g1, North, 9)"},
        {(SeatFundMsg{MajTablePosition::East, SeatFundMsg::Action::WaitCharging, std::string("0")}).ToString(),
         "SeatFundMsg(East, WaitCharging, 0)"},
        {(NFundUpdate{std::string("g1"), 4,
                      std::vector<SeatFundMsg>{{MajTablePosition::East, SeatFundMsg::Action::Lose, std::string("0")}}})
             .ToString(),
         "NFundUpdate(g1, 4, [SeatFundMsg(East, Lose, 0)])"},
        {(NDebugLog{std::string("g1"), std::string("dealt")}).ToString(), "NDebugLog(g1, dealt)"},
        {(GameOver{std::string("g1"), players, std::nullopt}).ToString(),
         "gameId=g1, players.Length=2, reviews.Length=null"},
        {(SubmitOptionResp{12, true, std::nullopt}).ToString(), "SubmitOptionResp(turn=12, success=True, msg=null)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);

    // Filled field by field because a positional list this long would be hard to check. The kong
    // counts stay at their defaults, and the expected line does not mention them.
    CombatRecord review;
    review.gameId = "g1";
    review.seat = MajTablePosition::East;
    review.prop = PropType::Bean;
    review.victory = true;
    review.gain = "200";
    review.loss = "0";
    review.settle = "200";
    review.wins = 1;
    // A tile prints its id as a face, so 0x23 appears as 筒3 and not as 35. lastState is left unset
    // because the text has no place for it.
    MajBlock tile;
    tile.index = 5;
    tile.id = 0x23;
    tile.owner = tile.lastOwner = MajTablePosition::East;
    tile.state = MajState::Hand;
    tile.turn = 3;
    review.blocks = std::vector<MajBlock>{tile};
    // maxRate is a string and maxComboRate a number, yet both print without quotes, so the text
    // does not reveal the difference.
    review.maxRate = "4";
    review.maxCombos = std::vector<std::string>{"清一色", "根"};
    review.maxComboRate = 8;
    review.maxComboName = "清一色";
    // The record's own line has no type name around it, while the tile nested inside keeps its
    // MajBlock(...) form. Booleans print as True and False, with a capital.
    EXPECT_EQ(review.ToString(),
              "gameId=g1, seat=East, prop=Bean, victory=True, gain=200, loss=0, settle=200, wins=1, "
              "blocks=[MajBlock(筒3, index=5, lastOwner=East, owner=East, state=Hand, turn=3, mirror=False)], "
              "maxRate=4, maxCombos=[清一色,根], maxComboRate=8, maxComboName=清一色");
}

TEST(RecordsText, AccountAndShopRecordsPrintAsDocumented) {
    // These two are printed both alone and inside ReviveItem, which shows that a nested record
    // uses the same text as a standalone one.
    const Recharge recharge{std::string("gem-6"), 600, 60, 6, 0};
    const Exchange exchange{10, 20000, 2, 1};
    const ReviveItem item{std::string("10"), recharge, exchange};
    // The label in a log is not always the type's name: GamePlayingInfo prints as SeasonInfo. A
    // default ReviveItem prints null for each of its three parts, and ReviveData joins its items
    // with a comma and no space.
    const struct {
        std::string text, expected;
    } cases[] = {
        {(OrderData{std::string("u1"), std::string("T1"), std::string("alipay"), std::string("O1"), 600, 1}).ToString(),
         "OrderData(u1, T1, alipay, O1, 600, 1)"},
        {(OrderReq{std::string("alipay"), std::string("shop"), std::string("gem-6")}).ToString(),
         "OrderReq(alipay, shop, gem-6)"},
        {(ExchangeData{std::string("1"), std::string("2"), std::string("3")}).ToString(), "ExchangeData(1, 2, 3)"},
        {recharge.ToString(), "Recharge(gem-6, 600, 60, 6, 0)"},
        {exchange.ToString(), "Exchange(10, 20000, 2, 1)"},
        {item.ToString(), "ReviveItem(10, Recharge(gem-6, 600, 60, 6, 0), Exchange(10, 20000, 2, 1))"},
        {(ReviveData{std::vector<ReviveItem>{item, ReviveItem{}}}).ToString(),
         "ReviveData(ReviveItem(10, Recharge(gem-6, 600, 60, 6, 0), Exchange(10, 20000, 2, 1)),"
         "ReviveItem(null, null, null))"},
        {(GamePlayingInfo{std::string("g1"), std::string("s1"), std::string("sichuan"), 2, 1700000000}).ToString(),
         "SeasonInfo(g1, s1, sichuan, 2, 1700000000)"},
        {(CombatProfile{10, 4, 64, 5, 32}).ToString(),
         "CombatProfile(Total=10, victory=4, rateMax=64, comboMax=5,comboRate=32)"},
        {(ListData<RechargeItem>{std::vector<RechargeItem>(3)}).ToString(), "ListData:3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(RecordsText, SessionTokensNeverAppear) {
    // The absent avatar must print as null rather than drop out, so the fields after it keep their
    // place.
    const NLoginProfile profile{12, std::string("u-12"), std::string("阿花"), std::nullopt, UserGender::Woman,
                                std::string("成都"), true};
    const NLogin login{profile, std::string("SECRET-TOKEN"), std::string("2027-01-01")};
    // The whole line is compared instead of searched for the token, so adding the token, even
    // shortened or under another label, fails the test. Only the expiry that came with it is
    // printed.
    EXPECT_EQ(login.ToString(),
              "NLogin(profile=NLoginProfile(id=12, userId=u-12, nickname=阿花, avatar=null, gender=Woman, "
              "location=成都, verified=True), expire=2027-01-01)");
    // The same rule holds for the bare token answer, which carries two strings and prints one.
    EXPECT_EQ((TokenResp{std::string("SECRET-TOKEN"), std::string("2027")}).ToString(), "TokenResp(expire=2027)");
}

}  // namespace
}  // namespace scmj
