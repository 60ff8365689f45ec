#include "scenes/ConfirmDialog.h"

#include "engine/ui/Button.h"
#include "engine/ui/Package.h"
#include "engine/ui/Text.h"
#include "scenes/detail/Lookup.h"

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
    if (!content) content = std::make_shared<engine::ui::Component>(_item);
    SetContentPane(content);
    MakeFullScreen();
    if (auto* title = detail::Lookup<engine::ui::Text>(*content, "title", "ConfirmDialog")) title->SetText(_text);
    if (auto* ok = detail::Lookup<engine::ui::Button>(*content, "btnOk", "ConfirmDialog")) {
        ok->onClick.Set([this](engine::ui::Component&) {
            auto confirm = _onConfirm;
            Hide();
            if (confirm) confirm();
        });
    }
    if (auto* cancel = detail::Lookup<engine::ui::Button>(*content, "btnCancel", "ConfirmDialog"))
        cancel->onClick.Set([this](engine::ui::Component&) { Hide(); });
}

}  // namespace scmj
