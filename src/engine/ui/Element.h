#pragma once
// A node of the retained UI tree: a named rectangle with children, page switches and a click
// event. Parents own their children; an element handed out as shared_ptr outlives its removal
// from the tree. Everything works without a window: tests find elements by name or path and
// press them; the application draws the same tree.
#include "engine/ui/Controller.h"

#include <glm/vec2.hpp>
#include "engine/Event.h"

#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine::ui {

class Root;

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Whether part of `inner` lies inside `view`; an inner side of length 0 counts as a point.
bool Overlaps(const Rect& inner, const Rect& view);

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
};

// A package lacks an element (or a page switch) that the code relies on: the package is broken.
class MissingElement : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shown only while the parent's page switch `controller` is on one of `pages`.
struct VisibilityGear {
    std::string controller;
    std::vector<int> pages;
};

class Element : public std::enable_shared_from_this<Element> {
public:
    explicit Element(std::string name = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // The element kind as written in UI packages ("component", "button", ...), for logs and tools.
    static constexpr const char* KindName = "component";
    virtual std::string Kind() const { return KindName; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    float X() const { return _x; }
    float Y() const { return _y; }
    void SetX(float x) { _x = x; }
    void SetY(float y) { _y = y; }
    void SetPosition(float x, float y) { _x = x; _y = y; }
    float Width() const { return _width; }
    float Height() const { return _height; }
    void SetWidth(float width) { SetSize(width, _height); }
    void SetHeight(float height) { SetSize(_width, height); }
    virtual void SetSize(float width, float height);
    // Takes its parent's full size, now and whenever the parent is resized.
    bool FillsParent() const { return _fillsParent; }
    void SetFillsParent(bool fills);
    // The position names the point at (pivotX × width, pivotY × height) of the element; (0, 0), the
    // top-left corner, unless set. (0.5, 0) places an element by its horizontal centre.
    float PivotX() const { return _pivotX; }
    float PivotY() const { return _pivotY; }
    void SetPivot(float pivotX, float pivotY) { _pivotX = pivotX; _pivotY = pivotY; }

    // Its own flag, and the page of its visibility gear when it has one.
    bool Visible() const;
    void SetVisible(bool visible);
    // Visible itself and every ancestor visible.
    bool VisibleInTree() const;
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Touchable() const { return _touchable; }
    void SetTouchable(bool touchable) { _touchable = touchable; }
    // While shown, catches every tap meant for what lies below its layer of the root (a modal
    // window, the touch blocker of the loading overlay).
    virtual bool BlocksTapsBelow() const { return _blocksTapsBelow; }
    void SetBlocksTapsBelow(bool blocks) { _blocksTapsBelow = blocks; }

    // Whatever the caller attaches (a row index, a record).
    std::any data;

    Element* Parent() const { return _parent; }
    const std::vector<std::shared_ptr<Element>>& Children() const { return _children; }
    int NumChildren() const { return static_cast<int>(_children.size()); }
    // Appends (drawn on top); a child of another parent moves here.
    Element& AddChild(std::shared_ptr<Element> child);
    Element& AddChildAt(std::shared_ptr<Element> child, int index);
    // Removes and returns the child; null when it is not a child of this element.
    std::shared_ptr<Element> RemoveChild(Element& child);
    void RemoveChildren();
    // Removes this element from its parent, if any.
    void RemoveFromParent();
    int GetChildIndex(const Element& child) const;
    Element* GetChildAt(int index) const;

    // The first direct child of that name; unnamed elements are never found by name.
    Element* GetChild(const std::string& name) const;
    // A path of names separated by '/' (or '.'), "main/option/pong".
    Element* GetChildByPath(const std::string& path) const;
    // The first element of that name anywhere below, depth first in child order.
    Element* FindDescendant(const std::string& name) const;
    template <typename T>
    T* FindDescendant(const std::string& name) const {
        return dynamic_cast<T*>(FindDescendant(name));
    }
    template <typename T>
    T* GetChild(const std::string& name) const {
        return dynamic_cast<T*>(GetChild(name));
    }
    template <typename T>
    T* GetChildByPath(const std::string& path) const {
        return dynamic_cast<T*>(GetChildByPath(path));
    }
    // The element at `path` (as GetChildByPath) as a T; throws MissingElement naming this element,
    // the path, the expected kind and what was found instead (nothing under some name, or another kind).
    template <typename T = Element>
    T& Require(const std::string& path) const {
        constexpr const char* expected = std::is_same_v<T, Element> ? "element" : T::KindName;
        Element& found = RequirePath(path, expected);
        if (auto* typed = dynamic_cast<T*>(&found)) return *typed;
        throw MissingElement(DescribeMissing(path, expected, "found " + WithArticle(found.Kind())));
    }
    // The page switch of that name; throws MissingElement when there is none.
    Controller& RequireController(const std::string& name) const;

    template <typename T>
    T* As() {
        return dynamic_cast<T*>(this);
    }
    // This element or its nearest ancestor that is a T (the list a tapped row belongs to).
    template <typename T>
    T* Closest() {
        for (Element* at = this; at; at = at->_parent) {
            if (auto* found = dynamic_cast<T*>(at)) return found;
        }
        return nullptr;
    }

    Controller* GetController(const std::string& name) const;
    Controller& AddController(std::string name, std::vector<std::string> pages);
    const std::vector<std::unique_ptr<Controller>>& Controllers() const { return _controllers; }

    void SetVisibilityGear(std::optional<VisibilityGear> gear);
    const std::optional<VisibilityGear>& GetVisibilityGear() const { return _gear; }

    // Whether children are only seen (and tapped) inside this element's rectangle: a list with a
    // size shows its rows in that view.
    virtual bool ClipsChildren() const { return false; }
    // Some part of the element lies inside the view of every ancestor that clips its children.
    bool InsideClippingAncestors() const;

    // Raised by Click, which is what a tap on the element does.
    Event<Element&> onClick;
    // A tap: raises onClick here, then lets every list above it see the tap on its item.
    // Nothing happens on an element that is hidden, not touchable, scrolled out of a list's view or
    // covered by a blocking layer.
    void Click();

    // The UI root this element is shown under, if any.
    Root* GetRoot();

    // Position and size in the root's coordinates (positions added up the parent chain).
    Rect GlobalRect() const;
    // A point between the root's coordinates and this element's own, whose origin is its top-left
    // corner (after the pivot).
    glm::vec2 GlobalToLocal(glm::vec2 global) const;
    glm::vec2 LocalToGlobal(glm::vec2 local) const;

protected:
    // Called on the element that receives a tap, before onClick (buttons switch their state).
    virtual void OnTap() {}
    // Called on a list when a tap reached one of its items.
    virtual void OnItemTapped(Element&) {}
    virtual void OnSizeChanged() {}
    // A child was shown or hidden (lists close the gap).
    virtual void OnChildVisibilityChanged() {}

private:
    Element& RequirePath(const std::string& path, const char* expected) const;
    std::string DescribeMissing(const std::string& path, const char* expected, const std::string& found) const;
    static std::string WithArticle(const std::string& kind);

    std::string _name;
    float _x = 0;
    float _y = 0;
    float _width = 0;
    float _height = 0;
    float _pivotX = 0;
    float _pivotY = 0;
    bool _visible = true;
    bool _touchable = true;
    bool _blocksTapsBelow = false;
    bool _fillsParent = false;
    float _alpha = 1;
    Element* _parent = nullptr;
    std::vector<std::shared_ptr<Element>> _children;
    std::vector<std::unique_ptr<Controller>> _controllers;
    std::optional<VisibilityGear> _gear;
};

}  // namespace engine::ui
