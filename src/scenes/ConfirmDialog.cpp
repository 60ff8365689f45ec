/*
 * Builds the dialog from a package item, fills in its title and wires the two buttons to Hide. An
 * item that cannot be created is replaced by a bare element, after which Require looks up the
 * children.
 */
#include "scenes/ConfirmDialog.h"

#include "engine/ui/Button.h"
#include "engine/ui/Package.h"
#include "engine/ui/Text.h"

namespace scmj {

ConfirmDialog::ConfirmDialog(std::string package, std::string item, std::string text, std::function<void()> onConfirm)
    : Window("ConfirmDialog"),
      _package(std::move(package)),
      _item(std::move(item)),
      _text(std::move(text)),
      _onConfirm(std::move(onConfirm)) {
    modal = true;
}

void ConfirmDialog::OnInit() {
    auto content = engine::ui::Package::CreateObject(_package, _item);
    if (!content) content = std::make_shared<engine::ui::Element>(_item);
    SetContentPane(content);
    MakeFullScreen();
    if (auto* title = &content->Require<engine::ui::Text>("title")) title->SetText(_text);
    if (auto* ok = &content->Require<engine::ui::Button>("btnOk")) {
        ok->onClick.Set([this](engine::ui::Element&) {
            // Copied to a local first: hiding may release the dialog, and with it both _onConfirm
            // and this running lambda.
            auto confirm = _onConfirm;
            Hide();
            if (confirm) confirm();
        });
    }
    if (auto* cancel = &content->Require<engine::ui::Button>("btnCancel"))
        cancel->onClick.Set([this](engine::ui::Element&) { Hide(); });
}

}  // namespace scmj
