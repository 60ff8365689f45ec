/*
 * Runs a real server and talks to it over HTTP, checking logins, tokens, profiles, seasons, orders
 * and the refusal of bad input. An answer has two levels: the HTTP status, and a code inside the
 * message, where 0 means success and the record sits in its data. Most tests log in through the
 * mock login, add the token to the query and then read typed records, going to the store directly
 * to prepare or confirm what the API alone can't show. Settings must be in place before the server
 * starts, so tests that need other limits or switches use a fixture or a server of their own.
 */
#include <gtest/gtest.h>

#include <future>
#include <sqlite3.h>

#include "server/ApiCodes.h"
#include "server/Secrets.h"
#include "support/IdentityNumber.h"
#include "support/ServerFixture.h"

namespace scmj::server::testing {
namespace {

using scmj::testing::WithCheckDigit;

// Starts the server with the fixture's settings unchanged, once for each test. Token logs in
// through the mock login, so an account exists as soon as a test has asked for its token, and
// asking again for the same id leads to the same account.
class ApiServiceTest : public ServerTest {
protected:
    void SetUp() override { Start(); }
    std::string Token(const std::string& id = "alice") { return MockToken(port, id); }
};

// These paths are refused by the HTTP status itself, so the check needs no message to decode.
TEST_F(ApiServiceTest, PathsOutsideTheApiAnswerNotFound) {
    for (const char* target : {"/", "/index.html", "/api/v2/profile", "/api/v1/nothing", "/ws/v2"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(Get(port, target).status, 404u);
    }
}

TEST_F(ApiServiceTest, MockLoginGivesATokenWithAFutureExpiryThatOpensTheCalls) {
    auto answer = Get(port, "/api/v1/login/mock?id=alice");
    ASSERT_EQ(answer.Code(), 0);
    EXPECT_EQ(answer.contentType, "application/msgpack");
    auto token = answer.Data<TokenResp>();
    // Both fields are optional, so they are checked before the lines below dereference them.
    ASSERT_TRUE(token.token && token.expire);
    EXPECT_GE(token.token->size(), 32u);
    auto expire = ParseExpire(*token.expire);
    ASSERT_TRUE(expire) << *token.expire;
    // The margin of 8 hours proves that the expiry is well ahead, not merely later than this
    // moment.
    EXPECT_GT(*expire, std::chrono::system_clock::now() + std::chrono::hours(8));

    auto profile = Get(port, "/api/v1/profile?token=" + *token.token);
    ASSERT_EQ(profile.Code(), 0);
    EXPECT_EQ(profile.Data<NLoginProfile>().userId, "alice");
    // The same id finds the same account.
    auto again = Get(port, "/api/v1/profile?token=" + Token("alice")).Data<NLoginProfile>();
    EXPECT_EQ(again.id, profile.Data<NLoginProfile>().id);
}

// Tries three kinds of bad token on each call: none at all, one the store has never seen, and one
// it knows but whose time is over. All of them must get the same code and no data.
TEST_F(ApiServiceTest, CallsWithoutAValidTokenAnswerAnErrorAndNoData) {
    std::string expired = RandomHex(32);
    // The store takes the hash of a token, so the expired one is entered the way a real login
    // would leave it, with an expiry one second in the past. AccountByUserId supplies the account
    // that it belongs to.
    server->GetStore().StoreToken(Sha256Hex(expired), server->GetStore().AccountByUserId("bob").id, NowMillis() - 1000);
    struct Call {
        http::verb method;
        const char* path;
    };
    // The requests carry no other parameters, not even an order's sku or a round's gameId. That
    // InvalidToken comes back all the same shows that the token is judged before the rest of the
    // request.
    const Call calls[] = {{http::verb::get, "/api/v1/profile"},       {http::verb::post, "/api/v1/refresh_token"},
                          {http::verb::get, "/api/v1/seasons"},       {http::verb::get, "/api/v1/combat/profile"},
                          {http::verb::get, "/api/v1/game/playing"},  {http::verb::post, "/api/v1/game/resume"},
                          {http::verb::get, "/api/v1/combat/round"},  {http::verb::get, "/api/v1/shop/recharge"},
                          {http::verb::post, "/api/v1/pay/order"},   {http::verb::post, "/api/v1/pay/v0/ack"},
                          {http::verb::get, "/api/v1/balances"},
                          {http::verb::post, "/api/v1/fcm/check"},    {http::verb::get, "/api/v1/shop/revive/packet"},
                          {http::verb::post, "/api/v1/shop/revive/packet"}, {http::verb::get, "/api/v1/shop/revive/packet/done"}};
    for (const Call& call : calls) {
        for (const std::string& suffix : std::vector<std::string>{"", "?token=wrong", "?token=" + expired}) {
            SCOPED_TRACE(std::string(call.path) + suffix);
            auto answer = HttpRequest(port, call.method, call.path + suffix);
            // Code() and data are read from the message, so a reply without one has to end the
            // test here.
            ASSERT_TRUE(answer.message);
            EXPECT_EQ(answer.Code(), codes::InvalidToken);
            EXPECT_FALSE(answer.message->data);
        }
    }
}

// Looks into the database itself, past the store, because only the raw column shows what was
// written. The server is still running while the table is read.
TEST_F(ApiServiceTest, TokensAreStoredOnlyAsHashes) {
    std::string token = Token();
    std::vector<std::string> hashes;
    if (TestPostgres::Selected()) {
        hashes = TestPostgres::Column(config.database.string(), "SELECT hash FROM tokens");
    } else {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file instead of failing, so a wrong path would show up at
        // the prepare below, where the tokens table is not found.
        ASSERT_EQ(sqlite3_open(config.database.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* select = nullptr;
        // The text SQLite returns for a row is valid only until the next step, so the loop copies
        // each hash into the vector at once.
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT hash FROM tokens", -1, &select, nullptr), SQLITE_OK);
        while (sqlite3_step(select) == SQLITE_ROW) hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        // The statement has to be finalized first: sqlite3_close refuses to close a connection
        // that still has one open.
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
    // One login was made, so one row is expected; more would mean that something else had stored a
    // token.
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0], Sha256Hex(token));
}

// A refresh replaces the token rather than adding a second: the old one stops working at once,
// although its own expiry has not come.
TEST_F(ApiServiceTest, RefreshGivesANewTokenAndEndsTheOldOne) {
    std::string old = Token();
    auto answer = Post(port, "/api/v1/refresh_token?token=" + old);
    ASSERT_EQ(answer.Code(), 0);
    std::string fresh = *answer.Data<TokenResp>().token;
    EXPECT_NE(fresh, old);
    EXPECT_EQ(Get(port, "/api/v1/profile?token=" + fresh).Code(), 0);
    EXPECT_EQ(Get(port, "/api/v1/profile?token=" + old).Code(), codes::InvalidToken);
}

// Walks one code through its life: sent, refused a second time while the wait runs, guessed wrong
// once, used, and then no longer valid. The order matters, as each step relies on the state left
// by the one before.
TEST_F(ApiServiceTest, PhoneLoginChecksTheCodeItsExpiryAndTheNumberOfTries) {
    const std::string phone = "13800138000";
    auto first = Post(port, "/api/v1/login/code", "phone=" + phone);
    ASSERT_EQ(first.Code(), 0);
    EXPECT_EQ(first.Data<PhoneCodeResp>().waitSecs, 60);
    // This codes is the fixture's member, which gives back the code sent to a number. The codes::
    // of the answer codes is a namespace, and the two don't clash because a name before :: is
    // never looked up as a variable.
    std::string code = codes->CodeFor(phone);
    ASSERT_EQ(code.size(), 6u);
    // A second code within the wait is refused with the seconds left.
    auto second = Post(port, "/api/v1/login/code", "phone=" + phone);
    EXPECT_EQ(second.Code(), codes::CodeWait);
    // The refusal carries a record too, so a client can show how long is left.
    EXPECT_GT(second.Data<PhoneCodeResp>().waitSecs, 0);

    // Codes are random, so the wrong guess is picked to differ from the real one: 000000, or
    // 111111 if the code happens to be 000000.
    std::string wrong = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=" + wrong).Code(), codes::WrongCode);
    // The wrong guess just before has not used the code up; the right one still logs in.
    auto login = Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=" + code);
    ASSERT_EQ(login.Code(), 0);
    auto record = login.Data<NLogin>();
    ASSERT_TRUE(record.token && record.profile);
    // The token is tried on the profile call to prove that it belongs to the same account as the
    // profile sent with the login.
    EXPECT_EQ(Get(port, "/api/v1/profile?token=" + *record.token).Data<NLoginProfile>().id, record.profile->id);
    // A code serves once.
    EXPECT_EQ(Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=" + code).Code(), codes::WrongCode);
}

// Requests at once within the wait between codes send one code.
TEST_F(ApiServiceTest, CodesAskedForAtOnceAreSentOnce) {
    const std::string phone = "13900139001";
    // Declared after phone, which the tasks capture by reference. The futures are therefore
    // destroyed first, and a future from std::async waits for its task, so no task outlives the
    // number it reads.
    std::vector<std::future<int32_t>> calls;
    for (int i = 0; i < 12; ++i)
        calls.push_back(std::async(std::launch::async, [&] { return Post(port, "/api/v1/login/code", "phone=" + phone).Code(); }));
    // Counted here from the results, not inside the tasks, so the counter needs no lock.
    int sent = 0;
    for (auto& call : calls) {
        const int32_t code = call.get();
        if (code == 0)
            ++sent;
        else
            EXPECT_EQ(code, codes::CodeWait);
    }
    // Of the 12 requests one gets code 0 and the other 11 get CodeWait. A check of the wait kept
    // apart from recording the new code would let several through.
    EXPECT_EQ(sent, 1);
}

// Once codeMaxTries wrong guesses are made, even the right code is turned away, and with a code
// that differs from WrongCode so the user knows to ask for a new one.
TEST_F(ApiServiceTest, TooManyWrongCodesEndTheCode) {
    const std::string phone = "13900139000";
    ASSERT_EQ(Post(port, "/api/v1/login/code", "phone=" + phone).Code(), 0);
    std::string code = codes->CodeFor(phone);
    std::string wrong = code == "000000" ? "111111" : "000000";
    for (int i = 0; i < config.codeMaxTries; ++i)
        EXPECT_EQ(Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=" + wrong).Code(), codes::WrongCode);
    EXPECT_EQ(Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=" + code).Code(), codes::TooManyTries);
}

// Guessing a login code: codes and failed logins are limited per number and per peer, so an
// attacker gets a bounded number of guesses however fast it asks.
class LoginLimitTest : public ServerTest {
protected:
    // The limits are small and chosen to be reached one at a time. Without a wait, codes can be
    // asked for back to back. The 7 failures per number exceed the 5 tries of one code, so that
    // budget runs out during a second code. The 12 failures and 5 codes per peer leave room for
    // the test that uses a single number.
    void SetUp() override {
        config.codeWaitSeconds = 0;
        config.codesPerPhone = 3;
        config.failedLoginsPerPhone = 7;
        config.codesPerPeer = 5;
        config.failedLoginsPerPeer = 12;
        Start();
    }
    // Reads the latest code on each call, so the guess stays wrong after a new code has replaced
    // the old one.
    std::string Wrong(const std::string& phone) { return codes->CodeFor(phone) == "000000" ? "111111" : "000000"; }
};

// Wrong guesses at a number only count up to its budget; past it, each one also ends the code
// it was made at. Nobody keeps the owner out: a fresh code still logs in.
TEST_F(LoginLimitTest, GuessesAtANumberAreBoundedWithoutLockingItsOwnerOut) {
    const std::string phone = "13700137000";
    auto guess = [&](const std::string& code) { return Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=" + code).Code(); };
    // A code takes a bounded number of guesses (5), then is used up.
    ASSERT_EQ(Post(port, "/api/v1/login/code", "phone=" + phone).Code(), 0);
    for (int i = 0; i < config.codeMaxTries; ++i) EXPECT_EQ(guess(Wrong(phone)), codes::WrongCode);
    // Even the right code fails here, since its 5 tries are spent.
    EXPECT_EQ(guess(codes->CodeFor(phone)), codes::TooManyTries);
    // The number's budget (7) runs out on the next code: the guess past it ends that code, and
    // its right guess comes too late.
    ASSERT_EQ(Post(port, "/api/v1/login/code", "phone=" + phone).Code(), 0);
    // Kept now, because the right guess is made only after the wrong ones have ended this code.
    const std::string second = codes->CodeFor(phone);
    // With limits of 5 and 7, i takes the values 5, 6 and 7: the sixth and seventh wrong guesses
    // use up the number's budget, and the eighth goes past it and ends the code.
    for (int i = config.codeMaxTries; i < config.failedLoginsPerPhone + 1; ++i) EXPECT_EQ(guess(Wrong(phone)), codes::WrongCode);
    // The answer is WrongCode and not TooManyTries: this code had just 3 of its 5 tries, and it is
    // the number's budget that ended it.
    EXPECT_EQ(guess(second), codes::WrongCode);
    // The owner's fresh code still logs in.
    ASSERT_EQ(Post(port, "/api/v1/login/code", "phone=" + phone).Code(), 0);
    // This is the last of the 3 codes that codesPerPhone allows, so the request after it is
    // refused.
    EXPECT_EQ(guess(codes->CodeFor(phone)), 0) << "the owner is locked out";
    // And codes stay limited per number.
    EXPECT_EQ(Post(port, "/api/v1/login/code", "phone=" + phone).Code(), codes::TooManyAttempts);
}

// Spreads the requests over ten numbers so that the limits per number are not reached: one code
// and 4 guesses each stay below 3 codes, 5 tries and 7 failures. What stops them is the peer's own
// budget.
TEST_F(LoginLimitTest, OnePeerGetsALimitedNumberOfCodesAndGuessesOverManyNumbers) {
    int issued = 0, judged = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string phone = "1360013600" + std::to_string(i);
        if (Post(port, "/api/v1/login/code", "phone=" + phone).Code() == 0) ++issued;
        // A guess counts as judged unless it is turned away with TooManyAttempts. The first three
        // numbers use up 3 * 4 = 12 guesses, and from the fourth on none is looked at.
        for (int guess = 0; guess < 4; ++guess)
            if (Post(port, "/api/v1/login/phone", "phone=" + phone + "&code=000000").Code() != codes::TooManyAttempts) ++judged;
    }
    // The first five numbers get their code; the other five are refused.
    EXPECT_EQ(issued, config.codesPerPeer);
    EXPECT_EQ(judged, config.failedLoginsPerPeer);
}

// Covers a number that is too short, a broken percent escape, an id with characters outside the
// permitted ones, and a missing id. The outside login at the end is a different case: it has its
// own code and a text to show.
TEST_F(ApiServiceTest, MalformedLoginInputIsRefused) {
    EXPECT_EQ(Post(port, "/api/v1/login/code", "phone=12345").Code(), codes::BadRequest);
    EXPECT_EQ(Post(port, "/api/v1/login/code", "phone=%zz").Code(), codes::BadRequest);
    EXPECT_EQ(Get(port, "/api/v1/login/mock?id=a%27%3B--").Code(), codes::BadRequest);
    EXPECT_EQ(Get(port, "/api/v1/login/mock").Code(), codes::BadRequest);
    auto outside = Post(port, "/api/v1/login/huawei", "code=abc");
    EXPECT_EQ(outside.Code(), codes::NoOutsideLogin);
    EXPECT_FALSE(outside.message->msg->empty());
}

// A failed check is still an answered call: the code is 0 and the verdict is in the record's
// status, with a reason given exactly when it failed.
TEST_F(ApiServiceTest, RealNameCheckAcceptsOnlyWellFormedNamesAndNumbers) {
    std::string token = Token();
    const std::string valid = WithCheckDigit("11010519491231002");
    std::string invalid = valid;
    // Index 17 is the last of the 18 characters, the check digit. Changing it alone leaves a
    // number of the right length whose checksum is wrong.
    invalid[17] = valid[17] == '0' ? '1' : '0';
    struct Case {
        std::string form;
        FCMStatus status;
    };
    // The case that passes comes last, because the profile read after the loop must be verified
    // through it, and the failures before it must not stand in its way.
    const Case cases[] = {{"idNum=" + valid, FCMStatus::Fail},
                          {"name=%E5%BC%A0%E4%B8%89&idNum=" + invalid, FCMStatus::Fail},
                          {"name=%E5%BC%A0%E4%B8%89&idNum=1234", FCMStatus::Fail},
                          {"name=%E5%BC%A0%E4%B8%89&idNum=" + valid, FCMStatus::Done}};
    EXPECT_FALSE(Get(port, "/api/v1/profile?token=" + token).Data<NLoginProfile>().verified);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto answer = Post(port, "/api/v1/fcm/check?token=" + token, c.form);
        ASSERT_EQ(answer.Code(), 0);
        auto record = answer.Data<FCMResp>();
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.reason.has_value(), c.status == FCMStatus::Fail);
    }
    EXPECT_TRUE(Get(port, "/api/v1/profile?token=" + token).Data<NLoginProfile>().verified);
}

// An unknown rule is no error: it gets a list that is present but empty, while known rules get
// just their own seasons.
TEST_F(ApiServiceTest, SeasonsAreListedPerRule) {
    std::string token = Token();
    auto seasons = Get(port, "/api/v1/seasons?rule=scmj&token=" + token).Data<SeasonResponse>();
    ASSERT_TRUE(seasons.list);
    ASSERT_EQ(seasons.list->size(), 4u);
    for (const SeasonModel& season : *seasons.list) {
        EXPECT_EQ(season.rule, "scmj");
        EXPECT_GT(season.cardinal, 0);
        EXPECT_EQ(season.propType, 2);
    }
    auto levels = Get(port, "/api/v1/seasons?rule=room1&token=" + token).Data<SeasonResponse>();
    ASSERT_TRUE(levels.list);
    EXPECT_EQ(levels.list->size(), 9u);
    EXPECT_TRUE(Get(port, "/api/v1/seasons?rule=none&token=" + token).Data<SeasonResponse>().list->empty());
}

// Statistics and the playing list answer with empty records, while resuming a game or asking for
// an unknown round is NotFound.
TEST_F(ApiServiceTest, ANewAccountHasEmptyStatisticsAndNoGame) {
    std::string token = Token();
    auto profile = Get(port, "/api/v1/combat/profile?token=" + token).Data<scmj::CombatProfile>();
    EXPECT_EQ(profile.total, 0);
    auto playing = Get(port, "/api/v1/game/playing?token=" + token).Data<GamePlayingData>();
    ASSERT_TRUE(playing.list);
    EXPECT_TRUE(playing.list->empty());
    auto resume = Post(port, "/api/v1/game/resume?token=" + token);
    EXPECT_EQ(resume.Code(), codes::NotFound);
    // An empty record goes with the refusal, so the client's typed layer passes the code on.
    EXPECT_FALSE(resume.Data<GamePlayingInfo>().gameId);
    EXPECT_EQ(Get(port, "/api/v1/combat/round?gameId=nope&token=" + token).Code(), codes::NotFound);
}

// Follows an order from offer to credit, comparing the account's balance in the store before and
// after each step. In the store's calls, 1 is the balance shown as diamonds and 2 the one shown as
// beans.
TEST_F(ApiServiceTest, AnOrderPaidThroughTheDevelopmentGatewayCreditsItsDiamondsOnce) {
    std::string token = Token();
    auto offers = Get(port, "/api/v1/shop/recharge?token=" + token).Data<RechargeListResp>();
    ASSERT_TRUE(offers.list && !offers.list->empty());
    const RechargeItem& offer = offers.list->back();
    int64_t account = server->GetStore().AccountByUserId("alice").id;
    // Read before ordering, so the test doesn't depend on what a new account starts with.
    int64_t before = server->GetStore().Balance(account, 1);

    auto created = Post(port, "/api/v1/pay/order?token=" + token, "gateway=v0&scene=shop&sku=" + *offer.sku + "&turn=0");
    ASSERT_EQ(created.Code(), 0);
    auto order = created.Data<OrderData>();
    ASSERT_TRUE(order.orderId);
    EXPECT_EQ(order.userId, "alice");
    EXPECT_EQ(order.price, offer.price);

    EXPECT_EQ(Post(port, "/api/v1/pay/v0/ack?token=" + token, "orderId=" + *order.orderId + "&turn=0").Code(), 0);
    // The credit is the bought amount plus the extra that comes with the offer.
    EXPECT_EQ(server->GetStore().Balance(account, 1), before + offer.amount + offer.present);
    // A client may repeat its acknowledgement. The order is no longer pending, so the repeat is
    // refused and the balance below stays as it was.
    EXPECT_EQ(Post(port, "/api/v1/pay/v0/ack?token=" + token, "orderId=" + *order.orderId + "&turn=0").Code(), codes::OrderNotPending);
    EXPECT_EQ(server->GetStore().Balance(account, 1), before + offer.amount + offer.present);
    auto balances = Get(port, "/api/v1/balances?token=" + token).Data<ExchangeData>();
    // Balances are sent as text, hence the conversion.
    EXPECT_EQ(balances.diamonds, std::to_string(before + offer.amount + offer.present));
    EXPECT_EQ(balances.beans, std::to_string(server->GetStore().Balance(account, 2)));
    // Another account cannot pay (or see) this order.
    EXPECT_EQ(Post(port, "/api/v1/pay/v0/ack?token=" + Token("mallory"), "orderId=" + *order.orderId).Code(), codes::OrderNotPending);
    EXPECT_EQ(Post(port, "/api/v1/pay/order?token=" + token, "sku=unknown").Code(), codes::UnknownProduct);
}

// The token is valid throughout, so the refusal can only come from the number. Each answer must
// name the field at fault, which is how a client learns which one to mend.
TEST_F(ApiServiceTest, NumbersOutOfRangeOrMalformedAreRefusedNamingTheField) {
    std::string token = Token();
    struct Case {
        http::verb method;
        std::string target;
        std::string form;
        const char* field;
    };
    // Nineteen nines exceed the largest signed 64-bit number, 9223372036854775807, but still fit
    // an unsigned one. The ack case appends another 9 to pass that range too. 2147483648 is one
    // more than a signed 32-bit number holds.
    const std::string huge = "9999999999999999999";
    const Case cases[] = {
        {http::verb::post, "/api/v1/pay/order", "sku=diamond-60&turn=" + huge, "turn"},
        {http::verb::post, "/api/v1/pay/order", "sku=diamond-60&turn=2147483648", "turn"},
        {http::verb::post, "/api/v1/pay/order", "sku=diamond-60&turn=-1", "turn"},
        {http::verb::post, "/api/v1/pay/order", "sku=diamond-60&turn=1x", "turn"},
        {http::verb::post, "/api/v1/pay/order", "sku=diamond-60&turn=", "turn"},
        {http::verb::post, "/api/v1/pay/v0/ack", "orderId=x&turn=" + huge + "9", "turn"},
        {http::verb::get, "/api/v1/shop/revive/packet?gameId=g&turn=" + huge, "", "turn"},
        {http::verb::get, "/api/v1/shop/revive/packet?gameId=g", "", "turn"},
        {http::verb::post, "/api/v1/shop/revive/packet?gameId=g&turn=1", "amount=" + huge, "amount"},
        {http::verb::post, "/api/v1/shop/revive/packet?gameId=g&turn=1", "amount=0", "amount"},
        {http::verb::get, "/api/v1/shop/revive/packet/done?gameId=g&turn=-" + huge, "", "turn"},
    };
    for (const Case& c : cases) {
        // Some targets already have a query, so the token is joined with & there and with ?
        // elsewhere.
        std::string target = c.target + (c.target.find('?') == std::string::npos ? "?" : "&") + "token=" + token;
        SCOPED_TRACE(target + " " + c.form);
        auto answer = HttpRequest(port, c.method, target, c.form);
        // Unlike most refusals tested here, this one is checked in the HTTP status as well as in
        // the message's code.
        EXPECT_EQ(answer.status, 400u);
        ASSERT_TRUE(answer.message);
        EXPECT_EQ(answer.Code(), codes::BadRequest);
        EXPECT_NE(answer.message->msg.value_or("").find(c.field), std::string::npos) << answer.message->msg.value_or("");
    }
    // The largest turn is still a turn.
    EXPECT_EQ(Post(port, "/api/v1/pay/order?token=" + token, "sku=diamond-60&turn=2147483647").Code(), 0);
}

// An order's texts may take up to 32 bytes, counted after decoding and not in characters. A text
// that is longer or is not valid UTF-8 is refused, never cut short.
TEST_F(ApiServiceTest, OrderTextsAreKeptWholeOrRefused) {
    std::string token = Token();
    std::string thirtyBytes;
    for (int i = 0; i < 10; ++i) thirtyBytes += "%E4%B8%AD";  // 中, three bytes each
    struct Case {
        std::string form;
        bool accepted;
    };
    // 30 bytes plus "ab" makes exactly 32 and is kept; 30 plus one more three-byte character makes
    // 33 and is refused. %E4%B8 is the start of a three-byte character whose last byte is absent.
    const Case cases[] = {
        {"gateway=v0&scene=" + thirtyBytes + "ab", true},
        {"gateway=v0&scene=" + thirtyBytes + "%E4%B8%AD", false},
        {"gateway=" + std::string(33, 'g') + "&scene=shop", false},
        {"gateway=v0&scene=%FF%FE", false},
        {"gateway=%E4%B8&scene=shop", false},
        // An encoded surrogate, an overlong "/", a code point past U+10FFFF.
        {"gateway=v0&scene=%ED%A0%80", false},
        {"gateway=v0&scene=a%C0%AFb", false},
        {"gateway=v0&scene=%F4%90%80%80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto answer = Post(port, "/api/v1/pay/order?token=" + token, c.form + "&sku=diamond-60&turn=0");
        if (!c.accepted) {
            EXPECT_EQ(answer.Code(), codes::BadRequest);
            continue;
        }
        ASSERT_EQ(answer.Code(), 0);
        auto order = server->GetStore().Order(*answer.Data<OrderData>().orderId);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->scene.size(), 32u);
        // The last two bytes are compared as well, since a text cut inside its final characters
        // would lose them.
        EXPECT_EQ(order->scene.substr(30), "ab");
    }
}

// All parameters are well formed, so the answer is about the player's state: no bankruptcy is open
// for this game and turn.
TEST_F(ApiServiceTest, ReviveCallsAnswerNotBankruptOutsideABankruptcy) {
    std::string token = Token();
    EXPECT_EQ(Get(port, "/api/v1/shop/revive/packet?gameId=g1&turn=3&token=" + token).Code(), codes::NotBankrupt);
    EXPECT_EQ(Post(port, "/api/v1/shop/revive/packet?gameId=g1&turn=3&token=" + token, "amount=10").Code(), codes::NotBankrupt);
    EXPECT_EQ(Get(port, "/api/v1/shop/revive/packet/done?gameId=g1&turn=3&token=" + token).Code(), codes::NotBankrupt);
}

TEST_F(ApiServiceTest, ABodyOver64KiBIsRefused) {
    // 70 * 1024 digits and the field name come to 71686 bytes, above the limit of 65536. The
    // refusal is the HTTP status 413.
    std::string body = "phone=" + std::string(70 * 1024, '1');
    EXPECT_EQ(Post(port, "/api/v1/login/code", body).status, 413u);
    // The server still serves the next client.
    EXPECT_EQ(Get(port, "/api/v1/login/mock?id=alice").Code(), 0);
}

// Builds its own server, since the switch has to be set before Start. Stop comes before the folder
// is removed, so nothing is deleted under a running server; the tests below keep the same order.
TEST(ApiServiceConfigTest, MockLoginIsOffUnlessEnabled) {
    auto folder = FreshFolder();
    ServerConfig config = TestConfig(folder);
    config.allowMockLogin = false;
    Server server(config, std::make_unique<CapturingCodeSender>());
    server.Start();
    auto answer = Get(server.Port(), "/api/v1/login/mock?id=alice");
    EXPECT_EQ(answer.Code(), codes::MockLoginDisabled);
    EXPECT_FALSE(answer.message->data);
    server.Stop();
    std::filesystem::remove_all(folder);
}

// With mockLoginVerified on, the account is verified without a real-name check; in the fixture's
// setup a new account starts unverified.
TEST(ApiServiceConfigTest, LocalPlayMarksTheDevelopmentLoginsAccountsVerified) {
    auto folder = FreshFolder();
    ServerConfig config = TestConfig(folder);
    config.mockLoginVerified = true;
    Server server(config, std::make_unique<CapturingCodeSender>());
    server.Start();
    auto login = Get(server.Port(), "/api/v1/login/mock?id=local");
    ASSERT_EQ(login.Code(), 0);
    const std::string token = *login.Data<TokenResp>().token;
    EXPECT_TRUE(Get(server.Port(), "/api/v1/profile?token=" + token).Data<NLoginProfile>().verified);
    server.Stop();
    std::filesystem::remove_all(folder);
}

TEST(ApiServiceConfigTest, AHostNameIsResolved) {
    auto folder = FreshFolder();
    ServerConfig config = TestConfig(folder);
    // A name in place of a numeric address has to be looked up before the server can listen. The
    // request below shows that it does listen.
    config.host = "localhost";
    Server server(config, std::make_unique<CapturingCodeSender>());
    server.Start();
    EXPECT_EQ(Get(server.Port(), "/api/v1/login/mock?id=alice").Code(), 0);
    server.Stop();
    std::filesystem::remove_all(folder);
}

TEST(ApiServiceConfigTest, AProfileAnswers12012UntilItIsReady) {
    auto folder = FreshFolder();
    ServerConfig config = TestConfig(folder);
    // A delay of a minute is far longer than the test runs, so the profile can't become ready
    // midway. The login itself is not held back and still gives a token.
    config.profileDelay = std::chrono::milliseconds(60000);
    Server server(config, std::make_unique<CapturingCodeSender>());
    server.Start();
    std::string token = MockToken(server.Port(), "newcomer");
    auto answer = Get(server.Port(), "/api/v1/profile?token=" + token);
    EXPECT_EQ(answer.Code(), 12012);
    // A record comes with the code, so the client's typed layer passes the code on.
    EXPECT_TRUE(answer.message->data);
    server.Stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace scmj::server::testing
