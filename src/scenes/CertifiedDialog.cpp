/*
 * Collects a name and an identity number, rejects empty ones locally and sends the rest to the
 * server, whose answer arrives in a callback. The dialog may be gone by then, so the callback
 * holds a weak_ptr beside `this` and touches members only after locking it.
 */
#include "scenes/CertifiedDialog.h"

#include "engine/ui/Package.h"
#include "net/MajApi.h"
#include "scenes/Tip.h"

namespace scmj {

CertifiedDialog::CertifiedDialog() : Window("CertifiedDialog") { modal = true; }

void CertifiedDialog::OnInit() {
    auto content = engine::ui::Package::CreateObject("Hall", "Certified");
    // An empty element takes the panel's place if the package cannot supply it, so the content
    // pane is not null.
    if (!content) content = std::make_shared<engine::ui::Element>("Certified");
    SetContentPane(content);
    MakeFullScreen();
    confirmBtn = &content->Require<engine::ui::Button>("btnConfirm");
    closeBtn = &content->Require<engine::ui::Button>("btnBack");
    nameInput = &content->Require<engine::ui::TextInput>("nameIpt/ipt");
    idInput = &content->Require<engine::ui::TextInput>("idcardIpt/ipt");
    if (confirmBtn) confirmBtn->onClick.Set([this](engine::ui::Element&) { ConfirmAction(); });
    if (closeBtn) closeBtn->onClick.Set([this](engine::ui::Element&) { Hide(); });
}

void CertifiedDialog::ConfirmAction() {
    const std::string name = nameInput ? nameInput->GetText() : std::string();
    const std::string idNum = idInput ? idInput->GetText() : std::string();
    if (name.empty()) {
        Tip::ShowText("姓名不可为空");
        return;
    }
    if (idNum.empty()) {
        Tip::ShowText("身份证号不可为空");
        return;
    }
    std::weak_ptr<engine::ui::Element> alive = weak_from_this();
    MajApi::FCMCheck(name, idNum, [this, alive](int32_t code, std::string msg, std::optional<FCMResp> answer) {
        // Tips need no dialog, so the outcome is shown even if the dialog has gone meanwhile.
        if (code != 0) {
            Tip::ShowText(msg.empty() ? "认证失败，请重试~" : msg);
            return;
        }
        // Code 0 alone is no pass: the status must be Done too.
        if (!answer || answer->status != FCMStatus::Done) {
            const std::string reason = answer ? answer->reason.value_or("") : std::string();
            Tip::ShowText(reason.empty() ? "认证失败，请联系客服" : reason);
            return;
        }
        Tip::ShowText("认证成功！");
        // The lock also keeps the dialog alive through Hide and closeCallback, in case hiding it
        // drops the last other reference.
        auto self = alive.lock();
        if (!self) return;
        Hide();
        if (closeCallback) closeCallback();
    });
}

}  // namespace scmj
