#pragma once
// A question with two answers: "btnOk" hides the dialog and runs `onConfirm`, "btnCancel" only
// hides it. Its content is an item of a UI package with a rich-text "title" and the two buttons.
// Opened with std::make_shared<ConfirmDialog>(...)->Show(); the UI root holds it while shown.
#include "engine/ui/Window.h"

#include <functional>
#include <string>

namespace scmj {

class ConfirmDialog : public engine::ui::Window {
public:
    ConfirmDialog(std::string package, std::string item, std::string text, std::function<void()> onConfirm);

protected:
    void OnInit() override;

private:
    std::string _package;
    std::string _item;
    std::string _text;
    std::function<void()> _onConfirm;
};

}  // namespace scmj
