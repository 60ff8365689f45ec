#pragma once
// The UI of a scene object: an element made from a package item, shown on the UI root while the
// panel's node is active and removed when the node goes. Scene code reaches its tree via Ui().
#include "engine/Component.h"
#include "engine/ui/Element.h"

#include <memory>
#include <string>

namespace engine::ui {

class Panel : public engine::Component {
public:
    // Loads the package and makes the item at once; a missing item leaves an empty element
    // (the error is logged), so scene code finds nothing rather than crashing.
    Panel(std::string package, std::string item);

    ui::Element& Ui() const { return *_ui; }
    const std::shared_ptr<ui::Element>& UiPointer() const { return _ui; }
    const std::string& PackageName() const { return _package; }
    const std::string& ItemName() const { return _item; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string _package;
    std::string _item;
    std::shared_ptr<ui::Element> _ui;
};

}  // namespace engine::ui
