/*
 * Implements a button group: a panel whose item collection creates one button per item from the
 * group's button class and lays the visible buttons out in a grid. Buttons report state-down and
 * click through a shared change link, which the group turns into OnChanging and OnChange calls,
 * bold captions and relayout. The flags FArranging, FAdding and FRemoving stop layout and item
 * deletion from re-entering while buttons are created, moved or freed. While loading, items get no
 * buttons; AfterLoad pairs the streamed child buttons with the items in order and only then turns
 * layout on.
 */
#include "controls/fxButtonGroup.h"

#include "controls/fxCommon.h"
#include "controls/fxImgBtn.h"
#include "controls/fxShapeBtn.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/Forms.h"

#include <algorithm>
#include <vector>

namespace {

// The class registry knows the button classes, so ButtonClassName can name them.
[[maybe_unused]] const bool kRegistered = [] {
    // Runs once during static initialization, before any group can look a class up by name in
    // SetButtonClassName.
    RegisterClasses({TFxShapeBtn::StaticClass(), TFxImageBtn::StaticClass()});
    return true;
}();

// Rounds the quotient up, for example CeilDiv(7, 3) gives 3; a non-positive divisor yields 0
// instead of dividing by zero.
int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// Stores a layout property's new value and lays the buttons out again.
template <class T> void ChangeAndArrange(TFxButtonGroupItems* items, T& field, T value) {
    // An unchanged value returns early, so setting a property to its current value costs no layout
    // pass.
    if (value == field)
        return;
    field = value;
    items->ArrangeButtons();
}

} // namespace

// ---------------------------------------------------------------------------
// TFxButtonGroupItem

TFxButtonGroupItem::TFxButtonGroupItem(TCollection* collection) : TFxCollectionItem(collection) {
    // No button is made without a group or a button class, or while loading; in the loading case
    // AfterLoad attaches a streamed button later.
    TFxCustomButtonGroup* group = ButtonGroup();
    if (!group || group->IsLoading() || !group->ButtonClass())
        return;
    auto* items = static_cast<TFxButtonGroupItems*>(collection);
    // FArranging is saved and raised so the button's SetTop and SetParent do not start
    // ArrangeButtons through ArrangeChildren; it is restored on both the normal and the throwing
    // path.
    bool arranging = items->FArranging;
    items->FArranging = true;
    try {
        // The unique_ptr owns the new object until the cast succeeds; an object that is not a
        // TFxCustomBitBtn is freed at scope end, leaving the item without a button.
        std::unique_ptr<TObject> made(group->ButtonClass()->Create(group->Owner()));
        auto* button = dynamic_cast<TFxCustomBitBtn*>(made.get());
        if (button) {
            made.release();
            FButton = button;
            button->SetTop(group->Height());
            button->SetParent(group);
            // Every new button starts in group index 1; Add gives it a fresh index when the click
            // style is independent.
            button->SetGroupIndex(1);
        }
    } catch (...) {
        items->FArranging = arranging;
        throw;
    }
    items->FArranging = arranging;
}

// FPrevSelected is cleared so the group never keeps a pointer to a freed item.
TFxButtonGroupItem::~TFxButtonGroupItem() {
    TFxCustomButtonGroup* group = ButtonGroup();
    if (group && group->FPrevSelected == this)
        group->FPrevSelected = nullptr;
    if (FButton && group) {
        // The control-list handling must not free this item a second time.
        bool removing = group->FRemoving;
        // With FRemoving set, HandleControlListChange returns before its lookup, and FButton is
        // already null, so freeing the button cannot delete this item again; the previous value is
        // restored because this may run inside that handler's own delete.
        group->FRemoving = true;
        TFxCustomBitBtn* button = FButton;
        FButton = nullptr;
        delete button;
        group->FRemoving = removing;
    }
}

TFxCustomButtonGroup* TFxButtonGroupItem::ButtonGroup() const {
    auto* items = dynamic_cast<TFxButtonGroupItems*>(Collection());
    return items ? items->ButtonGroup() : nullptr;
}

std::string TFxButtonGroupItem::DisplayName() const {
    return FButton ? FButton->Name() : TFxCollectionItem::DisplayName();
}

// Bringing each button to front in index order leaves the children in item order, the order
// AfterLoad relies on for pairing.
void TFxButtonGroupItem::MoveToIndex(int value) {
    TFxCollectionItem::MoveToIndex(value);
    TFxCustomButtonGroup* group = ButtonGroup();
    if (!group || group->IsLoading())
        return;
    // The buttons take the items' order among the group's children.
    for (int i = 0; i < group->Items()->Count(); ++i)
        if (TFxCustomBitBtn* b = group->Items()->Items(i)->Button())
            b->BringToFront();
}

TControl* TFxButtonGroupItem::ItemControl() const {
    return FButton;
}

int TFxButtonGroupItem::GroupIndex() const {
    return FButton ? FButton->GroupIndex() : 0;
}

void TFxButtonGroupItem::SetGroupIndex(int value) {
    if (FButton)
        FButton->SetGroupIndex(value);
}

bool TFxButtonGroupItem::Selected() const {
    // The selection is the button's last down state, so an item without a button is never
    // selected.
    return FButton && FButton->LastDown();
}

void TFxButtonGroupItem::SetSelected(bool value) {
    // The layout pass runs even when there is no button to change.
    if (FButton)
        FButton->SetDown(value);
    if (auto* items = dynamic_cast<TFxButtonGroupItems*>(Collection()))
        items->ArrangeButtons();
}

void TFxButtonGroupItem::ItemLoaded() {
    // Called from AfterLoad once the streamed button has been paired with this item.
    if (FButton)
        FButton->SetOnNameChange([this](TObject*) { NotifyItemNameChange(this); });
}

// ---------------------------------------------------------------------------
// TFxButtonGroupItems

TFxButtonGroupItems::TFxButtonGroupItems(TFxCustomButtonGroup* group, TClass itemClass)
    : TFxCollection(
          [itemClass](TCollection* c) -> TCollectionItem* {
              // The collection hears of the new item once it is whole.
              c->BeginUpdate();
              // EndUpdate is called on both paths so the update count stays balanced when creating
              // an item throws.
              std::unique_ptr<TObject> made;
              try {
                  made.reset(itemClass->CreateItem(c));
              } catch (...) {
                  c->EndUpdate();
                  throw;
              }
              c->EndUpdate();
              return static_cast<TCollectionItem*>(made.release());
          },
          group),
      FGroup(group) {}

void TFxButtonGroupItems::Update(TCollectionItem* item) {
    TFxCollection::Update(item);
    // No relayout while the group is being destroyed.
    if (FGroup && !FGroup->IsDestroying())
        ArrangeButtons();
}

TFxButtonGroupItem* TFxButtonGroupItems::Add() {
    // FAdding keeps ArrangeButtons out while the item is created and its button configured; one
    // layout pass runs at the end.
    FAdding = true;
    TFxButtonGroupItem* item = nullptr;
    try {
        item = static_cast<TFxButtonGroupItem*>(TCollection::Add());
        if (TFxCustomBitBtn* button = item->Button()) {
            // The new button copies the first item's button only when another item already exists.
            if (Count() > 1 && Items(0)->Button() && Items(0) != item)
                button->AssignFrom(Items(0)->Button());
            if (FGroup->ClickStyle() == kGroupClickIndependent) {
                // The new item is in this loop too, so with buttons at indexes 1, 2 and 3 the new
                // one gets 4, and a lone first button moves from 1 to 2.
                int largest = 0;
                for (int i = 0; i < Count(); ++i)
                    largest = std::max(largest, Items(i)->GroupIndex());
                button->SetGroupIndex(largest + 1);
                button->SetAllowAllUp(true);
            }
        }
    } catch (...) {
        FAdding = false;
        throw;
    }
    FAdding = false;
    ArrangeButtons();
    return item;
}

TFxButtonGroupItem* TFxButtonGroupItems::FindByButton(const TControl* button) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Button() == button)
            return Items(i);
    return nullptr;
}

TFxButtonGroupItem* TFxButtonGroupItems::FindItem(int value) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->ID() == value)
            return Items(i);
    return nullptr;
}

void TFxButtonGroupItems::ClearItems() {
    BeginUpdate();
    try {
        // The loop relies on each deleted item leaving the collection, so Count falls until it
        // reaches zero.
        while (Count() > 0)
            delete Items(Count() - 1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TFxButtonGroupItems::VisibleCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (TFxCustomBitBtn* b = Items(i)->Button(); b && b->Visible())
            ++n;
    return n;
}

// Returns the zero-based n-th visible item in collection order, or null when fewer are visible.
TFxButtonGroupItem* TFxButtonGroupItems::VisibleItem(int n) const {
    for (int i = 0; i < Count(); ++i)
        if (TFxCustomBitBtn* b = Items(i)->Button(); b && b->Visible())
            if (n-- == 0)
                return Items(i);
    return nullptr;
}

void TFxButtonGroupItems::ArrangeButtons() {
    int n = VisibleCount();
    // Zero visible buttons also return here, which keeps the divisions by cols and rows below from
    // seeing zero.
    if (FArranging || FAdding || n == 0 || !FGroup)
        return;
    TFxBusyFlag busy(FArranging);
    TFxCustomButtonGroup* g = FGroup;
    // The buttons move over an opaque group: their moves do not repaint what lies under it.
    struct TOpaqueWhileArranging {
        TFxCustomButtonGroup* Group;
        bool Was;
        // The destructor restores the stored transparent flag on every exit, exceptions included.
        ~TOpaqueWhileArranging() { Group->StoreTransparentFlag(Was); }
    } opaque{g, g->TransparentFlag()};
    g->StoreTransparentFlag(false);
    // In both layouts items fill down each column; in vertical layout Columns counts columns, in
    // horizontal it counts cells per column. Vertical with n = 7, c = 3 gives q = 2, r = 1 and a 3
    // by 3 grid whose first column holds 3 items and the others 2; horizontal gives columns of 3,
    // 3 and 1.
    int c = std::max(1, g->Columns());
    int q = n / c, r = n % c;
    bool vertical = g->Layout() == loVertical;
    int cols = vertical ? (q > 0 ? c : r) : q + (r > 0 ? 1 : 0);
    int rows = vertical ? q + (r > 0 ? 1 : 0) : (q > 0 ? c : r);
    int b = g->BorderWidth(), s = g->Spacing();
    int wc = g->ClientWidth(), hc = g->ClientHeight();
    // Each cell gets the client extent minus both borders and the gaps, shared by the count; with
    // a height of 100, no border, spacing 1 and 3 rows, h = (100 - 2) / 3 = 32, leaving 2 pixels
    // over.
    int w = (wc - 2 * b - (cols - 1) * s) / cols;
    int h = (hc - 2 * b - (rows - 1) * s) / rows;
    int limit = g->GroupMetric();
    // A positive GroupMetric caps the cell height in vertical layout and the cell width in
    // horizontal layout.
    if (limit > 0) {
        if (vertical)
            h = std::min(h, limit);
        else
            w = std::min(w, limit);
    }
    // Leftover pixels go to the first column's heights and the first row's widths, one
    // share of Ceil(leftover / count) each until the leftover is used up.
    std::vector<int> extraH(size_t(rows), 0), extraW(size_t(cols), 0);
    // With 2 pixels over and 3 rows, share is 1 and the extras are 1, 1, 0; with 5 over they are
    // 2, 2, 1. A negative leftover breaks at once and leaves every extra at 0.
    auto spread = [](int left, std::vector<int>& extra) {
        int share = CeilDiv(left, int(extra.size()));
        for (int& e : extra) {
            if (left <= 0)
                break;
            e = std::min(left, share);
            left -= e;
        }
    };
    if (limit != w) {
        spread(hc - 2 * b - rows * h - (rows - 1) * s, extraH);
        spread(wc - 2 * b - cols * w - (cols - 1) * s, extraW);
    }
    // The grid is indexed column first, then row.
    std::vector<std::vector<TRect>> grid(static_cast<size_t>(cols),
                                         std::vector<TRect>(static_cast<size_t>(rows)));
    for (int k = 1; k <= n; ++k) {
        int x = 0, y = 0;
        if (vertical) {
            int left = k - 1;
            while (left >= q + (x < r ? 1 : 0)) {
                left -= q + (x < r ? 1 : 0);
                ++x;
            }
            y = left;
        } else {
            x = (k - 1) / c;
            y = (k - 1) % c;
        }
        TRect rect;
        // A cell below another in the same column copies its Left and width, a top cell in a later
        // column starts one gap right of the previous column, and cells in later columns copy the
        // height of the same row in the previous column, so rows line up.
        rect.Left = y > 0   ? grid[size_t(x)][size_t(y - 1)].Left
                    : x > 0 ? grid[size_t(x - 1)][0].Right + s
                            : b;
        rect.Top = y == 0 ? b : grid[size_t(x)][size_t(y - 1)].Bottom + s;
        int width = y > 0 ? grid[size_t(x)][size_t(y - 1)].Width() : w + extraW[size_t(x)];
        int height = x > 0 ? grid[size_t(x - 1)][size_t(y)].Height() : h + extraH[size_t(y)];
        rect.Right = rect.Left + width;
        rect.Bottom = rect.Top + height;
        grid[size_t(x)][size_t(y)] = rect;
        // The k-th cell goes to the k-th visible item; hidden buttons keep their old bounds.
        if (TFxButtonGroupItem* item = VisibleItem(k - 1))
            item->Button()->SetBoundsRect(rect);
    }
}

// ---------------------------------------------------------------------------
// TFxCustomButtonGroup

TFxCustomButtonGroup::TFxCustomButtonGroup(TComponent* owner)
    : TFxCustomTransparentPanel(owner), FButtonClass(TFxShapeBtn::StaticClass()),
      FChangeLink(std::make_unique<TFxChangeLink>()) {
    // The link routes a button's state-down to HandleButtonDown and its change to
    // HandleButtonClick; HandleControlListChange attaches it to each inserted button.
    FChangeLink->SetOnChange(TNotifyEvent([this](TObject* sender) { HandleButtonClick(sender); }));
    FChangeLink->SetOnStateDown(
        TNotifyEvent([this](TObject* sender) { HandleButtonDown(sender); }));
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetCaption("");
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    SetHeight(100);
    SetTabStop(true);
    SetTransparent(false);
    SetWidth(75);
    // The collection is created last, after the default size is set.
    CreateItems();
}

TFxCustomButtonGroup::~TFxCustomButtonGroup() {
    // Marking the group as destroying first makes Update, HandleResize and HandleControlListChange
    // skip their work during teardown.
    TComponent::Destroying();
    if (FItems)
        FItems->SetArranging(true);
    // The buttons leave the group before it goes: their items free them.
    FRemoving = true;
    // Freeing the items frees their buttons; the change link goes afterwards because removing each
    // button calls RemoveChangeLink with it.
    FItems.reset();
    FChangeLink.reset();
}

void TFxCustomButtonGroup::CreateItems() {
    FItems = ItemsClass();
    // No layout before the group is complete (or loaded).
    FItems->SetArranging(true);
    if (!IsLoading())
        FItems->SetArranging(false);
}

std::unique_ptr<TFxButtonGroupItems> TFxCustomButtonGroup::ItemsClass() {
    return std::make_unique<TFxButtonGroupItems>(this, TFxButtonGroupItem::StaticClass());
}

TFxButtonGroup::TFxButtonGroup(TComponent* owner) : TFxCustomButtonGroup(owner) {}

void TFxButtonGroup::Publish(TPublisher<TFxButtonGroup>& p) {
    using T = TFxCustomButtonGroup;
    p.Bool("AutoBold", &T::AutoBold, &T::SetAutoBold).Default(true);
    p.String("ButtonClassName", &T::ButtonClassName, &T::SetButtonClassName);
    p.Integer("Columns", &T::Columns, &T::SetColumns).Default(1);
    p.Enum("Layout", TypeInfoTFxLayout(), &T::Layout, &T::SetLayout).Default(loVertical);
    p.Integer("Spacing", &T::Spacing, &T::SetSpacing).Default(1);
    p.Class("Items", TFxButtonGroupItems::StaticClass(), &T::Items, &T::SetItems);
    p.Event("OnChange", &T::OnChange, &T::SetOnChange);
    p.Event("OnChanging", &T::OnChanging, &T::SetOnChanging);
}

// No equality check: UpdateBoldCaption(true) always clears bold on every button, then bolds the
// selected one only when AutoBold is on and clicks are exclusive.
void TFxCustomButtonGroup::SetAutoBold(bool value) {
    FAutoBold = value;
    UpdateBoldCaption(true);
}

void TFxCustomButtonGroup::SetSpacing(int value) {
    ChangeAndArrange(FItems.get(), FSpacing, value);
}

void TFxCustomButtonGroup::SetColumns(int value) {
    // Values below 1 become 1, so the layout never divides by zero columns.
    value = std::max(1, value);
    ChangeAndArrange(FItems.get(), FColumns, value);
}

void TFxCustomButtonGroup::SetLayout(TFxLayout value) {
    ChangeAndArrange(FItems.get(), FLayout, value);
}

void TFxCustomButtonGroup::SetGroupMetric(int value) {
    ChangeAndArrange(FItems.get(), FGroupMetric, value);
}

std::string TFxCustomButtonGroup::ButtonClassName() const {
    return FButtonClass ? FButtonClass->Name() : std::string();
}

void TFxCustomButtonGroup::SetButtonClassName(const std::string& value) {
    SetButtonClass(FindClass(value));
}

void TFxCustomButtonGroup::SetButtonClass(TClass value) {
    if (value == FButtonClass)
        return;
    FButtonClass = value;
    // Outside loading, every item is cleared because its button belongs to the old class; while
    // loading only the class is stored.
    if (!IsLoading()) {
        FItems->BeginUpdate();
        try {
            FItems->ClearItems();
        } catch (...) {
            FItems->EndUpdate();
            throw;
        }
        FItems->EndUpdate();
    }
}

TFxButtonGroupItem* TFxCustomButtonGroup::SelectedItem() const {
    // Returns the first selected item in index order, or null when there are no items or none is
    // selected.
    for (int i = 0; FItems && i < FItems->Count(); ++i)
        if (FItems->Items(i)->Selected())
            return FItems->Items(i);
    return nullptr;
}

bool TFxCustomButtonGroup::IsTransparent() const {
    return TFxCustomTransparentPanel::IsTransparent();
}

bool TFxCustomButtonGroup::HasDesignButtons() const {
    return false; // no form designer runs in the programs
}

void TFxCustomButtonGroup::HandleButtonDown(TObject* button) {
    if (IsLoading())
        return;
    // The current selection is recorded before the press changes it; with nothing selected,
    // FPrevSelected keeps its earlier value.
    if (TFxButtonGroupItem* selected = SelectedItem())
        FPrevSelected = selected;
    CallOnChanging(FPrevSelected, FItems->FindByButton(dynamic_cast<TControl*>(button)));
}

void TFxCustomButtonGroup::HandleButtonClick(TObject* sender) {
    if (IsLoading())
        return;
    auto* button = dynamic_cast<TFxCustomBitBtn*>(sender);
    // Only a button that ended up down counts as a selection change.
    if (!button || !button->LastDown())
        return;
    FItems->ArrangeButtons();
    // With AutoBold off this returns at once, leaving the fonts untouched.
    UpdateBoldCaption(FAutoBold);
    TFxButtonGroupItem* item = FItems->FindByButton(button);
    // OnChange fires only when the clicked item differs from the one recorded at state-down.
    if (item != FPrevSelected)
        CallOnChange(FPrevSelected, item);
}

void TFxCustomButtonGroup::CallOnChanging(TFxButtonGroupItem* oldItem,
                                          TFxButtonGroupItem* newItem) {
    if (FOnChanging)
        FOnChanging(this, oldItem, newItem);
}

void TFxCustomButtonGroup::CallOnChange(TFxButtonGroupItem* oldItem, TFxButtonGroupItem* newItem) {
    if (FOnChange)
        FOnChange(this, oldItem, newItem);
}

void TFxCustomButtonGroup::UpdateBoldCaption(bool flag) {
    if (!flag)
        return;
    for (int i = 0; i < FItems->Count(); ++i)
        if (TFxCustomBitBtn* b = FItems->Items(i)->Button())
            b->Font()->SetStyle(b->Font()->Style() - TFontStyles{fsBold});
    if (FAutoBold && FClickStyle == kGroupClickExclusive)
        if (TFxButtonGroupItem* selected = SelectedItem(); selected && selected->Button())
            selected->Button()->Font()->SetStyle(selected->Button()->Font()->Style() +
                                                 TFontStyles{fsBold});
}

void TFxCustomButtonGroup::LeaveOtherButtons(TControl* button) {
    for (int i = 0; i < FItems->Count(); ++i)
        if (TFxCustomBitBtn* b = FItems->Items(i)->Button(); b && b != button)
            Perform(CM_MOUSELEAVE, 0, LPARAM(b));
}

void TFxCustomButtonGroup::AutoSizeToButtons(TControl* button, bool resize, TSize& size) {
    // Without items or a usable button, the current size is returned unchanged.
    size = TSize(Width(), Height());
    if (!FItems || FItems->Count() == 0)
        return;
    if (!button)
        button = FItems->Items(0)->Button();
    if (!button)
        return;
    int rowsNeeded = CeilDiv(FItems->Count(), std::max(1, FColumns));
    int bw = button->Width(), bh = button->Height();
    // With 4 items, 1 column, spacing 1 and 75 by 25 buttons, vertical layout gives 75 by 4 * 26 -
    // 1 = 103; rowsNeeded counts hidden items too.
    if (FLayout == loVertical)
        size =
            TSize((bw + FSpacing) * FColumns - FSpacing, rowsNeeded * (bh + FSpacing) - FSpacing);
    else
        size =
            TSize(rowsNeeded * (bw + FSpacing) - FSpacing, (bh + FSpacing) * FColumns - FSpacing);
    if (resize)
        SetBounds(Left(), Top(), size.cx, size.cy);
}

void TFxCustomButtonGroup::AfterLoad() {
    TFxCustomTransparentPanel::AfterLoad();
    // The streamed buttons are paired with the items in child order.
    for (int i = 0; i < ControlCount(); ++i) {
        auto* button = dynamic_cast<TFxCustomBitBtn*>(Controls(i));
        // Each child of the button class goes to the first item still without a button, so
        // children and items pair in order.
        if (!button || !FButtonClass || !button->InheritsFrom(FButtonClass))
            continue;
        for (int k = 0; k < FItems->Count(); ++k)
            if (!FItems->Items(k)->FButton) {
                FItems->Items(k)->FButton = button;
                break;
            }
    }
    FItems->SetArranging(false);
    for (int i = 0; i < FItems->Count(); ++i)
        FItems->Items(i)->ItemLoaded();
}

void TFxCustomButtonGroup::Rename(const std::string& newName) {
    TFxCustomTransparentPanel::Rename(newName);
}

void TFxCustomButtonGroup::WriteToResource(TWriter& writer) {
    // Each button from the last item to the first goes to child position 0.
    for (int i = FItems->Count() - 1; i >= 0; --i)
        if (TFxCustomBitBtn* b = FItems->Items(i)->Button())
            b->SendToBack();
    TFxCustomTransparentPanel::WriteToResource(writer);
}

void TFxCustomButtonGroup::HandleControlListChange(TControl* control, bool inserting) {
    // A button being freed is told of last, from its control's destructor: no longer of its
    // class (its change links gone with it), so its item is looked up by address.
    auto* button = dynamic_cast<TFxCustomBitBtn*>(control);
    if (inserting) {
        if (button)
            button->AddChangeLink(FChangeLink.get());
        return;
    }
    if (button)
        button->RemoveChangeLink(FChangeLink.get());
    if (FRemoving || IsDestroying())
        return;
    // A button that leaves the group outside item removal takes its item with it.
    if (TFxButtonGroupItem* item = FItems->FindByButton(control)) {
        // The item's button is cleared first so its destructor does not free the control that is
        // already leaving; FRemoving keeps the nested notification out.
        item->FButton = nullptr;
        FRemoving = true;
        delete item;
        FRemoving = false;
        Invalidate();
    }
}

void TFxCustomButtonGroup::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case CM_BORDERCHANGED:
        TFxCustomTransparentPanel::HandleMessage(message);
        FItems->ArrangeButtons();
        return;
    case CM_CONTROLLISTCHANGE:
        // WParam carries the control and a non-zero LParam means insertion; the group handles it
        // before the base class does.
        HandleControlListChange(reinterpret_cast<TControl*>(message.WParam), message.LParam != 0);
        TFxCustomTransparentPanel::HandleMessage(message);
        return;
    case WM_GETDLGCODE:
        // The group claims the arrow keys so they reach HandleKeyDown and NavigateByKey; the base
        // class is not called.
        message.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selected item's button shows the group's focus.
        TFxCustomTransparentPanel::HandleMessage(message);
        if (TFxButtonGroupItem* item = SelectedItem(); item && item->Button())
            item->Button()->Invalidate();
        return;
    default:
        TFxCustomTransparentPanel::HandleMessage(message);
    }
}

void TFxCustomButtonGroup::ArrangeChildren(TControl* control, TRect& rect) {
    TFxCustomTransparentPanel::ArrangeChildren(control, rect);
    if (FRemoving || !control || !FItems)
        return;
    // A button-class control aligned outside loading, adding and arranging resizes the group to
    // fit the buttons, using that control's size.
    if (FButtonClass && control->InheritsFrom(FButtonClass) && !IsLoading() && !FItems->Adding() &&
        !FItems->Arranging()) {
        TSize size;
        AutoSizeToButtons(control, true, size);
    }
    if (dynamic_cast<TFxCustomBitBtn*>(control) && !FItems->Arranging())
        FItems->ArrangeButtons();
}

void TFxCustomButtonGroup::PaintControl() {
    TFxCustomTransparentPanel::PaintControl();
}

void TFxCustomButtonGroup::HandleResize() {
    TFxCustomTransparentPanel::HandleResize();
    if (!IsDestroying() && FItems)
        FItems->ArrangeButtons();
}

void TFxCustomButtonGroup::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TFxCustomTransparentPanel::HandleKeyDown(key, shift);
    // Navigation reads the key after the base handler; a key the base sets to 0 matches no case
    // and is ignored.
    NavigateByKey(key);
}

void TFxCustomButtonGroup::NavigateByKey(uint16_t key) {
    int count = FItems->Count();
    if (count == 0)
        return;
    TFxButtonGroupItem* selected = SelectedItem();
    // With no selection, every arrow key picks item 0.
    int index = selected ? selected->Index() : -1;
    int target;
    switch (key) {
    case VK_END:
        target = count - 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_LEFT:
    case VK_UP:
        target = selected ? index - 1 : 0;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        target = selected ? index + 1 : 0;
        break;
    default:
        return;
    }
    // Moving past either end wraps: with 4 items, Right from index 3 selects 0 and Up from index 0
    // selects 3.
    if (target < 0)
        target = count - 1;
    if (target >= count)
        target = 0;
    FItems->Items(target)->SetSelected(true);
}
