#pragma once
// A list of items, one under the other (or side by side in a row layout). Items are children made
// from the list's item template (or written in the package); an item renderer fills row i. A
// virtual list (column layout) keeps only the rows in view as children and renders them again as
// it scrolls; ChildIndexToItemIndex maps a child to its row. A tap anywhere inside an item raises
// onClickItem with that item. Hidden items take no room.
// A list with a size is a view: it scrolls along its layout (drag, wheel, or from code), its
// scroll position stays within the content, and its items are seen and tapped only inside it.
#include "engine/ui/Element.h"

#include <functional>
#include <map>

namespace engine::ui {

// How a list places its items: one under the other, side by side, or where the package put them.
enum class ListLayout { Column, Row, Free };

class List : public Element {
public:
    using Element::Element;
    static constexpr const char* KindName = "list";
    std::string Kind() const override { return KindName; }

    // The "ui://Package/item" URL of new items.
    std::string defaultItem;
    ListLayout layout = ListLayout::Column;
    // Space between two rows (between two items side by side in a row layout).
    float lineGap = 0;
    std::function<void(int index, Element& item)> itemRenderer;

    // A new item from the template (reusing a removed one when there is one), appended.
    Element* AddItemFromPool(const std::string& url = {});
    // Removes every item, keeping template items for reuse.
    void RemoveChildrenToPool();

    // Makes the list virtual; its row count then comes from SetNumItems only.
    void SetVirtual();
    bool IsVirtual() const { return _virtual; }
    int NumItems() const;
    // Creates or removes items to the count and renders each; a virtual list renders the rows in
    // view. Items the template cannot make are left out (logged).
    void SetNumItems(int count);
    // Renders every row again.
    void RefreshVirtualList();

    int ChildIndexToItemIndex(int childIndex) const;
    int ItemIndexToChildIndex(int itemIndex) const;
    // The row of an item child; -1 for an element that is not one.
    int ItemIndexOf(const Element& item) const;

    // The scroll position: how far the content is moved up (left, in a row layout) under the
    // view. A free layout does not scroll.
    float ScrollY() const { return _scrollY; }
    float ScrollX() const { return _scrollX; }
    // Scrolls (clamped to 0 .. content − view); a virtual list renders the rows now in view.
    void SetScrollY(float y);
    void SetScrollX(float x);
    // The size of all items laid out (hidden ones take no room), for scroll bars and limits.
    float ContentWidth() const;
    float ContentHeight() const;
    // Scrolls so that the row is the first one in view (as far as the content allows).
    void ScrollToView(int itemIndex);
    // The same for the item child of that name (tests scroll to what they tap); false, and no
    // scrolling, when the list has no such item.
    bool ScrollToItem(const std::string& name);
    // Some part of the row lies inside the list's view (a list without a size shows every row).
    bool IsItemInView(int itemIndex) const;

    // A drag on the list by (dx, dy) UI units: the content follows the pointer. A wheel turn by
    // `steps` notches: positive steps bring later items into view, one item's length a notch.
    // Nothing happens on a hidden or untouchable list.
    void Drag(float dx, float dy);
    void Wheel(float steps);
    bool ClipsChildren() const override { return Width() > 0 && Height() > 0; }
    // Height of one row (the template's height plus the gap); 0 before any item was made.
    float RowHeight() const { return _rowHeight; }

    Event<Element&> onClickItem;

protected:
    void OnItemTapped(Element& item) override;
    void OnSizeChanged() override;
    void OnChildVisibilityChanged() override { Layout(); }

private:
    std::shared_ptr<Element> MakeItem(const std::string& url);
    void Layout();
    void RenderVirtual();
    int RowsInView() const;
    // The content's length along the layout (column: height, row: width).
    float ContentLength() const;
    bool CanUse() const { return VisibleInTree() && Touchable(); }

    bool _virtual = false;
    int _numItems = 0;
    int _firstRow = 0;
    float _scrollY = 0;
    float _scrollX = 0;
    float _rowHeight = 0;
    std::map<std::string, std::vector<std::shared_ptr<Element>>> _pool;
    // The template URL each pooled item came from.
    std::map<const Element*, std::string> _origin;
};

}  // namespace engine::ui
