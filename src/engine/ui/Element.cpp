/*
 * Implements the UI tree: owning pointers down to the children, a plain pointer up to the parent,
 * and the lookups, visibility, geometry and taps that walk them. Adding and removing children
 * keeps both directions in agreement, and code that changes the child list must do the same. Sizes
 * flow down from SetSize to the children that fill their parent, while global positions are added
 * up the parent chain on each call and not cached. Click first checks that the element can be
 * reached, then runs its own handlers and passes the tap up the chain.
 */
#include "engine/ui/Element.h"

#include "engine/ui/Root.h"

#include <algorithm>
#include <string_view>

namespace engine::ui {

namespace {

bool OverlapsOnAxis(float start, float length, float viewStart, float viewLength) {
    // A point on the view's start is inside and one on its end is not: in a view from 0 to 100, 0
    // counts and 100 doesn't.
    if (length <= 0) return start >= viewStart && start < viewStart + viewLength;
    // Both comparisons are strict, so touching edges don't overlap: a row starting at 100 is
    // outside a view from 0 to 100.
    return start < viewStart + viewLength && viewStart < start + length;
}

}  // namespace

bool Overlaps(const Rect& inner, const Rect& view) {
    return OverlapsOnAxis(inner.x, inner.width, view.x, view.width) &&
           OverlapsOnAxis(inner.y, inner.height, view.y, view.height);
}

Element::Element(std::string name) : _name(std::move(name)) {}

Element::~Element() {
    // A child held elsewhere by a shared_ptr lives on, and its parent pointer would otherwise
    // dangle.
    for (auto& child : _children) child->_parent = nullptr;
}

void Element::SetSize(float width, float height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    // Filling children are resized first, each passing its size further down, so OnSizeChanged
    // finds them at their new size.
    for (auto& child : _children) {
        if (child->_fillsParent) {
            child->SetPosition(0, 0);
            child->SetSize(width, height);
        }
    }
    OnSizeChanged();
}

void Element::SetFillsParent(bool fills) {
    _fillsParent = fills;
    if (fills && _parent) {
        SetPosition(0, 0);
        SetSize(_parent->_width, _parent->_height);
    }
}

void Element::SetVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    if (_parent) _parent->OnChildVisibilityChanged();
}

bool Element::Visible() const {
    if (!_visible) return false;
    // The gear's controller is looked up in the parent. With no parent, or no controller of that
    // name there, the element's own flag alone decides.
    if (!_gear || !_parent) return true;
    const Controller* controller = _parent->GetController(_gear->controller);
    if (!controller) return true;
    return std::find(_gear->pages.begin(), _gear->pages.end(), controller->SelectedIndex()) !=
           _gear->pages.end();
}

bool Element::VisibleInTree() const {
    for (const Element* at = this; at; at = at->_parent) {
        if (!at->Visible()) return false;
    }
    return true;
}

void Element::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

Element& Element::AddChild(std::shared_ptr<Element> child) {
    return AddChildAt(std::move(child), NumChildren());
}

Element& Element::AddChildAt(std::shared_ptr<Element> child, int index) {
    // Taken before the pointer is moved into the list, since `child` is empty after that.
    Element& added = *child;
    if (child->_parent == this) {
        // Re-adding moves the child to the new index (on top, for AddChild).
        auto keep = RemoveChild(*child);
        // The index counts positions after the removal: moving A to index 1 in A, B, C gives B, A,
        // C. The upper limit has shrunk by one as well.
        index = std::min(index, NumChildren());
    } else if (child->_parent) {
        child->_parent->RemoveChild(*child);
    }
    index = std::clamp(index, 0, NumChildren());
    child->_parent = this;
    _children.insert(_children.begin() + index, std::move(child));
    // Applies the fill again, because only now is there a parent to take the size from.
    if (added._fillsParent) added.SetFillsParent(true);
    return added;
}

std::shared_ptr<Element> Element::RemoveChild(Element& child) {
    auto found = std::find_if(_children.begin(), _children.end(),
                              [&](const auto& c) { return c.get() == &child; });
    if (found == _children.end()) return nullptr;
    // This copy keeps the child alive when the list held its last owner, so its parent pointer can
    // still be cleared after the erase.
    auto removed = *found;
    _children.erase(found);
    removed->_parent = nullptr;
    return removed;
}

void Element::RemoveChildren() {
    // The children move to a local first, so the list is already empty when they lose their parent
    // and perhaps their last owner.
    auto children = std::move(_children);
    _children.clear();
    for (auto& child : children) child->_parent = nullptr;
}

void Element::RemoveFromParent() {
    if (_parent) _parent->RemoveChild(*this);
}

int Element::GetChildIndex(const Element& child) const {
    for (int i = 0; i < NumChildren(); ++i) {
        if (_children[static_cast<size_t>(i)].get() == &child) return i;
    }
    return -1;
}

Element* Element::GetChildAt(int index) const {
    if (index < 0 || index >= NumChildren()) return nullptr;
    return _children[static_cast<size_t>(index)].get();
}

Element* Element::GetChild(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
    }
    return nullptr;
}

Element* Element::FindDescendant(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
        // A match deep below an earlier child comes before a later direct child of the same name.
        if (Element* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

Element* Element::GetChildByPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    const Element* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t end = path.find_first_of("/.", start);
        if (end == std::string::npos) end = path.size();
        // An empty name finds nothing, so a doubled or trailing separator, as in "main/", makes
        // the whole path yield null.
        at = at->GetChild(path.substr(start, end - start));
        start = end + 1;
        if (end == path.size()) break;
    }
    return const_cast<Element*>(at);
}

Element& Element::RequirePath(const std::string& path, const char* expected) const {
    const Element* at = this;
    std::string walked;
    size_t start = 0;
    while (true) {
        size_t end = path.find_first_of("/.", start);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(start, end - start);
        Element* child = at->GetChild(name);
        if (!child) {
            // Names the part of the path that was found: for "a/b/c" without c, the message says
            // "a/b" has no child "c". A failure at the first name has no such prefix.
            std::string where = walked.empty() ? "" : "\"" + walked + "\" has ";
            throw MissingElement(DescribeMissing(path, expected, where + "no child \"" + name + "\""));
        }
        if (end == path.size()) return *child;
        walked = path.substr(0, end);
        at = child;
        start = end + 1;
    }
}

std::string Element::DescribeMissing(const std::string& path, const char* expected, const std::string& found) const {
    std::string self = _name.empty() ? "an unnamed " + Kind() : "\"" + _name + "\"";
    return "UI " + self + " has no " + expected + " at \"" + path + "\": " + found;
}

std::string Element::WithArticle(const std::string& kind) {
    bool vowel = !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + kind;
}

Controller& Element::RequireController(const std::string& name) const {
    if (Controller* controller = GetController(name)) return *controller;
    std::string self = _name.empty() ? "an unnamed " + Kind() : "\"" + _name + "\"";
    throw MissingElement("UI " + self + " has no page switch \"" + name + "\"");
}

Controller* Element::GetController(const std::string& name) const {
    for (const auto& controller : _controllers) {
        if (controller->Name() == name) return controller.get();
    }
    return nullptr;
}

Controller& Element::AddController(std::string name, std::vector<std::string> pages) {
    // Each controller has its own allocation, so the returned reference stays valid when the
    // vector grows.
    _controllers.push_back(std::make_unique<Controller>(std::move(name), std::move(pages), this));
    return *_controllers.back();
}

void Element::SetVisibilityGear(std::optional<VisibilityGear> gear) { _gear = std::move(gear); }

bool Element::InsideClippingAncestors() const {
    const Rect rect = GlobalRect();
    for (const Element* at = _parent; at; at = at->_parent) {
        if (at->ClipsChildren() && !Overlaps(rect, at->GlobalRect())) return false;
    }
    return true;
}

void Element::Click() {
    if (!VisibleInTree() || !_touchable || !InsideClippingAncestors()) return;
    // A tree without a Root at its top has no blocking layers to ask, so its elements can still be
    // clicked.
    if (Root* root = GetRoot(); root && root->IsTapBlocked(*this)) return;
    // Hold the whole chain: a handler may hide a window or empty a list, which would otherwise free
    // the elements this dispatch still walks through.
    std::vector<Element*> chain;
    std::vector<std::shared_ptr<Element>> holders;
    for (Element* at = this; at; at = at->_parent) {
        chain.push_back(at);
        // An element not owned by a shared_ptr gives null here and is simply not held, where
        // shared_from_this would throw.
        if (auto held = at->weak_from_this().lock()) holders.push_back(std::move(held));
    }
    // The element's own reaction comes first, then the onClick handlers, and last the ancestors,
    // nearest first.
    OnTap();
    onClick.Invoke(*this);
    for (size_t i = 1; i < chain.size(); ++i) {
        // A tap reaches a list only while its item is still one of the list's children.
        if (chain[i - 1]->_parent != chain[i]) break;
        chain[i]->OnItemTapped(*chain[i - 1]);
    }
}

Root* Element::GetRoot() {
    Element* at = this;
    while (at->_parent) at = at->_parent;
    // Null when the topmost ancestor is not a Root, as in a detached subtree.
    return dynamic_cast<Root*>(at);
}

Rect Element::GlobalRect() const {
    // The pivot shifts the position back to the top-left corner: x 100 with pivot 0.5 and width 40
    // starts at 80. Each ancestor's corner is then added in the same way.
    Rect rect{_x - _pivotX * _width, _y - _pivotY * _height, _width, _height};
    for (const Element* at = _parent; at; at = at->_parent) {
        rect.x += at->_x - at->_pivotX * at->_width;
        rect.y += at->_y - at->_pivotY * at->_height;
    }
    return rect;
}

glm::vec2 Element::GlobalToLocal(glm::vec2 global) const {
    const Rect rect = GlobalRect();
    return {global.x - rect.x, global.y - rect.y};
}

glm::vec2 Element::LocalToGlobal(glm::vec2 local) const {
    const Rect rect = GlobalRect();
    return {local.x + rect.x, local.y + rect.y};
}

}  // namespace engine::ui
