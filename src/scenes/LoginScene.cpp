/*
 * Takes the user from the splash to the hall by one of two routes that meet in CheckSceneJump. The
 * constructor loads the stored token into MajHttp, which has to happen before TryAutoLogin checks
 * it after the splash. With a usable token the profile is fetched and retried while not ready;
 * otherwise the form stays, and SendCode and LoginAction serve it once the agreement is ticked.
 * LoginAction also leaves the token and profile in Transfer for later scenes.
 */
#include "scenes/LoginScene.h"

#include "engine/Async.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Scope.h"
#include "engine/Node.h"
#include "engine/OpenUrl.h"
#include "engine/Preferences.h"
#include "engine/RealTimeWait.h"
#include "engine/ui/Package.h"
#include "engine/ui/Panel.h"
#include "net/LocalKey.h"
#include "net/MajApi.h"
#include "net/MajHttp.h"
#include "scenes/CertifiedDialog.h"
#include "scenes/SceneView.h"
#include "scenes/Tip.h"
#include "session/SceneType.h"
#include "session/TransKey.h"
#include "session/Transfer.h"

#include <fmt/format.h>

#include <regex>

namespace scmj {
namespace {

constexpr const char* LoginFailed = "登录失败，请重新登录";
// The one answer code that TryAutoLogin retries; other failures end the attempt with a message.
constexpr int ProfileNotReady = 12012;
// Retries after the first attempt, so at most six profile requests are made, with a one-second
// pause before each retry.
constexpr int AutoLoginRetries = 5;

void LoadHall() { engine::FrameLoop::Instance().LoadScene(static_cast<int>(SceneType::Hall)); }

}  // namespace

LoginScene::LoginScene() {
    // This platform has no usage analytics or performance reporting to switch off.
    engine::ui::Package::AddPackage("Basic");
    ReadHttpStorage();
}

void LoginScene::ReadHttpStorage() {
    engine::Preferences& store = engine::Preferences::Default();
    MajHttp::ReadStorage(store.GetString(LocalKey::TOKEN), store.GetString(LocalKey::TOKENEXPIRE));
}

bool LoginScene::IsPhoneNumber(const std::string& phone) {
    // Static, so the expression is compiled once. It takes exactly 11 digits with a listed prefix:
    // 147 passes, 144 does not.
    static const std::regex pattern(R"(^1(3\d|4[5-9]|5[0-35-9]|6[2567]|7[0-8]|8\d|9[0-35-9])\d{8}$)");
    return std::regex_match(phone, pattern);
}

void LoginScene::Start() {
    const engine::ui::Element& view = SceneView(*this);
    phoneIpt = &view.Require<engine::ui::TextInput>("main/phoneIpt");
    codeIpt = &view.Require<engine::ui::TextInput>("main/sendCode/ipt");
    codeSend = &view.Require<engine::ui::Button>("main/sendCode/send");
    checkBox = &view.Require<engine::ui::Button>("main/privacyBtn");
    loginBtn = &view.Require<engine::ui::Button>("main/loginBtn");
    privacyTf = &view.Require<engine::ui::RichText>("main/privacyTf");
    c1 = &view.Require("main").RequireController("c1");

    // A missing entry reads as 0, so the box starts unticked until an acceptance has been stored.
    checkBox->SetSelected(engine::Preferences::Default().GetInt(LocalKey::AGREEPRIVACY).value_or(0) > 0);
    privacyTf->linkColor = {0.29803923f, 0.7490196f, 0.50980395f, 1.0f};

    codeSend->onClick.Set([this](engine::ui::Element&) { SendCode(); });
    loginBtn->onClick.Set([this](engine::ui::Element&) { LoginAction(); });
    checkBox->onClick.Set([this](engine::ui::Element&) { AgreeAction(); });
    privacyTf->onClickLink.Set([this](const std::string& link) { RuleAction(link); });

    engine::Scope::Use use(Lifetime());
    engine::Spawn(StartAfterSplash());
}

engine::Task<void> LoginScene::StartAfterSplash() {
    co_await engine::WaitRealTime(1.5);
    if (c1) c1->SetSelectedPage("login");
    TryAutoLogin(0);
}

void LoginScene::TryAutoLogin(int count) {
    if (!MajHttp::CheckToken()) return;
    Tip::ShowLoading("登录中", true);
    engine::Scope::Use use(Lifetime());
    MajApi::GetProfile([this, count](int32_t code, std::string msg, std::optional<NLoginProfile> record) {
        engine::Log::Trace("TryAutoLogin({0}) profile answered {1}", count, code);
        // Returning before HideLoading keeps the overlay up between retries. Count runs from 0,
        // and the attempt with count 5 is the last.
        if (code == ProfileNotReady && count < AutoLoginRetries) {
            engine::Spawn(RetryAutoLogin(count + 1));
            return;
        }
        Tip::HideLoading();
        if (code != 0) {
            Tip::ShowText(msg.empty() ? LoginFailed : msg);
            return;
        }
        profile = std::move(record);
        CheckSceneJump();
    });
}

engine::Task<void> LoginScene::RetryAutoLogin(int count) {
    co_await Utils::Async::Delay(1.0f);
    TryAutoLogin(count);
}

bool LoginScene::CheckPhone(const std::string& phone) {
    if (phone.empty()) {
        Tip::ShowText("手机号不可为空");
        return false;
    }
    if (!IsPhoneNumber(phone)) {
        Tip::ShowText("请输入正确格式的手机号");
        return false;
    }
    return true;
}

bool LoginScene::AgreementAccepted() const { return checkBox && checkBox->Selected(); }

void LoginScene::SendCode() {
    if (!AgreementAccepted()) {
        Tip::ShowText(AgreementMissing);
        return;
    }
    if (waitSecs > 0) {
        Tip::ShowText("请求过频，稍等一下再试吧~");
        return;
    }
    const std::string phone = phoneIpt->GetText();
    if (!CheckPhone(phone)) return;
    engine::Scope::Use use(Lifetime());
    MajApi::GetPhoneCode(phone, [this](int32_t code, std::string msg, std::optional<PhoneCodeResp> answer) {
        if (code != 0) {
            Tip::ShowText(msg.empty() ? "验证码发送失败，请检查网络后重试" : msg);
            return;
        }
        Tip::ShowText("发送成功");
        // A reply without a record sets no wait, so another code can be requested at once.
        waitSecs = answer ? answer->waitSecs : 0;
        // A countdown already running picks up the new waitSecs by itself; a second one would
        // count down twice as fast.
        if (!_countdownRunning && waitSecs > 0) engine::Spawn(RunCountdown());
    });
}

engine::Task<void> LoginScene::RunCountdown() {
    _countdownRunning = true;
    // At most waitSecs + 1 firings, one a second; the task ends with the scene.
    for (int firings = waitSecs + 1; firings > 0; --firings) {
        co_await Utils::Async::Delay(1.0f);
        --waitSecs;
        if (codeSend) codeSend->SetTitle(waitSecs > 0 ? fmt::format("{0}({1}s)", SendTitle, waitSecs) : SendTitle);
        if (waitSecs <= 0) break;
    }
    waitSecs = std::max(waitSecs, 0);
    _countdownRunning = false;
}

void LoginScene::LoginAction() {
    if (!AgreementAccepted()) {
        Tip::ShowText(AgreementMissing);
        return;
    }
    // Results of an earlier login are dropped before the input is checked, so neither a rejected
    // number nor a failed request leaves an old token or profile behind, here or in Transfer.
    tRsp.reset();
    profile.reset();
    Transfer& transfer = Transfer::instance();
    if (transfer.data) {
        transfer.data->erase(TransKey::TOKEN);
        transfer.data->erase(TransKey::PROFILE);
    }
    const std::string phone = phoneIpt->GetText();
    const std::string code = codeIpt->GetText();
    if (!CheckPhone(phone)) return;
    if (code.empty()) {
        Tip::ShowText("验证码不可为空");
        return;
    }
    engine::Scope::Use use(Lifetime());
    MajApi::PhoneLogin(phone, code, [this](int32_t result, std::string msg, std::optional<NLogin> login) {
        if (result != 0 || !login) {
            // With result 0 but no login record, the message does not describe a failure, so the
            // general text is shown instead.
            Tip::ShowText(msg.empty() || result == 0 ? "登录失败，请检查网络后重试" : msg);
            return;
        }
        tRsp = TokenResp{login->token, login->expire};
        profile = login->profile;
        Transfer& handOff = Transfer::instance();
        // The hand-off map may not exist yet, and writing through an empty optional would be
        // undefined.
        if (!handOff.data) handOff.data.emplace();
        (*handOff.data)[TransKey::TOKEN] = *tRsp;
        if (profile) (*handOff.data)[TransKey::PROFILE] = *profile;
        CheckSceneJump();
    });
}

void LoginScene::AgreeAction() { 
    engine::Preferences& store = engine::Preferences::Default();
    store.SetInt(LocalKey::AGREEPRIVACY, 1);
    store.Save();
}

void LoginScene::RuleAction(const std::string& link) {
    engine::Log::Trace("privacy link {}", link);
    if (!link.empty()) engine::OpenUrl(link);
}

// A missing profile is treated like an unverified one: the dialog opens, and loading the hall is
// left to its closeCallback.
void LoginScene::CheckSceneJump() {
    if (profile && profile->verified) {
        LoadHall();
        return;
    }
    auto dialog = std::make_shared<CertifiedDialog>();
    dialog->closeCallback = [] { LoadHall(); };
    dialog->Show();
}

}  // namespace scmj
