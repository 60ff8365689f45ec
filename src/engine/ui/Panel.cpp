#include "engine/ui/Panel.h"

#include "engine/ui/Package.h"
#include "engine/ui/Root.h"

namespace engine::ui {

Panel::Panel(std::string package, std::string item) : _package(std::move(package)), _item(std::move(item)) {
    _ui = Package::CreateObject(_package, _item);
    if (!_ui) _ui = std::make_shared<ui::Element>(_item);
}

// A scene's panel sits below the dialogs and toasts that are opened later.
void Panel::OnEnable() {
    if (!_ui->Parent()) Root::Instance().AddChildAt(_ui, 0);
}

void Panel::OnDisable() { _ui->RemoveFromParent(); }

void Panel::OnDestroy() { _ui->RemoveFromParent(); }

}  // namespace engine::ui
