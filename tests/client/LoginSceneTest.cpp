// The login scene against the reference server: the stored-token login (also while the profile is
// not ready yet), the phone and code login with the real-name dialog, and the checks that keep a
// request from going out.
#include "FrontEndFixture.h"
#include "server/support/IdentityNumber.h"

#include <sqlite3.h>

#include "engine/ui/Controller.h"
#include "net/LocalKey.h"
#include "scenes/LocalAccount.h"
#include "scenes/LoginScene.h"

namespace scmj::test {
namespace {

using scmj::testing::WithCheckDigit;

class LoginSceneTest : public FrontEndFixture {
protected:
    // Opens the login scene and waits for its login page.
    void OpenLogin() {
        Open(SceneType::Login);
        ASSERT_TRUE(Pump([&] {
            auto* main = Find("main");
            auto* page = main ? main->GetController("c1") : nullptr;
            return page && page->SelectedPage() == "login";
        }));
    }
    // Every account's profile delay has passed.
    void MakeProfilesReady() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(config.database.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE accounts SET created_at = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    void Agree() {
        if (!Need<engine::ui::Button>("privacyBtn").Selected()) Press("privacyBtn");
    }

    struct LogLines {
        std::vector<std::string> lines;
        engine::Log::Capture capture{[this](spdlog::level::level_enum, const std::string& line) { lines.push_back(line); }};
        int Count(const std::string& part) const {
            int count = 0;
            for (const auto& line : lines) count += line.find(part) != std::string::npos;
            return count;
        }
    } log;
};

TEST(LoginPhoneNumberTest, OnlyElevenDigitNumbersOfTheKnownRangesAreAccepted) {
    struct Case {
        const char* phone;
        bool accepted;
    };
    for (const Case& c : {Case{"13812345678", true}, Case{"19912345678", true}, Case{"14512345678", true},
                          Case{"19412345678", false}, Case{"12012345678", false}, Case{"1381234567", false},
                          Case{"138123456789", false}, Case{"1381234567a", false}, Case{"", false}}) {
        EXPECT_EQ(LoginScene::IsPhoneNumber(c.phone), c.accepted) << c.phone;
    }
}

TEST_F(LoginSceneTest, AStoredTokenLogsInByItselfOnceTheProfileIsReady) {
    // The profile answers 12012 until the test makes it ready; the scene asks again a second apart.
    config.profileDelay = std::chrono::hours(1);
    StartServerAndClient();
    engine::Scope::Use use(loop->ProcessScope());
    auto fetched = LocalAccount::ObtainToken();
    ASSERT_TRUE(Pump([&] { return fetched.IsDone(); }));
    ASSERT_TRUE(engine::Preferences::Default().GetString(LocalKey::TOKEN));

    Open(SceneType::Login);
    ASSERT_TRUE(Pump([&] { return log.Count("profile answered 12012") >= 2; }));
    EXPECT_TRUE(LoadingShown());
    MakeProfilesReady();
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));
    EXPECT_FALSE(LoadingShown());
    EXPECT_LE(log.Count("profile answered 12012"), 5);
}

TEST_F(LoginSceneTest, AProfileNeverReadyEndsAfterFiveRetriesWithTheServersMessage) {
    config.profileDelay = std::chrono::hours(1);
    StartServerAndClient();
    engine::Scope::Use use(loop->ProcessScope());
    auto fetched = LocalAccount::ObtainToken();
    ASSERT_TRUE(Pump([&] { return fetched.IsDone(); }));

    Open(SceneType::Login);
    ASSERT_TRUE(Pump([&] { return ToastShown("资料尚未就绪"); }));
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(log.Count("profile answered 12012"), 6);
    EXPECT_EQ(ActiveScene(), static_cast<int>(SceneType::Login));
}

TEST_F(LoginSceneTest, NothingIsRequestedBeforeTheAgreementAndWellFormedInput) {
    StartServerAndClient();
    OpenLogin();
    struct Case {
        const char* button;
        bool agree;
        const char* phone;
        const char* code;
        const char* toast;
    };
    for (const Case& c : {Case{"loginBtn", false, "", "", LoginScene::AgreementMissing},
                          Case{"send", false, "13812345678", "", LoginScene::AgreementMissing},
                          Case{"send", true, "", "", "手机号不可为空"},
                          Case{"send", true, "19412345678", "", "请输入正确格式的手机号"},
                          Case{"loginBtn", true, "1381234567", "123456", "请输入正确格式的手机号"},
                          Case{"loginBtn", true, "13812345678", "", "验证码不可为空"}}) {
        SCOPED_TRACE(std::string(c.button) + " " + c.phone);
        engine::ui::Root::Instance().RemoveChildren();
        Open(SceneType::Login);
        OpenLogin();
        if (c.agree) Agree();
        Type("main/phoneIpt", c.phone);
        Type("main/sendCode/ipt", c.code);
        Press(c.button);
        EXPECT_EQ(Toasts(), std::vector<std::string>{c.toast});
    }
    EXPECT_EQ(log.Count("/api/v1/login"), 0);
}

TEST_F(LoginSceneTest, PhoneAndCodeLoginPassesTheRealNameCheckIntoTheHall) {
    StartServerAndClient();
    OpenLogin();
    Press("privacyBtn");
    EXPECT_EQ(engine::Preferences::Default().GetInt(LocalKey::AGREEPRIVACY), 1);
    // The agreement links open in the browser.
    ASSERT_TRUE(Need<engine::ui::RichText>("privacyTf").ClickLink("https://scmj.example/privacy"));
    EXPECT_EQ(openedUrls, std::vector<std::string>{"https://scmj.example/privacy"});

    const std::string phone = "13812345678";
    Type("main/phoneIpt", phone);
    Press("send");
    ASSERT_TRUE(Pump([&] { return ToastShown("发送成功"); }));
    // The countdown: one second later the button counts, and a second request is refused.
    ASSERT_TRUE(Pump([&] { return Need<engine::ui::Button>("send").Title() == "发送验证码(59s)"; }));
    Press("send");
    EXPECT_TRUE(ToastShown("请求过频，稍等一下再试吧~"));

    Type("main/sendCode/ipt", CodeFromFile(phone));
    Press("loginBtn");
    ASSERT_TRUE(Pump([&] { return Find("Certified") != nullptr; }));
    EXPECT_TRUE(Transfer::instance().Get<TokenResp>("token"));

    // Closing the dialog keeps the player on the login scene; logging in again reopens it.
    Press("btnBack");
    loop->Step(1.0f / 60);
    EXPECT_EQ(Find("Certified"), nullptr);
    EXPECT_EQ(ActiveScene(), static_cast<int>(SceneType::Login));

    Type("main/sendCode/ipt", "");
    Type("main/phoneIpt", phone);
    // The used code is gone; a new one comes only after the wait, so the same login takes the
    // stored token path instead: the next process start.
    MajHttp::hadReadedDisk = false;
    engine::ui::Root::Instance().RemoveChildren();
    Open(SceneType::Login);
    OpenLogin();
    ASSERT_TRUE(Pump([&] { return Find("Certified") != nullptr; }));

    Type("nameIpt/ipt", "张三");
    Press("btnConfirm");
    EXPECT_TRUE(ToastShown("身份证号不可为空"));
    Type("idcardIpt/ipt", "110101199001011234");
    Press("btnConfirm");
    ASSERT_TRUE(Pump([&] { return ToastShown("身份证号码错误"); }));
    EXPECT_EQ(ActiveScene(), static_cast<int>(SceneType::Login));
    Type("idcardIpt/ipt", WithCheckDigit("11010119900101123"));
    Press("btnConfirm");
    ASSERT_TRUE(PumpUntilScene(SceneType::Hall));
    EXPECT_TRUE(ToastShown("认证成功！"));
}

}  // namespace
}  // namespace scmj::test
