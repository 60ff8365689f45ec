#pragma once
// The first scene: logs the user in by phone number and SMS code, or by itself with the token an
// earlier run stored, then loads the hall (after the real-name check for an unverified account).
// It also keeps the user's acceptance of the service agreement, without which no code and no
// login can be requested. A component of the login scene's UI node, beside its panel.
#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controller.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextInput.h"
#include "wire/Records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace scmj {

class LoginScene : public engine::Component {
public:
    // Hands the stored token and its expiry to the token check.
    LoginScene();

    // Phone numbers the code and login requests accept.
    static bool IsPhoneNumber(const std::string& phone);

    void SendCode();
    void LoginAction();
    void AgreeAction();
    void RuleAction(const std::string& link);
    void TryAutoLogin(int count);
    void CheckSceneJump();

    engine::ui::TextInput* phoneIpt = nullptr;
    engine::ui::TextInput* codeIpt = nullptr;
    engine::ui::Button* codeSend = nullptr;
    engine::ui::Button* checkBox = nullptr;
    engine::ui::Button* loginBtn = nullptr;
    engine::ui::RichText* privacyTf = nullptr;
    engine::ui::Controller* c1 = nullptr;
    // Seconds until another code may be requested.
    int32_t waitSecs = 0;
    std::optional<TokenResp> tRsp;
    std::optional<NLoginProfile> profile;

    // The title of "send" with no countdown running.
    static constexpr const char* SendTitle = "发送验证码";
    static constexpr const char* AgreementMissing = "请阅读并同意《用户服务协议》《隐私保护政策》";

protected:
    void Start() override;

private:
    static void ReadHttpStorage();
    engine::Task<void> StartAfterSplash();
    engine::Task<void> RunCountdown();
    engine::Task<void> RetryAutoLogin(int count);
    bool AgreementAccepted() const;
    // Tells the user what is wrong with the number, if anything.
    static bool CheckPhone(const std::string& phone);

    bool _countdownRunning = false;
};

}  // namespace scmj
