/*
 * Keeps a selected index that stays inside a page list which is never empty, and raises an event
 * when it changes.
 */
#include "engine/ui/Controller.h"

#include <stdexcept>

namespace engine::ui {

Controller::Controller(std::string name, std::vector<std::string> pages, Element* owner)
    : _name(std::move(name)), _pages(std::move(pages)), _owner(owner) {
    // Without pages, one unnamed page is added, so that the initial index 0 names a page.
    if (_pages.empty()) _pages.emplace_back();
}

void Controller::SetSelectedIndex(int index) {
    if (index < 0 || index >= PageCount()) {
        throw std::out_of_range("controller " + _name + " has no page " + std::to_string(index));
    }
    if (index == _selected) return;
    _selected = index;
    onChanged.Invoke(*this);
}

void Controller::SetSelectedPage(const std::string& page) {
    for (int i = 0; i < PageCount(); ++i) {
        if (_pages[static_cast<size_t>(i)] == page) {
            // Goes through the index setter, which skips the event for an unchanged page; of
            // duplicate names, the first wins.
            SetSelectedIndex(i);
            return;
        }
    }
    throw std::out_of_range("controller " + _name + " has no page \"" + page + "\"");
}

}  // namespace engine::ui
