/*
 * Fills, places and scrolls the rows of a list, reusing item elements through pools kept per
 * template URL. A plain list has one child per row, placed by Layout; a virtual list has only as
 * many children as RowsInView asks for, and RenderVirtual moves them to the rows in view. The
 * scroll setters clamp the position against ContentLength and then place the children again, so a
 * drag, the wheel and a call from code all end there.
 */
#include "engine/ui/List.h"

#include "engine/Log.h"
#include "engine/ui/Package.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Takes from the front of a pool that RemoveChildrenToPool fills in child order, so a list cleared
// and refilled gets its items back in the same order. A pooled item returns as it was left, so
// itemRenderer must set whatever differs between rows.
std::shared_ptr<Element> List::MakeItem(const std::string& url) {
    const std::string& from = url.empty() ? defaultItem : url;
    auto& pooled = _pool[from];
    std::shared_ptr<Element> item;
    if (!pooled.empty()) {
        item = std::move(pooled.front());
        pooled.erase(pooled.begin());
    } else {
        item = Package::CreateObjectFromUrl(from);
        if (!item) {
            Log::Error("list {} cannot make an item from \"{}\"", Name(), from);
            return nullptr;
        }
        _origin[item.get()] = from;
    }
    // The gap counts as part of the row: an item 40 high with a gap of 10 gives 50. It is measured
    // only while still 0, so a lineGap changed later does not alter it.
    if (_rowHeight == 0) _rowHeight = item->Height() + lineGap;
    return item;
}

Element* List::AddItemFromPool(const std::string& url) {
    auto item = MakeItem(url);
    if (!item) return nullptr;
    Element* added = &AddChild(std::move(item));
    Layout();
    return added;
}

void List::RemoveChildrenToPool() {
    // This copy keeps the children alive after RemoveChildren. Those without an origin, such as
    // items written in the package, are not pooled.
    auto children = Children();
    RemoveChildren();
    for (auto& child : children) {
        auto origin = _origin.find(child.get());
        if (origin != _origin.end()) _pool[origin->second].push_back(std::move(child));
    }
}

void List::SetVirtual() {
    _virtual = true;
    _numItems = 0;
    RemoveChildrenToPool();
}

int List::NumItems() const { return _virtual ? _numItems : NumChildren(); }

void List::SetNumItems(int count) {
    count = std::max(count, 0);
    if (_virtual) {
        _numItems = count;
        if (_rowHeight == 0 && _numItems > 0) {
            // A template item tells the row height before the first render.
            if (auto probe = MakeItem({})) _pool[defaultItem].push_back(std::move(probe));
        }
        // Clamps again, since fewer rows may end above the old position, and renders. With rows of
        // 50, a gap of 10 and a view height of 200, ten rows allow a scroll of 290 and five rows
        // only 40.
        SetScrollY(_scrollY);
        return;
    }
    while (NumChildren() > count) {
        auto removed = RemoveChild(*GetChildAt(NumChildren() - 1));
        auto origin = _origin.find(removed.get());
        if (origin != _origin.end()) _pool[origin->second].push_back(std::move(removed));
    }
    while (NumChildren() < count) {
        auto item = MakeItem({});
        // Without this stop, a template that cannot be made would keep the loop running, as the
        // child count would not grow.
        if (!item) break;
        AddChild(std::move(item));
    }
    Layout();
    if (itemRenderer) {
        for (int i = 0; i < NumChildren(); ++i) itemRenderer(i, *GetChildAt(i));
    }
}

void List::RefreshVirtualList() {
    if (_virtual) {
        RenderVirtual();
    } else if (itemRenderer) {
        for (int i = 0; i < NumChildren(); ++i) itemRenderer(i, *GetChildAt(i));
    }
}

int List::RowsInView() const {
    if (_rowHeight <= 0 || Height() <= 0) return _numItems;
    // The extra row covers a view that cuts rows at both ends: 200 / 50 is 4, yet at scroll 20
    // parts of rows 0 to 4 show.
    return std::min(_numItems, static_cast<int>(std::ceil(Height() / _rowHeight)) + 1);
}

void List::RenderVirtual() {
    int rows = RowsInView();
    _firstRow = _rowHeight > 0 ? static_cast<int>(std::floor(_scrollY / _rowHeight)) : 0;
    // Near the end the window is held back so that it does not pass the last row: with 10 rows and
    // 5 children it starts at row 5 at most.
    _firstRow = std::clamp(_firstRow, 0, std::max(0, _numItems - rows));
    while (NumChildren() > rows) {
        auto removed = RemoveChild(*GetChildAt(NumChildren() - 1));
        _pool[_origin[removed.get()]].push_back(std::move(removed));
    }
    while (NumChildren() < rows) {
        auto item = MakeItem({});
        if (!item) break;
        AddChild(std::move(item));
    }
    for (int i = 0; i < NumChildren(); ++i) {
        Element& item = *GetChildAt(i);
        // At scroll 120 with rows of 50 the first row is 2, placed at 100 - 120 = -20.
        item.SetPosition(0, (_firstRow + i) * _rowHeight - _scrollY);
        if (itemRenderer) itemRenderer(_firstRow + i, item);
    }
}

void List::Layout() {
    if (_virtual || layout == ListLayout::Free) return;
    float at = 0;
    for (const auto& child : Children()) {
        if (!child->Visible()) continue;
        if (layout == ListLayout::Row) {
            child->SetPosition(at - _scrollX, child->Y());
            at += child->Width() + lineGap;
        } else {
            child->SetPosition(child->X(), at - _scrollY);
            at += child->Height() + lineGap;
        }
    }
}

float List::ContentLength() const {
    // The last row has no gap after it: 10 rows of 50 with a gap of 10 make 490.
    if (_virtual) return _numItems > 0 ? _numItems * _rowHeight - lineGap : 0;
    float length = 0;
    int shown = 0;
    for (const auto& child : Children()) {
        if (!child->Visible()) continue;
        length += (layout == ListLayout::Row ? child->Width() : child->Height()) + lineGap;
        ++shown;
    }
    return shown > 0 ? length - lineGap : 0;
}

float List::ContentWidth() const {
    if (!_virtual && layout == ListLayout::Row) return ContentLength();
    float width = 0;
    for (const auto& child : Children()) {
        if (child->Visible()) width = std::max(width, child->X() + _scrollX + child->Width());
    }
    return width;
}

float List::ContentHeight() const {
    if (_virtual || layout == ListLayout::Column) return ContentLength();
    float height = 0;
    for (const auto& child : Children()) {
        if (child->Visible()) height = std::max(height, child->Y() + _scrollY + child->Height());
    }
    return height;
}

int List::ChildIndexToItemIndex(int childIndex) const {
    if (childIndex < 0 || childIndex >= NumChildren()) return -1;
    return _virtual ? _firstRow + childIndex : childIndex;
}

int List::ItemIndexToChildIndex(int itemIndex) const {
    int child = _virtual ? itemIndex - _firstRow : itemIndex;
    return child >= 0 && child < NumChildren() ? child : -1;
}

int List::ItemIndexOf(const Element& item) const { return ChildIndexToItemIndex(GetChildIndex(item)); }

void List::SetScrollY(float y) {
    const bool scrolls = _virtual || layout == ListLayout::Column;
    // The inner max keeps the upper limit at 0 or more when the content is shorter than the view,
    // because std::clamp needs its limits in order.
    _scrollY = scrolls ? std::clamp(y, 0.0f, std::max(0.0f, ContentLength() - Height())) : 0;
    if (_virtual) {
        RenderVirtual();
    } else {
        Layout();
    }
}

void List::SetScrollX(float x) {
    const bool scrolls = !_virtual && layout == ListLayout::Row;
    _scrollX = scrolls ? std::clamp(x, 0.0f, std::max(0.0f, ContentLength() - Width())) : 0;
    Layout();
}

void List::ScrollToView(int itemIndex) {
    if (_virtual) {
        SetScrollY(itemIndex * _rowHeight);
    } else if (Element* child = GetChildAt(itemIndex)) {
        if (layout == ListLayout::Row) {
            SetScrollX(child->X() + _scrollX);
        } else if (layout == ListLayout::Column) {
            // Layout placed the child less the scroll, so it is added back: offset 100 at scroll
            // 30 stands at 70, and 70 + 30 is 100 again.
            SetScrollY(child->Y() + _scrollY);
        }
    }
}

bool List::ScrollToItem(const std::string& name) {
    const Element* child = GetChild(name);
    if (!child) return false;
    ScrollToView(ItemIndexOf(*child));
    return true;
}

bool List::IsItemInView(int itemIndex) const {
    const Element* child = GetChildAt(ItemIndexToChildIndex(itemIndex));
    if (!child || !child->Visible()) return false;
    if (!ClipsChildren()) return true;
    return Overlaps(child->GlobalRect(), GlobalRect());
}

void List::Drag(float dx, float dy) {
    if (!CanUse()) return;
    if (layout == ListLayout::Row && !_virtual) {
        SetScrollX(_scrollX - dx);
    } else {
        SetScrollY(_scrollY - dy);
    }
}

void List::Wheel(float steps) {
    if (!CanUse()) return;
    const bool row = layout == ListLayout::Row && !_virtual;
    float step = _rowHeight;
    // Children added without MakeItem leave _rowHeight at 0, so the first child's length stands in
    // for it.
    if (step <= 0 && NumChildren() > 0) step = (row ? GetChildAt(0)->Width() : GetChildAt(0)->Height()) + lineGap;
    if (step <= 0) return;
    if (row) {
        SetScrollX(_scrollX + steps * step);
    } else {
        SetScrollY(_scrollY + steps * step);
    }
}

void List::OnItemTapped(Element& item) {
    if (GetChildIndex(item) >= 0) onClickItem.Invoke(item);
}

void List::OnSizeChanged() {
    if (_virtual) RenderVirtual();
}

}  // namespace engine::ui
