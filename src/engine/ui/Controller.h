#pragma once
// A page switch of a element: a list of named pages, one of them selected. Children of the
// owning element may be shown on some pages only.
#include "engine/Event.h"

#include <string>
#include <vector>

namespace engine::ui {

class Element;

class Controller {
public:
    Controller(std::string name, std::vector<std::string> pages, Element* owner);

    const std::string& Name() const { return _name; }
    const std::vector<std::string>& Pages() const { return _pages; }
    int PageCount() const { return static_cast<int>(_pages.size()); }

    int SelectedIndex() const { return _selected; }
    // An index outside the pages throws std::out_of_range naming the controller.
    void SetSelectedIndex(int index);
    const std::string& SelectedPage() const { return _pages.at(static_cast<size_t>(_selected)); }
    // An unknown page name throws std::out_of_range naming the controller and the page.
    void SetSelectedPage(const std::string& page);

    // Raised after the selection changed (not when the same page is selected again).
    Event<Controller&> onChanged;

private:
    std::string _name;
    std::vector<std::string> _pages;
    int _selected = 0;
    Element* _owner;
};

}  // namespace engine::ui
