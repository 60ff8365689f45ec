#pragma once
// The real-name check of an account that has not passed it: name and identity card number,
// checked by the server. "btnBack" only hides the dialog; a passed check closes it and runs
// `closeCallback`. Opened with std::make_shared<CertifiedDialog>()->Show(); the UI root holds
// it while it is shown.
#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Window.h"

#include <functional>

namespace scmj {

class CertifiedDialog : public engine::ui::Window {
public:
    CertifiedDialog();

    void ConfirmAction();

    engine::ui::Button* confirmBtn = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    engine::ui::TextInput* nameInput = nullptr;
    engine::ui::TextInput* idInput = nullptr;
    // Run after a passed check.
    std::function<void()> closeCallback;

protected:
    void OnInit() override;
};

}  // namespace scmj
