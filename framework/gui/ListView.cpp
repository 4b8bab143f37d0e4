/*
 * Implements a self-painted list view that shows owned items (TListItem) in icon, small icon, list
 * or report style, with a collection of report columns. All geometry is computed on demand from
 * the style, cell size and client size: ContentItemRect puts an item index into a grid filled by
 * rows or by columns, ContentSize gives the scroll extent, and ItemRect shifts both by the scroll
 * offset FOrigin. LayoutChanged is the common recompute path after item, column, style or size
 * changes; it chooses the scroll bars, clamps the origin through SetOrigin and places the Qt
 * scroll bars. The selection is the single FSelected pointer, and items report changes through
 * ItemChanged, which relays them to OnChange. Mouse and key handlers select and reveal items,
 * resize report columns by dragging header edges, and build a drag picture of the selected item.
 */
#include "framework/gui/ListView.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/Canvas.h"
#include "framework/gui/ControlHelpers.h"
#include "framework/gui/Forms.h"
#include "framework/gui/Graphics.h"
#include "framework/gui/Messages.h"
#include "framework/gui/ScrollBarLayout.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using ControlHelpers::StoreChanged;

namespace {

// Icon cells and small-icon/list cells have fixed widths; their heights come from the font and the
// image lists.
constexpr int kIconCellWidth = 90;
constexpr int kListCellWidth = 150;
constexpr int kEdgeTolerance = 3; // pixels either side of a header edge that grab it
// Floor for a column width while its header edge is dragged.
constexpr int kMinColumnWidth = 0;

// A canvas to measure texts in the list view's font outside painting.
TCanvas* MeasureCanvas(const TFont* font) {
    // Kept for the whole run: it must not outlive the toolkit at exit.
    static TBitmap* bitmap = new TBitmap(1, 1);
    // The font is set on every call, so the shared canvas always measures in the font that was
    // passed last.
    bitmap->Canvas()->SetFont(font);
    return bitmap->Canvas();
}

} // namespace

// ---------------------------------------------------------------------------
// TListItem

int TListItem::Index() const {
    // Linear search of the owner's list; returns -1 when the item is not found.
    for (int i = 0; i < FOwner->ItemCount(); ++i)
        if (FOwner->Item(i) == this)
            return i;
    return -1;
}

void TListItem::SetCaption(const std::string& value) {
    FCaption = value;
    // A caption change is reported as ctText, which takes the full relayout path in ItemChanged.
    FOwner->ItemChanged(this, ctText);
}

void TListItem::SetImageIndex(int value) {
    FImageIndex = value;
    // An image change is reported as ctImage, which only repaints.
    FOwner->ItemChanged(this, ctImage);
}

int TListItem::AddSubItem(const std::string& text, TObject* object) {
    FSubItems.push_back(text);
    // Keeps the objects list as long as the texts, padding with null, so the new object lands at
    // the same index as its text.
    FSubItemObjects.resize(FSubItems.size(), nullptr);
    FSubItemObjects.back() = object;
    FOwner->ItemChanged(this, ctText);
    // Returns the index of the new sub-item; the first one added is 0.
    return int(FSubItems.size()) - 1;
}

TObject* TListItem::SubItemObject(int i) const {
    // An out-of-range index gives null instead of throwing, since the objects list may be shorter
    // than the texts.
    return i >= 0 && i < int(FSubItemObjects.size()) ? FSubItemObjects[size_t(i)] : nullptr;
}

void TListItem::SetSubItemObject(int i, TObject* object) {
    if (i < 0 || i >= int(FSubItems.size()))
        throw EListError(Format("List index out of bounds (%d)", {i}));
    // The objects list is padded to the texts' length before the store, so any valid text index
    // can be written.
    FSubItemObjects.resize(FSubItems.size(), nullptr);
    FSubItemObjects[size_t(i)] = object;
}

bool TListItem::Selected() const {
    // The view holds the selection, so at most one item is selected.
    return FOwner->Selected() == this;
}

void TListItem::SetSelected(bool value) {
    // Deselecting clears the view's selection only when this item holds it.
    if (value)
        FOwner->SetSelected(this);
    else if (Selected())
        FOwner->SetSelected(nullptr);
}

void TListItem::MakeVisible(bool partialOK) {
    FOwner->MakeVisible(Index(), partialOK);
}

// ---------------------------------------------------------------------------
// TListView

TListView::TListView(TComponent* owner)
    : TCustomControl(owner), FColumns(std::make_unique<TListColumns>(this)) {
    SetColor(clWindow);
    SetParentColor(false);
    // Reached by Tab like the other input controls: its keys move the selection.
    SetTabStop(true);
    // Gives a new view a default size of 250×150 at the origin.
    SetBounds(0, 0, 250, 150);
}

void TListColumn::Publish(TPublisher<TListColumn>& p) {
    // Registers the streamed column properties with their getters and setters.
    p.String("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
    p.Integer("Width", &TListColumn::Width, &TListColumn::SetWidth);
}

void TListColumn::SetCaption(const std::string& value) {
    // Changed(false) runs only when StoreChanged reports that the stored value differs.
    if (StoreChanged(FCaption, value))
        Changed(false);
}

void TListColumn::SetWidth(int value) {
    // A negative width is stored as 0.
    value = std::max(value, 0);
    if (StoreChanged(FWidth, value))
        Changed(false);
}

void TListColumn::SetAlignment(TAlignment value) {
    if (StoreChanged(FAlignment, value))
        Changed(false);
}

TListColumns::TListColumns(TListView* listView)
    : TCollection(TListColumn::StaticClass(), listView), FListView(listView) {}

void TListColumns::Update(TCollectionItem*) {
    // Every change to the collection relays out the view; once the view's destructor has cleared
    // FListView, nothing is called.
    if (FListView)
        FListView->LayoutChanged();
}

void TListView::Publish(TPublisher<TListView>& p) {
    static const TTypeInfo viewStyleType =
        MakeEnumType("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
    using T = TListView;
    p.Class("Columns", TListColumns::StaticClass(), &T::Columns, &T::SetColumns);
    p.Enum("ViewStyle", &viewStyleType, &T::ViewStyle, &T::SetViewStyle).Default(vsIcon);
    p.Bool("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
    p.Bool("RowSelect", &T::RowSelect, &T::SetRowSelect).Default(false);
}

TListView::~TListView() {
    FColumns->FListView = nullptr; // the columns go last: no layout for a view half gone
}

void TListView::SetColumns(TListColumns* value) {
    // Copies the given columns into the view's own collection, which stays owned by the view; null
    // or the view's own collection is ignored.
    if (value && value != FColumns.get())
        FColumns->AssignFrom(value);
}

TListColumn* TListView::Column(int i) const {
    // Throws EListError for an index outside the columns.
    if (i < 0 || i >= ColumnCount())
        throw EListError(Format("List index out of bounds (%d)", {i}));
    return FColumns->Items(i);
}

TListColumn* TListView::AddColumn(const std::string& caption, int width, TAlignment alignment) {
    // The three setters run between BeginUpdate and EndUpdate on the collection.
    FColumns->BeginUpdate();
    auto* column = static_cast<TListColumn*>(FColumns->Add());
    column->SetCaption(caption);
    column->SetWidth(width);
    column->SetAlignment(alignment);
    FColumns->EndUpdate();
    return column;
}

TListItem* TListView::Item(int i) const {
    if (i < 0 || i >= ItemCount())
        throw EListError(Format("List index out of bounds (%d)", {i}));
    return FItems[size_t(i)].get();
}

TListItem* TListView::AddItem() {
    // The view owns its items; the returned pointer stays valid until ClearItems destroys them.
    FItems.push_back(std::make_unique<TListItem>(this));
    LayoutChanged();
    return FItems.back().get();
}

void TListView::ClearItems() {
    // The selection is cleared before the items go, so FSelected never points at a destroyed item.
    FSelected = nullptr;
    FItems.clear();
    LayoutChanged();
}

void TListView::SetSelected(TListItem* item) {
    // Reselecting the same item does nothing; otherwise both the old and the new item get a
    // ctState notification, the old one first.
    if (item == FSelected)
        return;
    TListItem* old = FSelected;
    FSelected = item;
    Invalidate();
    if (old)
        ItemChanged(old, ctState);
    if (item)
        ItemChanged(item, ctState);
}

void TListView::ItemChanged(TListItem* item, TItemChange change) {
    // Text changes go through LayoutChanged; other changes only repaint.
    if (change == ctText)
        LayoutChanged();
    else
        Invalidate();
    if (FOnChange)
        FOnChange(this, item, change);
}

void TListView::SetViewStyle(TViewStyle value) {
    if (!StoreChanged(FViewStyle, value))
        return;
    // The scroll position goes back to the top left, because the old offset means nothing in the
    // new layout.
    FOrigin = TPoint();
    LayoutChanged();
}

void TListView::SetLargeImages(TImageList* value) {
    FLargeImages = value;
    LayoutChanged();
}

void TListView::SetSmallImages(TImageList* value) {
    FSmallImages = value;
    LayoutChanged();
}

void TListView::SetRowSelect(bool value) {
    FRowSelect = value;
    Invalidate();
}

void TListView::Arrange(TListArrangement code) {
    // Any arrangement other than arAlignLeft is stored as arAlignTop.
    FArrangement = code == arAlignLeft ? arAlignLeft : arAlignTop;
    FOrigin = TPoint();
    LayoutChanged();
}

// ---- Geometry ---------------------------------------------------------------

int TListView::HeaderHeight() const {
    // Only the report style has a header band, 20 pixels high.
    return FViewStyle == vsReport ? 20 : 0;
}

int TListView::LineHeight() const {
    // "Ag" measures a height that covers both ascenders and descenders.
    return MeasureCanvas(Font())->TextHeight("Ag");
}

int TListView::RowHeight() const {
    const int image = FSmallImages ? FSmallImages->Height() : 0;
    // Example: small images 16 high and a line height of 13 give max(17, 18, 17) = 18.
    return std::max({17, image + 2, LineHeight() + 4});
}

TSize TListView::CellSize() const {
    switch (FViewStyle) {
    case vsIcon: {
        // The icon, then room for two lines of caption.
        const int image = FLargeImages ? FLargeImages->Height() : 32;
        // Example: without large images (32 assumed) and a line height of 15, the cell is 4 + 32 +
        // 2 + 30 + 6 = 74 pixels high.
        return TSize{kIconCellWidth, 4 + image + 2 + 2 * LineHeight() + 6};
    }
    case vsSmallIcon:
    case vsList:
        return TSize{kListCellWidth, RowHeight()};
    case vsReport:
        break;
    }
    // Report rows are as wide as all the columns together.
    return TSize{ColumnsWidth(), RowHeight()};
}

int TListView::ColumnsWidth() const {
    int width = 0;
    for (int c = 0; c < ColumnCount(); ++c)
        width += Column(c)->Width();
    return width;
}

bool TListView::InColumns() const {
    // True when items run down a column before starting the next: always in list style, and in the
    // icon styles when they are arranged to the left.
    return FViewStyle == vsList ||
           ((FViewStyle == vsIcon || FViewStyle == vsSmallIcon) && FArrangement == arAlignLeft);
}

int TListView::PerLine(int clientWidth, int clientHeight) const {
    const TSize cell = CellSize();
    if (InColumns())
        return std::max(1, clientHeight / std::max(1, cell.cy));
    return std::max(1, clientWidth / std::max(1, cell.cx));
}

TRect TListView::ContentItemRect(int index, int clientWidth, int clientHeight) const {
    const TSize cell = CellSize();
    if (FViewStyle == vsReport)
        return Bounds(0, HeaderHeight() + index * cell.cy, std::max(cell.cx, clientWidth), cell.cy);
    const int per = PerLine(clientWidth, clientHeight);
    if (InColumns())
        return Bounds(index / per * cell.cx, index % per * cell.cy, cell.cx, cell.cy);
    return Bounds(index % per * cell.cx, index / per * cell.cy, cell.cx, cell.cy);
}

TSize TListView::ContentSize(int clientWidth, int clientHeight) const {
    const TSize cell = CellSize();
    const int n = ItemCount();
    if (FViewStyle == vsReport)
        return TSize{ColumnsWidth(), HeaderHeight() + n * cell.cy};
    if (n == 0)
        return TSize{0, 0};
    const int per = PerLine(clientWidth, clientHeight);
    // Rounds up: 10 items at 4 per line need 3 lines.
    const int lines = (n + per - 1) / per;
    if (InColumns())
        return TSize{lines * cell.cx, std::min(n, per) * cell.cy};
    return TSize{std::min(n, per) * cell.cx, lines * cell.cy};
}

TRect TListView::ItemRect(int index) const {
    TRect r = ContentItemRect(index, ClientWidth(), ClientHeight());
    // Turns content coordinates into client coordinates by subtracting the scroll offset.
    OffsetRect(r, -FOrigin.X, -FOrigin.Y);
    return r;
}

TListItem* TListView::GetItemAt(int x, int y) const {
    // A point in the report header never hits an item.
    if (y < HeaderHeight())
        return nullptr;
    for (int i = 0; i < ItemCount(); ++i) {
        TRect r = ItemRect(i);
        // In a report without RowSelect, only the first column's cell hits the item.
        if (FViewStyle == vsReport && !FRowSelect && ColumnCount() > 0)
            r.Right = r.Left + Column(0)->Width();
        if (PtInRect(r, TPoint(x, y)))
            return Item(i);
    }
    return nullptr;
}

int TListView::ColumnEdgeAt(int x, int y) const {
    if (FViewStyle != vsReport || y < 0 || y >= HeaderHeight())
        return -1;
    // Edges start at the horizontal scroll offset, so they match the painted header.
    int right = -FOrigin.X;
    int found = -1;
    for (int c = 0; c < ColumnCount(); ++c) {
        right += Column(c)->Width();
        // The last edge within reach wins, so a column dragged to width 0 can come back.
        if (std::abs(x - right) <= kEdgeTolerance)
            found = c;
    }
    return found;
}

std::vector<std::string> TListView::WrapCaption(const std::string& caption, int width,
                                                bool whole) const {
    TCanvas* canvas = MeasureCanvas(Font());
    // Words with the blanks after them; a word wider than the line breaks by characters.
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](const std::string& text) { return canvas->TextWidth(text) <= width; };
    // Splits at single spaces, so two spaces in a row yield an empty word.
    size_t pos = 0;
    while (pos < caption.size()) {
        size_t end = caption.find(' ', pos);
        end = end == std::string::npos ? caption.size() : end;
        std::string word = caption.substr(pos, end - pos);
        // Moves past the space; at the end of the caption pos stays at its size and ends the loop.
        pos = end < caption.size() ? end + 1 : end;
        const std::string joined = line.empty() ? word : line + " " + word;
        // Words are added to the current line as long as the joined text fits the width.
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        // Break a long word at the last character that fits (whole UTF-8 characters).
        while (!fits(word)) {
            size_t cut = 0;
            // k steps only to character boundaries, skipping continuation bytes, so cut ends up as
            // the longest prefix of whole characters that fits.
            for (size_t k = 1; k <= word.size(); ++k) {
                if (k < word.size() && (uint8_t(word[k]) & 0xC0) == 0x80)
                    continue;
                if (!fits(word.substr(0, k)))
                    break;
                cut = k;
            }
            if (cut == 0) // not even one character fits
                cut = std::min(word.size(), size_t(1) + (uint8_t(word[0]) >= 0xC0 ? 1 : 0));
            lines.push_back(word.substr(0, cut));
            word = word.substr(cut);
        }
        // What is left of the word starts the next line.
        line = word;
    }
    // An empty caption still gives one empty line.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    // Lines beyond the second are dropped below unless the whole caption was asked for.
    if (whole || lines.size() <= 2)
        return lines;
    // Two lines: the second ends in an ellipsis where the caption goes on.
    std::string second = lines[1];
    // Whole characters are removed from the end until the second line plus "..." fits; the line
    // may become empty.
    while (!second.empty() && !fits(second + "...")) {
        size_t k = second.size() - 1;
        while (k > 0 && (uint8_t(second[k]) & 0xC0) == 0x80)
            --k;
        second.erase(k);
    }
    return {lines[0], second + "..."};
}

std::vector<std::string> TListView::CaptionLines(int index) const {
    TListItem* item = Item(index);
    // Only the selected item in a focused view shows its whole caption; the others get two lines
    // at most, wrapped 4 pixels narrower than the cell.
    const bool whole = item == FSelected && Focused();
    return WrapCaption(item->Caption(), CellSize().cx - 4, whole);
}

// ---- Scrolling ----------------------------------------------------------------

TRect TListView::NonClientBorder() const {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Reserves the scroll bar thickness on the right and at the bottom for each bar that is shown.
    return TRect(0, 0, FVertShown ? bar : 0, FHorzShown ? bar : 0);
}

void TListView::LayoutChanged() {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int width = Width();
    const int height = Height();
    const ScrollBarLayout::TBarsShown shown =
        ScrollBarLayout::ChooseBars([&](ScrollBarLayout::TBarsShown now) {
            const int cw = std::max(0, width - (now.Vert ? bar : 0));
            const int ch = std::max(0, height - (now.Horz ? bar : 0));
            const TSize content = ContentSize(cw, ch);
            return ScrollBarLayout::TBarsShown{content.cy > ch, content.cx > cw};
        });
    const bool changed = shown.Vert != FVertShown || shown.Horz != FHorzShown;
    FVertShown = shown.Vert;
    FHorzShown = shown.Horz;
    // After the bars change, the current offset may lie beyond the content, so SetOrigin clamps it
    // again.
    SetOrigin(FOrigin); // kept inside the content
    if (changed)
        Perform(WM_SIZE, 0, MAKELPARAM(ClientWidth(), ClientHeight()));
    PlaceScrollBars();
    Invalidate();
}

void TListView::SetOrigin(TPoint origin) {
    const TSize content = ContentSize(ClientWidth(), ClientHeight());
    // Example: content 500 wide in a 200-wide client limits X to 0..300; content smaller than the
    // client pins it at 0.
    origin.X = std::clamp(origin.X, 0, std::max(0, content.cx - ClientWidth()));
    origin.Y = std::clamp(origin.Y, 0, std::max(0, content.cy - ClientHeight()));
    // An unchanged offset returns early without replacing the bars or repainting.
    if (origin == FOrigin)
        return;
    FOrigin = origin;
    PlaceScrollBars();
    Invalidate();
}

void TListView::Scroll(int dx, int dy) {
    SetOrigin(TPoint(FOrigin.X + dx, FOrigin.Y + dy));
}

void TListView::MakeVisible(int index, bool partialOK) {
    if (index < 0 || index >= ItemCount())
        return;
    TRect r = ContentItemRect(index, ClientWidth(), ClientHeight());
    if (FViewStyle == vsReport)
        r.Right = r.Left + std::min(r.Width(), ClientWidth());
    // The header covers the top of the report's rows.
    const int top = FOrigin.Y + HeaderHeight();
    const int bottom = FOrigin.Y + ClientHeight();
    const int left = FOrigin.X;
    const int right = FOrigin.X + ClientWidth();
    // With partialOK, any overlap with the area below the header is enough.
    if (partialOK && r.Bottom > top && r.Top < bottom && r.Right > left && r.Left < right)
        return;
    TPoint origin = FOrigin;
    if (r.Top < top)
        origin.Y = r.Top - HeaderHeight();
    else if (r.Bottom > bottom)
        origin.Y = r.Bottom - ClientHeight();
    if (r.Left < left)
        origin.X = r.Left;
    else if (r.Right > right)
        origin.X = r.Right - ClientWidth();
    SetOrigin(origin);
}

void TListView::PlaceScrollBars() {
    QWidget* w = WidgetIfAllocated();
    if (!w)
        return;
    // Scroll bar moves by the user set the origin; moves made while FSettingBars is nonzero are
    // ignored.
    auto connect = [this](QScrollBar* scroll, bool vertical) {
        QObject::connect(scroll, &QAbstractSlider::valueChanged, scroll, [this, vertical](int v) {
            if (FSettingBars == 0)
                ControlHelpers::CallFromQt(
                    [&] { SetOrigin(vertical ? TPoint(FOrigin.X, v) : TPoint(v, FOrigin.Y)); });
        });
    };
    const TSize content = ContentSize(ClientWidth(), ClientHeight());
    // The counter stops the value changes made while the bars are placed from feeding back into
    // SetOrigin.
    ++FSettingBars;
    ScrollBarLayout::PlaceBars(w, FVertBar, FHorzBar, {FVertShown, FHorzShown}, connect, Width(),
                               Height(), 0, GetSystemMetrics(SM_CXVSCROLL));
    // The report's header stays: the rows scroll in the space below it.
    if (FVertBar)
        ScrollBarLayout::SetBarParams(FVertBar, std::max(0, content.cy - ClientHeight()),
                                      ClientHeight() - HeaderHeight(), CellSize().cy, FOrigin.Y);
    if (FHorzBar)
        ScrollBarLayout::SetBarParams(FHorzBar, std::max(0, content.cx - ClientWidth()),
                                      ClientWidth(), FViewStyle == vsReport ? 16 : CellSize().cx,
                                      FOrigin.X);
    --FSettingBars;
}

void TListView::HandleResize() {
    LayoutChanged();
    TCustomControl::HandleResize();
}

void TListView::AfterWindowCreated() {
    TCustomControl::AfterWindowCreated();
    // Layout runs again once the window exists, since PlaceScrollBars needs the widget.
    LayoutChanged();
}

void TListView::BeforeWindowDestroyed() {
    // The scroll bars are released before the base class destroys the window.
    ScrollBarLayout::ReleaseBars(FVertBar, FHorzBar);
    TCustomControl::BeforeWindowDestroyed();
}

void TListView::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_MOUSEWHEEL: {
        const int delta = int16_t(HIWORD(message.WParam));
        // One wheel notch is 120 units, so one notch down (delta -120) gives 3 steps; with integer
        // division, deltas under 120 give 0.
        const int steps = -delta / 120 * 3;
        // Only list style scrolls sideways, one cell per notch; icon style moves one cell height
        // per notch, and the others three rows.
        if (InColumns() && FViewStyle != vsIcon && FViewStyle != vsSmallIcon)
            Scroll(steps * CellSize().cx / 3, 0);
        else
            Scroll(0, steps * (FViewStyle == vsIcon ? CellSize().cy / 3 : CellSize().cy));
        message.Result = 1;
        return;
    }
    case WM_SETCURSOR:
        if (QWidget* w = WidgetIfAllocated(); w && Screen) {
            TPoint p;
            GetCursorPos(p);
            p = ScreenToClient(p);
            // The splitter cursor shows while a column is being resized or over a header edge.
            if (FResizing >= 0 || ColumnEdgeAt(p.X, p.Y) >= 0) {
                w->setCursor(Screen->CursorShape(crHSplit));
                message.Result = 1;
                return;
            }
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selected item shows the highlight and its focus mark only while the list has
        // the focus.
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::HandleMessage(message);
}

// ---- Painting -----------------------------------------------------------------

TDragImageList* TListView::GetDragImages() {
    if (!FSelected)
        return nullptr;
    const int index = FSelected->Index();
    const std::string& caption = FSelected->Caption();
    const bool large = FViewStyle == vsIcon;
    TImageList* icons = large ? FLargeImages : FSmallImages;
    const bool hasIcon = icons && FSelected->ImageIndex() >= 0;
    // Only an item with an image list and an image index gets an icon in the picture.
    const int iconW = hasIcon ? icons->Width() : 0, iconH = hasIcon ? icons->Height() : 0;

    TBitmap measure(1, 1);
    measure.Canvas()->Font()->AssignFrom(Font());
    // Adds 4 pixels of padding to the text width and 2 to the text height.
    const int textW = measure.Canvas()->TextWidth(caption) + 4;
    const int textH = measure.Canvas()->TextHeight("Ag") + 2;
    // Large icons: the icon above its caption, both centred; otherwise the caption on the
    // icon's right.
    const int width = std::max(1, large ? std::max(iconW, textW) : iconW + 2 + textW);
    const int height = std::max(1, large ? iconH + 2 + textH : std::max(iconH, textH));
    TBitmap picture(width, height);
    TCanvas* c = picture.Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(TRect(0, 0, width, height));
    // In the picture, a large icon is centred at the top and a small one is centred on the left.
    const TPoint iconAt = large ? TPoint((width - iconW) / 2, 0) : TPoint(0, (height - iconH) / 2);
    if (hasIcon)
        icons->Draw(c, iconAt.X, iconAt.Y, FSelected->ImageIndex());
    c->Font()->AssignFrom(Font());
    c->Font()->SetColor(clWindowText);
    c->Brush()->SetStyle(bsClear);
    TRect text = large ? TRect(0, iconH + 2, width, height) : TRect(iconW + 2, 0, width, height);
    DrawText(c, caption, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    if (!FDragImages)
        FDragImages = std::make_unique<TDragImageList>(nullptr);
    // The list holds this drag's picture alone: a picture of the last drag's size would
    // otherwise be added after it, and index 0 would still show the last drag's item.
    FDragImages->SetWidth(width);
    FDragImages->SetHeight(height);
    FDragImages->Clear();
    FDragImages->AddMasked(&picture, Color());
    FDragImages->SetOpaqueColor(Color());
    // The icon lies where the view draws it: the picture holds the item at the point where
    // the mouse took it.
    const TRect r = ItemRect(index);
    const TPoint viewIcon = large ? TPoint(r.Left + (r.Width() - iconW) / 2, r.Top + 4)
                                  : TPoint(r.Left + 2, r.Top + (r.Height() - iconH) / 2);
    // The hotspot is the press point minus the offset between where the view draws the icon and
    // where it sits in the picture. Example: cell left 90, width 90, icon 32 gives view X 119;
    // picture width 60 gives icon X 14; a press at X 125 gives a hotspot at 20.
    FDragImages->SetDragImage(0, FPressPoint.X - (viewIcon.X - iconAt.X),
                              FPressPoint.Y - (viewIcon.Y - iconAt.Y));
    return FDragImages.get();
}

void TListView::PaintItem(TCanvas* canvas, int index) {
    TListItem* item = Item(index);
    const TRect r = ItemRect(index);
    const bool selected = item == FSelected;
    const bool focused = selected && Focused();
    // A selected item in an unfocused view uses the button face colour instead of the highlight.
    const TColor highlight = focused ? clHighlight : clBtnFace;
    const TColor highlightText = focused ? clHighlightText : clWindowText;
    canvas->Brush()->SetStyle(bsSolid);

    // Fills the box when mark is set, then draws one line, 2 pixels in from each side, with an
    // ellipsis where the text is cut.
    auto drawText = [&](TRect box, const std::string& text, unsigned align, bool mark) {
        if (mark) {
            canvas->Brush()->SetColor(highlight);
            canvas->FillRect(box);
            canvas->Font()->SetColor(highlightText);
        } else {
            canvas->Font()->SetColor(clWindowText);
        }
        canvas->Brush()->SetStyle(bsClear);
        InflateRect(box, -2, 0);
        DrawText(canvas, text, box, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        canvas->Brush()->SetStyle(bsSolid);
    };

    if (FViewStyle == vsIcon) {
        if (FLargeImages && item->ImageIndex() >= 0)
            FLargeImages->Draw(canvas, r.Left + (r.Width() - FLargeImages->Width()) / 2, r.Top + 4,
                               item->ImageIndex());
        // The caption starts below the icon, at the cell's top margin plus the image height plus
        // 2, which matches the layout in CellSize.
        const int imageBottom = r.Top + 6 + (FLargeImages ? FLargeImages->Height() : 32);
        const std::vector<std::string> lines = CaptionLines(index);
        const int lineHeight = canvas->TextHeight("Ag");
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, canvas->TextWidth(line));
        // The highlight is the widest line plus 4, capped at the cell width and centred.
        width = std::min(width + 4, r.Width());
        const TRect mark(r.Left + (r.Width() - width) / 2, imageBottom,
                         r.Left + (r.Width() + width) / 2,
                         imageBottom + int(lines.size()) * lineHeight + 2);
        if (selected) {
            canvas->Brush()->SetColor(highlight);
            canvas->FillRect(mark);
        }
        canvas->Font()->SetColor(selected ? highlightText : clWindowText);
        canvas->Brush()->SetStyle(bsClear);
        for (size_t k = 0; k < lines.size(); ++k) {
            TRect box(r.Left, mark.Top + 1 + int(k) * lineHeight, r.Right,
                      mark.Top + 1 + int(k + 1) * lineHeight);
            DrawText(canvas, lines[k], box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (focused)
            canvas->DrawFocusRect(mark);
        canvas->Brush()->SetStyle(bsSolid);
        return;
    }

    // Only a report with RowSelect highlights the whole row of the selected item.
    const bool rowMarked = FViewStyle == vsReport && FRowSelect && selected;
    if (rowMarked) {
        canvas->Brush()->SetColor(highlight);
        canvas->FillRect(r);
    }
    int x = r.Left + 2;
    if (FSmallImages && item->ImageIndex() >= 0)
        FSmallImages->Draw(canvas, x, r.Top + (r.Height() - FSmallImages->Height()) / 2,
                           item->ImageIndex());
    // x moves past the image slot even for items without an image, so captions line up.
    x += (FSmallImages ? FSmallImages->Width() : 0) + 2;
    if (FViewStyle != vsReport) {
        drawText(TRect(x, r.Top, r.Right, r.Bottom), item->Caption(), DT_LEFT, selected);
        return;
    }
    int left = r.Left;
    for (int c = 0; c < ColumnCount(); ++c) {
        TListColumn* column = Column(c);
        TRect box(left, r.Top, left + column->Width(), r.Bottom);
        left = box.Right;
        // The first column's text starts after the image slot.
        if (c == 0)
            box.Left = x;
        if (box.Right <= box.Left)
            continue;
        const unsigned align = column->Alignment() == taCenter         ? DT_CENTER
                               : column->Alignment() == taRightJustify ? DT_RIGHT
                                                                       : DT_LEFT;
        std::string text;
        // Column 0 shows the caption and column c shows sub-item c-1; a missing sub-item leaves
        // the cell empty.
        if (c == 0)
            text = item->Caption();
        else if (c - 1 < int(item->SubItems().size()))
            text = item->SubItems()[size_t(c - 1)];
        if (rowMarked) {
            canvas->Font()->SetColor(highlightText);
            canvas->Brush()->SetStyle(bsClear);
            InflateRect(box, -2, 0);
            DrawText(canvas, text, box, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            canvas->Brush()->SetStyle(bsSolid);
        } else {
            // Without row select, only the caption cell of the selected item is highlighted.
            drawText(box, text, align, c == 0 && selected);
        }
    }
}

void TListView::PaintControl() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    const TRect client = ClientRect();
    // The focused large icon's whole caption may reach into the cells below: it comes last.
    int last = -1;
    for (int i = 0; i < ItemCount(); ++i) {
        const TRect r = ItemRect(i);
        if (FViewStyle == vsIcon && Item(i) == FSelected && Focused()) {
            last = i;
            continue;
        }
        // Items outside the client area or hidden under the header are not painted.
        if (r.Bottom > HeaderHeight() && r.Top < client.Bottom && r.Right > 0 &&
            r.Left < client.Right)
            PaintItem(canvas, i);
    }
    if (last >= 0)
        PaintItem(canvas, last);
    // With no item selected, the focus rectangle shows that the list has the focus: on the
    // first item, which the arrow keys select first, or round an empty list.
    if (!FSelected && Focused()) {
        TRect mark = ItemCount() > 0 ? ItemRect(0) : client;
        // In an empty report, the focus rectangle starts below the header.
        if (ItemCount() == 0 && FViewStyle == vsReport)
            mark.Top = HeaderHeight();
        InflateRect(mark, -1, -1);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->DrawFocusRect(mark);
    }
    // The header is painted after the rows, so it covers rows scrolled up beneath it.
    if (FViewStyle == vsReport) {
        int left = -FOrigin.X;
        for (int c = 0; c < ColumnCount(); ++c) {
            TListColumn* column = Column(c);
            TRect r(left, 0, left + column->Width(), HeaderHeight());
            left = r.Right;
            if (r.Width() <= 0)
                continue;
            canvas->Brush()->SetColor(clBtnFace);
            canvas->FillRect(r);
            TRect edge = r;
            DrawEdge(canvas, edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
            canvas->Font()->SetColor(clBtnText);
            canvas->Brush()->SetStyle(bsClear);
            InflateRect(edge, -3, 0);
            const unsigned align = column->Alignment() == taCenter         ? DT_CENTER
                                   : column->Alignment() == taRightJustify ? DT_RIGHT
                                                                           : DT_LEFT;
            DrawText(canvas, column->Caption(), edge,
                     align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            canvas->Brush()->SetStyle(bsSolid);
        }
        // Any space to the right of the last column is filled as an empty header.
        if (left < ClientWidth()) {
            TRect rest(left, 0, ClientWidth(), HeaderHeight());
            canvas->Brush()->SetColor(clBtnFace);
            canvas->FillRect(rest);
            DrawEdge(canvas, rest, EDGE_RAISED, BF_RECT);
        }
    }
}

void TListView::PaintNonClient(TCanvas* canvas) {
    // Fills the corner square where the two scroll bars meet.
    if (FVertShown && FHorzShown) {
        const int bar = GetSystemMetrics(SM_CXVSCROLL);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(TRect(Width() - bar, Height() - bar, Width(), Height()));
    }
}

// ---- Mouse and keys -----------------------------------------------------------

void TListView::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus() && !Focused())
        SetFocus();
    if (button == mbLeft && FViewStyle == vsReport && y < HeaderHeight()) {
        // The header: an edge starts resizing its column; the header drags nothing.
        FResizing = ColumnEdgeAt(x, y);
        if (DragSource() == this)
            EndDrag(false);
    } else if (button == mbLeft || button == mbRight) {
        FPressPoint = TPoint(x, y);
        // Both buttons select the item under the mouse; a click on empty space clears the
        // selection.
        SetSelected(GetItemAt(x, y));
        if (FSelected)
            MakeVisible(FSelected->Index(), true);
        else if (DragSource() == this)
            EndDrag(false); // nothing under the mouse to drag
    }
    TCustomControl::HandleMouseDown(button, shift, x, y);
}

void TListView::HandleMouseMove(TShiftState shift, int x, int y) {
    if (FResizing >= 0 && FResizing < ColumnCount()) {
        int left = -FOrigin.X;
        for (int c = 0; c < FResizing; ++c)
            left += Column(c)->Width();
        // Example: column left edge at 100 and mouse at 160 give width 60; a mouse left of the
        // edge gives kMinColumnWidth.
        const int width = std::max(kMinColumnWidth, x - left);
        if (width != Column(FResizing)->Width()) {
            Column(FResizing)->SetWidth(width);
            LayoutChanged();
        }
    }
    TCustomControl::HandleMouseMove(shift, x, y);
}

void TListView::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Releasing the left button ends any column resizing.
    if (button == mbLeft)
        FResizing = -1;
    TCustomControl::HandleMouseUp(button, shift, x, y);
}

void TListView::HandleKeyDown(uint16_t& key, TShiftState shift) {
    const int n = ItemCount();
    // Navigation keys act only when the list has items; other keys go to the base class.
    if (n > 0 && (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT ||
                  key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT)) {
        const int per = PerLine(ClientWidth(), ClientHeight());
        // Up and down step by one item in the report and in columns, by a row of icons
        // otherwise; left and right the other way round.
        const int page = FViewStyle == vsReport || FViewStyle == vsList
                             ? std::max(1, (ClientHeight() - HeaderHeight()) / CellSize().cy)
                             : per;
        int index = ItemIndex();
        switch (key) {
        case VK_UP:
            // With nothing selected, Up and Down select the first item. Example: icons 4 per row,
            // item 6 with Up gives item 2.
            index = index < 0 ? 0 : index - (FViewStyle == vsReport ? 1 : InColumns() ? 1 : per);
            break;
        case VK_DOWN:
            index = index < 0 ? 0 : index + (FViewStyle == vsReport ? 1 : InColumns() ? 1 : per);
            break;
        case VK_LEFT:
            // Left and Right do nothing in a report.
            if (FViewStyle != vsReport)
                index = index < 0 ? 0 : index - (InColumns() ? per : 1);
            break;
        case VK_RIGHT:
            if (FViewStyle != vsReport)
                index = index < 0 ? 0 : index + (InColumns() ? per : 1);
            break;
        case VK_HOME:
            index = 0;
            break;
        case VK_END:
            index = n - 1;
            break;
        case VK_PRIOR:
            index = std::max(0, index) - page;
            break;
        case VK_NEXT:
            index = std::max(0, index) + page;
            break;
        default:
            break;
        }
        // Clamps any overshoot: 10 items and index 12 give 9, and -3 gives 0.
        index = std::clamp(index, 0, n - 1);
        SetItemIndex(index);
        // The new item is scrolled fully into view.
        MakeVisible(index, false);
        key = 0;
        return;
    }
    TCustomControl::HandleKeyDown(key, shift);
}
