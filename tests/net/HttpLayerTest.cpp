/*
 * Exercises the game's network layer from its raw requests up to its typed operations against a
 * scripted local server. Raw calls report a code, a message and optional bytes; the typed layer
 * turns those bytes into a record and checks the login token before it sends. The token and the
 * flag for the disk check are static state, so tests set them before calling. Pump and StepFor
 * drive frames, and frame time can run far ahead of real time, which lets a five-second limit pass
 * quickly. Recorders count their calls so that a second callback is noticed.
 */
#include "ClientNetFixture.h"

#include "net/LocalKey.h"
#include "net/MajApi.h"
#include "net/URI.h"

#include <sys/stat.h>

#include <optional>

namespace scmj::testing {
namespace {

using namespace std::chrono_literals;

// The code starts at -100, which no test expects, so a callback that never ran cannot pass for a
// real result.
struct RawResult {
    int32_t code = -100;
    std::string msg;
    HttpManager::Data data;
    int calls = 0;
};

// The closure keeps a reference, so the result must outlive the request, including a late or
// repeated callback.
HttpManager::HttpResp Recorder(RawResult& result) {
    return [&result](int32_t code, std::string msg, HttpManager::Data data) {
        result.code = code;
        result.msg = std::move(msg);
        result.data = std::move(data);
        ++result.calls;
    };
}

// The counterpart of RawResult for the typed layer: the record is empty when nothing could be
// decoded.
template <typename T>
struct TypedResult {
    int32_t code = -100;
    std::string msg;
    std::optional<T> record;
    int calls = 0;
};

template <typename T>
MajHttp::Callback<T> Recorder(TypedResult<T>& result) {
    return [&result](int32_t code, std::string msg, std::optional<T> record) {
        result.code = code;
        result.msg = std::move(msg);
        result.record = std::move(record);
        ++result.calls;
    };
}

// Formats a moment relative to now as UTC text. A negative offset gives a time that has already
// passed.
std::string ExpiryIn(std::chrono::seconds offset) {
    const std::time_t at = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + offset);
    std::tm utc{};
    // UTC and not local time, because the text ends in "Z".
    gmtime_r(&at, &utc);
    // The text takes 20 characters and a terminator, so 32 bytes are enough.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

using HttpLayerTest = ClientNetFixture;

TEST_F(HttpLayerTest, TheTokenIsAppendedToEveryPathPercentEncodedAndOnlyWhenHeld) {
    StartServer();
    struct Case {
        std::optional<std::string> token;
        std::string path;
        std::string target;
    };
    // The token joins with "&" when the path already has a query and with "?" when it has none.
    // Letters, digits and "-", "_", ".", "~" stay as they are; in "a b&x=1/+" the rest becomes
    // %20, %26, %3D, %2F and %2B. Without a token nothing is appended.
    const std::vector<Case> cases = {
        {"tok-1_2.3~", "/api/v1/seasons?rule=scmj", "/api/v1/seasons?rule=scmj&token=tok-1_2.3~"},
        {"tok-1_2.3~", "/api/v1/profile", "/api/v1/profile?token=tok-1_2.3~"},
        {"a b&x=1/+", "/api/v1/profile", "/api/v1/profile?token=a%20b%26x%3D1%2F%2B"},
        {std::nullopt, "/api/v1/profile", "/api/v1/profile"},
    };
    for (const auto& c : cases) {
        HttpManager::Token = c.token;
        RawResult result;
        HttpManager::GetAsync(c.path, Recorder(result));
        ASSERT_TRUE(Pump([&] { return result.calls == 1; })) << c.target;
        EXPECT_EQ(server.Requests().back().target, c.target);
        EXPECT_EQ(server.Requests().back().headers.at("accept"), "application/msgpack");
    }
}

// Pending callbacks are kept in a dictionary, so equal URLs sent at the same moment need different
// keys, or one entry would replace another and its caller would never hear back.
TEST_F(HttpLayerTest, EqualRequestsMadeInTheSameMillisecondEachGetTheirAnswer) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) {
        return ScriptedServer::HttpReply(200, Body(HttpMessage{0, std::string("ok"), std::nullopt}));
    };
    StartServer();
    std::vector<RawResult> results(3);
    for (auto& result : results) HttpManager::GetAsync(URI::Profile, Recorder(result));
    // Checked before any frame runs, so no answer can have removed an entry yet.
    EXPECT_EQ(HttpManager::_MessageRespCbDic.size(), 3u);
    ASSERT_TRUE(Pump([&] { return HttpManager::_MessageRespCbDic.empty(); }));
    // Goes past the five-second limit: an answered request must not also report a timeout, which
    // would raise its count to 2.
    StepFor(5.5f, 0.25f);
    for (const auto& result : results) {
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.code, 0);
    }
}

// Frame time triggers the timeout while the real answer is still on its way. The answer then finds
// no pending entry and must not call back again.
TEST_F(HttpLayerTest, AnAnswerAfterTheLimitGivesTheTimeoutResultOnceAndIsDropped) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) {
        ScriptedServer::HttpReply reply(200, Body(HttpMessage{0, std::string("late"), std::nullopt}));
        reply.delay = 600ms;
        return reply;
    };
    StartServer();
    RawResult result;
    HttpManager::GetAsync(URI::Profile, Recorder(result));
    // Five seconds of frame time pass long before the answer's 0.6 s of real time.
    StepFor(5.1f, 0.25f);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.code, 5003);
    EXPECT_EQ(result.msg, "请求超时");
    EXPECT_EQ(CountLines("请求超时： " + HttpManager::BaseUrl() + "/api/v1/profile&"), 1);
    // The request did reach the server, so the silence checked below is about a dropped answer and
    // not about a request that was never sent.
    ASSERT_TRUE(Pump([&] { return server.Requests().size() == 1; }));
    StepFor(1.0f, 0.05f);  // the late answer arrives meanwhile
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(HttpManager::_MessageRespCbDic.empty());
}

TEST_F(HttpLayerTest, WhatTheServerSendsDecidesTheResult) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        int32_t code;
        std::string msg;
        bool data;
    };
    // Carries data as well as an error code, to show that both reach the caller when the status is
    // 500.
    HttpMessage failure{4001, std::string("余额不足"), wire::Encode(Empty{})};
    // A readable message decides the result whatever the status is. A 200 that cannot be parsed
    // gives code 0 without data, so code 0 alone does not prove success. An error status without a
    // readable message gives the same 5003 as a timeout; 0xC1 is a byte that MessagePack never
    // uses.
    const std::vector<Case> cases = {
        {"success", 200, Body(HttpMessage{0, std::string("ok"), wire::Encode(Empty{})}), 0, "ok", true},
        {"200 that is not MessagePack", 200, "<html>oops</html>", 0, "解析错误", false},
        {"error status with an HttpMessage", 500, Body(failure), 4001, "余额不足", true},
        {"error status without a body", 502, "", 5003, "请求超时", false},
        {"error status with another body", 500, "\xC1", 5003, "请求超时", false},
    };
    for (const auto& c : cases) {
        // The handler refers to the current case, so the server is stopped at the end of each
        // round, before that reference ends.
        server.onHttp = [&](const ScriptedServer::HttpExchange&) { return ScriptedServer::HttpReply(c.status, c.body); };
        StartServer();
        RawResult result;
        HttpManager::GetAsync(URI::Profile, Recorder(result));
        ASSERT_TRUE(Pump([&] { return result.calls > 0; }, 0.1f)) << c.name;
        // Runs on after the first callback to give a second one the chance to appear.
        StepFor(0.5f, 0.1f);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(result.msg, c.msg) << c.name;
        EXPECT_EQ(result.data.has_value(), c.data) << c.name;
        server.Stop();
    }
}

TEST_F(HttpLayerTest, TheTypedLayerDecodesTheRecordOrReportsAFailureToDecode) {
    struct Case {
        const char* name;
        std::string body;
        int32_t code;
        std::string msg;
        bool record;
    };
    NLoginProfile profile;
    profile.id = 7;
    profile.nickname = "七";
    HttpMessage withoutData{0, std::string("ok"), std::nullopt};
    // Valid MessagePack, but a plain string: decoding must fail because of the type and not
    // because the bytes are broken.
    HttpMessage wrongRecord{0, std::string("ok"), std::vector<uint8_t>{0xA4, 't', 'e', 'x', 't'}};
    // Code 0 without a usable record becomes 5001, whether the data is missing, is of another type
    // or the whole answer is unreadable. A server error keeps its own code and message, here
    // 12012, and still delivers its record.
    const std::vector<Case> cases = {
        {"record", Answer(profile), 0, "", true},
        {"no data", Body(withoutData), 5001, "数据解析失败", false},
        {"data of another record", Body(wrongRecord), 5001, "数据解析失败", false},
        {"server error with a record", Answer(profile, 12012, "稍后"), 12012, "稍后", true},
        {"not MessagePack", "garbage", 5001, "数据解析失败", false},
    };
    // With both copies of the token set and the disk check marked as done, GetProfile sends at
    // once.
    HttpManager::Token = MajHttp::localToken = "t";
    MajHttp::hadReadedDisk = true;
    for (const auto& c : cases) {
        server.onHttp = [&](const ScriptedServer::HttpExchange&) { return ScriptedServer::HttpReply(200, c.body); };
        StartServer();
        TypedResult<NLoginProfile> result;
        MajApi::GetProfile(Recorder(result));
        ASSERT_TRUE(Pump([&] { return result.calls > 0; })) << c.name;
        StepFor(0.2f);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(result.msg, c.msg) << c.name;
        EXPECT_EQ(result.record.has_value(), c.record) << c.name;
        if (c.record) {
            EXPECT_EQ(result.record->id, 7) << c.name;
        }
        server.Stop();
    }
}

// The first check takes over a stored token that is still valid and may start one refresh. Later
// checks must repeat the answer without examining the token again.
TEST_F(HttpLayerTest, TheFirstCheckExaminesTheStoredTokenOnce) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) {
        return ScriptedServer::HttpReply(200, Answer(TokenResp{std::string("fresh"), ExpiryIn(std::chrono::hours(48))}));
    };
    StartServer();
    struct Case {
        const char* name;
        std::optional<std::string> expire;
        bool valid;
        bool refresh;
        const char* line;
    };
    // An expiry that is past, unreadable or missing counts as invalid, and then no refresh is
    // sent.
    const std::vector<Case> cases = {
        {"10 hours left", ExpiryIn(std::chrono::hours(10)), true, true, "check token 本地token有效但需要刷新"},
        {"2 hours left", ExpiryIn(std::chrono::hours(2)), true, false, "check token 本地token有效无需刷新"},
        {"expired a minute ago", ExpiryIn(-std::chrono::minutes(1)), false, false, "check token 本地token失效"},
        {"unreadable", std::string("tomorrow"), false, false, "check token 本地token失效"},
        {"missing", std::nullopt, false, false, "check token 本地token失效"},
    };
    for (const auto& c : cases) {
        // Brings back the state before the first check, so every case examines its own stored
        // token.
        HttpManager::Token.reset();
        MajHttp::hadReadedDisk = false;
        MajHttp::ReadStorage("stored", c.expire);
        const auto before = server.Requests().size();
        EXPECT_EQ(MajHttp::CheckToken(), c.valid) << c.name;
        // The second call must not send another refresh; the request count below allows one at
        // most.
        EXPECT_EQ(MajHttp::CheckToken(URI::Profile), c.valid) << c.name;
        EXPECT_EQ(CountLines(c.line) > 0, true) << c.name;
        // The stored token becomes the active one only when it is valid.
        EXPECT_EQ(HttpManager::Token == std::optional<std::string>("stored"), c.valid) << c.name;
        // Where no refresh is due the Pump below returns at once, so these frames are what would
        // bring a stray request to light.
        StepFor(0.3f);
        ASSERT_TRUE(Pump([&] { return !c.refresh || server.Requests().size() == before + 1; })) << c.name;
        EXPECT_EQ(server.Requests().size(), before + (c.refresh ? 1 : 0)) << c.name;
        if (c.refresh) {
            EXPECT_EQ(server.Requests().back().method, "POST");
            EXPECT_EQ(server.Requests().back().target, "/api/v1/refresh_token?token=stored");
            // Waits for the new token to arrive, or the late answer could overwrite the token of
            // the next case.
            ASSERT_TRUE(Pump([&] { return HttpManager::Token == std::optional<std::string>("fresh"); }));
        }
        {
            // Three cases expect the same log line, so lines left from one case would satisfy the
            // next.
            std::lock_guard lock(logMutex);
            logLines.clear();
        }
    }
}

TEST_F(HttpLayerTest, TheLoginPathsNeedNoToken) {
    // Skips the stored token, so the results below depend on the path alone.
    MajHttp::hadReadedDisk = true;
    // The query must not stop the path from being recognised as a login path.
    EXPECT_TRUE(MajHttp::CheckToken("/api/v1/login/mock?id=auto_12"));
    for (const char* path : {URI::LoginCode, URI::PhoneLogin, URI::HuaweiLogin}) EXPECT_TRUE(MajHttp::CheckToken(path));
    EXPECT_FALSE(MajHttp::CheckToken(URI::Profile));
    EXPECT_FALSE(MajHttp::CheckToken());
}

// Both calls fail with 5000 without sending anything, but only the GET brings up the login scene.
TEST_F(HttpLayerTest, WithoutATokenAGetShowsTheLoginSceneAndAPostStays) {
    StartServer();
    int shown = 0;
    MajHttp::LoadLoginScene = [&] { ++shown; };
    MajHttp::hadReadedDisk = true;
    TypedResult<NLoginProfile> profile;
    MajApi::GetProfile(Recorder(profile));
    // No frame has run yet: a refused request calls back before GetProfile returns.
    EXPECT_EQ(profile.calls, 1);
    EXPECT_EQ(profile.code, 5000);
    EXPECT_EQ(profile.msg, "无效登录状态，请重新登录");
    EXPECT_EQ(shown, 1);
    TypedResult<GamePlayingInfo> resume;
    // The POST reports the same code but leaves the count of shown scenes at 1.
    MajApi::GameResume(Recorder(resume));
    EXPECT_EQ(resume.code, 5000);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(server.Requests().empty());
    // Without a hook (the net layer installs none) the GET still calls back once.
    MajHttp::LoadLoginScene = nullptr;
    MajApi::GetProfile(Recorder(profile));
    EXPECT_EQ(profile.calls, 2);
}

TEST_F(HttpLayerTest, ALoginStoresTheTokenInTheUserOnlyFileBeforeItsCallbackRuns) {
    NLogin login;
    login.token = "new-token";
    login.expire = ExpiryIn(std::chrono::hours(24));
    server.onHttp = [&](const ScriptedServer::HttpExchange& exchange) {
        // An exact match works because no token is held yet, so none is appended to the login
        // path.
        if (exchange.target == URI::PhoneLogin) return ScriptedServer::HttpReply(200, Answer(login));
        return ScriptedServer::HttpReply(200, Answer(CombatProfile{}));
    };
    StartServer();
    MajHttp::hadReadedDisk = true;
    bool asked = false;
    TypedResult<CombatProfile> combat;
    TypedResult<NLogin> result;
    MajApi::PhoneLogin("13800000000", "1234", [&](int32_t code, std::string msg, std::optional<NLogin> record) {
        Recorder(result)(code, std::move(msg), std::move(record));
        // Sent from inside the login callback. Its target below carries the new token, which
        // proves that the token was in place before the callback ran.
        MajApi::GetCombatProfile(Recorder(combat));
        asked = true;
    });
    ASSERT_TRUE(Pump([&] { return combat.calls == 1; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(result.code, 0);
    const auto seen = server.Requests();
    EXPECT_EQ(seen[0].body, "phone=13800000000&code=1234");
    EXPECT_EQ(seen[1].target, "/api/v1/combat/profile?token=new-token");
    // A second Preferences object reads the file again, so the values are known to be on disk and
    // not just in memory.
    engine::Preferences reread(folder / "preferences.json");
    EXPECT_EQ(reread.GetString(LocalKey::TOKEN), "new-token");
    EXPECT_EQ(reread.GetString(LocalKey::TOKENEXPIRE), login.expire);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "preferences.json").c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives nobody else
    // access.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(HttpLayerTest, EachOperationSendsItsMethodPathQueryAndForm) {
    // Code 1 without data gives the login and refresh operations no new token to take, so "T"
    // stays in force for the rows that follow them.
    server.onHttp = [](const ScriptedServer::HttpExchange&) {
        return ScriptedServer::HttpReply(200, Body(HttpMessage{1, std::string("x"), std::nullopt}));
    };
    StartServer();
    HttpManager::Token = MajHttp::localToken = "T";
    MajHttp::hadReadedDisk = true;
    struct Case {
        std::function<void(std::function<void()>)> call;
        std::string method;
        std::string target;
        std::string body;
    };
    // Adapts a plain closure to callbacks of every record type by ignoring their arguments.
    auto done = [](std::function<void()> d) { return [d](auto...) { d(); }; };
    // The token comes after the operation's own query, and form fields keep a fixed order. Values
    // are percent-encoded, so the rule "a&b c" is sent as a%26b%20c, and a name outside ASCII is
    // sent byte by byte in UTF-8. An absent name leaves its field out instead of sending it empty.
    const std::vector<Case> cases = {
        {[&](auto d) { MajApi::GetSeasonList("scmj", done(d)); }, "GET", "/api/v1/seasons?rule=scmj&token=T", ""},
        {[&](auto d) { MajApi::GetSeasonList("a&b c", done(d)); }, "GET", "/api/v1/seasons?rule=a%26b%20c&token=T", ""},
        {[&](auto d) { MajApi::ReviveExchange("g1", 12, 3000, done(d)); }, "POST",
         "/api/v1/shop/revive/packet?gameId=g1&turn=12&token=T", "amount=3000"},
        {[&](auto d) { MajApi::GetReviewData("g1", 3, done(d)); }, "GET",
         "/api/v1/shop/revive/packet?gameId=g1&turn=3&token=T", ""},
        {[&](auto d) { MajApi::GetReviewBackGame("g1", 3, done(d)); }, "GET",
         "/api/v1/shop/revive/packet/done?gameId=g1&turn=3&token=T", ""},
        {[&](auto d) { MajApi::CreateOrder("v0", "revive", "sku1", 4, done(d)); }, "POST", "/api/v1/pay/order?token=T",
         "gateway=v0&scene=revive&sku=sku1&turn=4"},
        {[&](auto d) { MajApi::PayOrder("o1", 4, done(d)); }, "POST", "/api/v1/pay/v0/ack?token=T", "orderId=o1&turn=4"},
        {[&](auto d) { MajApi::FCMCheck(std::nullopt, std::string("110"), done(d)); }, "POST",
         "/api/v1/fcm/check?token=T", "idNum=110"},
        {[&](auto d) { MajApi::FCMCheck(std::string("张三"), std::string("110"), done(d)); }, "POST",
         "/api/v1/fcm/check?token=T", "name=%E5%BC%A0%E4%B8%89&idNum=110"},
        {[&](auto d) { MajApi::GetPhoneCode("138", done(d)); }, "POST", "/api/v1/login/code?token=T", "phone=138"},
        {[&](auto d) { MajApi::HuaweiLogin("c0de", done(d)); }, "POST", "/api/v1/login/huawei?token=T", "code=c0de"},
        {[&](auto d) { MajApi::RechargeList(done(d)); }, "GET", "/api/v1/shop/recharge?token=T", ""},
        {[&](auto d) { MajApi::GetGamePlaying(done(d)); }, "GET", "/api/v1/game/playing?token=T", ""},
        {[&](auto d) { MajApi::GameResume(done(d)); }, "POST", "/api/v1/game/resume?token=T", ""},
        {[&](auto d) { MajApi::GetMaybeGameOver("g9", done(d)); }, "GET", "/api/v1/combat/round?gameId=g9&token=T", ""},
        {[&](auto d) { MajApi::GetCombatProfile(done(d)); }, "GET", "/api/v1/combat/profile?token=T", ""},
        {[&](auto d) { MajApi::GetToken("auto_5", done(d)); }, "GET", "/api/v1/login/mock?id=auto_5&token=T", ""},
        {[&](auto d) { MajApi::RefreshToken(done(d)); }, "POST", "/api/v1/refresh_token?token=T", ""},
    };
    for (const auto& c : cases) {
        bool finished = false;
        c.call([&] { finished = true; });
        ASSERT_TRUE(Pump([&] { return finished; })) << c.target;
        // Requests run one at a time, so the last recorded one belongs to this case.
        const auto seen = server.Requests().back();
        EXPECT_EQ(seen.method, c.method) << c.target;
        EXPECT_EQ(seen.target, c.target);
        EXPECT_EQ(seen.body, c.body) << c.target;
    }
}

TEST_F(HttpLayerTest, ASceneClosedWhileItsRequestIsInFlightHearsNothing) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) {
        ScriptedServer::HttpReply reply(200, Answer(NLoginProfile{}));
        reply.delay = 200ms;
        return reply;
    };
    StartServer();
    HttpManager::Token = MajHttp::localToken = "T";
    MajHttp::hadReadedDisk = true;
    auto scene = std::make_unique<engine::Scope>("scene");
    auto* seen = new int(0);  // freed below: ASan reports any use after the scene is gone
    {
        // The request belongs to the scope in use when it is made. The block ends that use before
        // the scope is destroyed.
        engine::Scope::Use use(*scene);
        MajApi::GetProfile([seen](int32_t, std::string, std::optional<NLoginProfile>) { ++*seen; });
    }
    // Happens before the first frame and within the 200 ms delay, so the answer arrives for a
    // scene that is already gone.
    scene.reset();
    delete seen;
    // The answer is taken (its key goes) but reaches nobody.
    ASSERT_TRUE(Pump([&] { return HttpManager::_MessageRespCbDic.empty(); }));
    StepFor(0.2f);
}

// The token is set but must not appear in the target, and no Accept header is sent. The body is
// handed over even though the status is 404, so the caller cannot tell an error page from a file
// by the task's result.
TEST_F(HttpLayerTest, OpenFileFetchesTheUrlAsItIs) {
    server.onHttp = [](const ScriptedServer::HttpExchange&) { return ScriptedServer::HttpReply(404, "replay bytes"); };
    StartServer();
    HttpManager::Token = "T";
    engine::Task<std::vector<uint8_t>> task = HttpManager::OpenFile(server.HttpBase() + "/replays/r1.bin");
    ASSERT_TRUE(Pump([&] { return task.IsDone(); }));
    const auto body = task.Get();
    EXPECT_EQ(std::string(body.begin(), body.end()), "replay bytes");
    const auto seen = server.Requests().back();
    EXPECT_EQ(seen.target, "/replays/r1.bin");
    EXPECT_EQ(seen.headers.count("accept"), 0u);
}

}  // namespace
}  // namespace scmj::testing
