/*
 * Implements a scrolling grid control whose geometry is recomputed on demand rather than cached.
 * TCustomGrid keeps per-column widths and per-row heights in vectors, plus a current cell, an
 * anchor and a top-left cell. Every geometric question, whether painting, hit testing,
 * invalidation or scroll ranges, goes through CalcDrawInfo, which rebuilds one TAxisInfo per axis
 * from the client size on each call. Keys, mouse drags (tracked in FGridState, with a timer
 * scrolling while the pointer is outside the cells) and scroll-bar actions all end in
 * MoveCurrent/FocusCell, MoveAnchor or MoveTopLeft. UpdateEdit creates the in-place editor lazily,
 * and HideEdit hands its text back through CommitEditText. TDrawGrid forwards the override points
 * to optional event callbacks and publishes its properties.
 */
#include "framework/gui/Grids.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/ControlHelpers.h"
#include "framework/gui/ScrollBarLayout.h"
#include "framework/gui/WindowSystem.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

using ControlHelpers::StoreChanged;

namespace {

// Scroll bar positions travel in 16 bits: longer ranges are scaled to this.
constexpr int kMaxScrollPos = 32767;
// The timer that scrolls while a drag is outside the cells.
constexpr uintptr_t kScrollTimer = 1;
// Passed to SetTimer as the tick interval of kScrollTimer; every tick scrolls by at most one cell
// per axis.
constexpr UINT kScrollTimerInterval = 60;

// Messages carried by EInvalidGridOperation when an index, a fixed count or a move target is
// outside the grid.
const char* const kIndexOutOfRange = "Grid index out of range";
const char* const kFixedColTooBig = "Fixed column count must be less than column count";
const char* const kFixedRowTooBig = "Fixed row count must be less than row count";

// All four bounds are inclusive, so r must be normalised (Left <= Right, Top <= Bottom) for any
// cell to match; Selection() always returns such a rectangle.
bool PointInGridRect(int col, int row, const TGridRect& r) {
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

// Normalises two corners in either order: a=(5,2), b=(3,7) gives Left 3, Top 2, Right 5, Bottom 7.
// This lets the anchor lie on any side of the current cell.
TGridRect GridRectOf(const TGridCoord& a, const TGridCoord& b) {
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Where an index ends up when the item at from moves to to.
void MoveAdjust(int& pos, int from, int to) {
    // Example with items 0..4 moved from 1 to 3: pos 1 becomes 3, pos 2 and 3 slide down to 1 and
    // 2, and pos 0 and 4 stay. Moving from 3 to 1 instead sends pos 3 to 1 and slides 1 and 2 up
    // to 2 and 3.
    if (pos == from)
        pos = to;
    else if (pos > from && pos <= to)
        --pos;
    else if (pos >= to && pos < from)
        ++pos;
}

// Erasing first shifts the later entries down, so inserting at to leaves the value at final index
// to in either direction. For example, {10,20,30,40} moved from 0 to 2 becomes {20,30,10,40}. This
// agrees with MoveAdjust.
void MoveExtent(std::vector<int>& v, int from, int to) {
    int value = v[size_t(from)];
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, value);
}

// Rectangles are treated as half-open: shapes that only touch along an edge do not intersect, and
// an empty rectangle intersects nothing.
bool Intersects(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

// ===========================================================================
// TCustomGrid

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
    // The vectors must always hold exactly FColCount and FRowCount entries, because CalcAxis and
    // the indexed accessors read them without resizing; every cell starts at the default extent.
    FColWidths.assign(size_t(FColCount), FDefaultColWidth);
    FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
    SetColor(clWindow);
    SetTabStop(true);
    // Puts current cell, anchor and top-left on the first non-fixed cell before the control gets
    // its initial bounds.
    Initialize();
    SetBounds(0, 0, 320, 120);
}

// The grid's pointer is cleared before the editor is detached and deleted, so grid code reached
// while the editor is destroyed sees no editor.
TCustomGrid::~TCustomGrid() {
    if (TInplaceEdit* editor = FInplaceEdit) {
        FInplaceEdit = nullptr;
        editor->SetGrid(nullptr);
        delete editor;
    }
    // The scroll bars call back into the grid: they go with the window, now.
    DestroyHandle();
}

// When the editor is removed by other means, the grid drops its pointer so later UpdateEdit calls
// create a new one instead of using the old one.
void TCustomGrid::ComponentNotification(TComponent* component, TOperation operation) {
    TCustomControl::ComponentNotification(component, operation);
    if (operation == opRemove && component == FInplaceEdit)
        FInplaceEdit = nullptr;
}

// Also called whenever a fixed count changes, so the selection and scroll position are reset to
// the first scrolling cell. With goRowSelect the anchor is stretched to the last column so the
// selection covers whole rows.
void TCustomGrid::Initialize() {
    FTopLeft = {FFixedCols, FFixedRows};
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
}

// ---- Size -----------------------------------------------------------------

void TCustomGrid::SetColCount(int value) {
    // Counts below 1 become 1. When the new count would leave no scrolling column, the fixed
    // columns shrink first: with 3 fixed of 5 columns, SetColCount(2) sets 1 fixed column and then
    // resizes. SetFixedCols also resets the current cell through Initialize.
    if (value == FColCount)
        return;
    value = std::max(value, 1);
    if (value <= FFixedCols)
        SetFixedCols(value - 1);
    ChangeSize(value, FRowCount);
}

// Same rules as SetColCount for rows: at least one row, and fixed rows shrink to value - 1 when
// they would fill the grid.
void TCustomGrid::SetRowCount(int value) {
    if (value == FRowCount)
        return;
    value = std::max(value, 1);
    if (value <= FFixedRows)
        SetFixedRows(value - 1);
    ChangeSize(FColCount, value);
}

// resize keeps the extents of surviving cells and gives new ones the default. The current cell is
// pulled inside through MoveCurrent, so SelectCell and scrolling apply. SizeChanged then receives
// the old counts.
void TCustomGrid::ChangeSize(int newColCount, int newRowCount) {
    int oldColCount = FColCount;
    int oldRowCount = FRowCount;
    FColCount = newColCount;
    FRowCount = newRowCount;
    FColWidths.resize(size_t(newColCount), FDefaultColWidth);
    FRowHeights.resize(size_t(newRowCount), FDefaultRowHeight);
    TGridCoord coord = FCurrent;
    coord.X = std::min(coord.X, FColCount - 1);
    coord.Y = std::min(coord.Y, FRowCount - 1);
    // MoveCurrent may be vetoed by SelectCell or throw, which is why the hard clamps below follow
    // it.
    if (coord != FCurrent)
        MoveCurrent(coord.X, coord.Y, true, true);
    // A cell that refused to become current still may not stay outside the grid.
    FCurrent.X = std::min(FCurrent.X, FColCount - 1);
    FCurrent.Y = std::min(FCurrent.Y, FRowCount - 1);
    FAnchor.X = std::min(FAnchor.X, FColCount - 1);
    FAnchor.Y = std::min(FAnchor.Y, FRowCount - 1);
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
    // This only keeps top-left inside the grid; UpdateScrollRange below pulls it further back to
    // MaxTopLeft so no blank space is left after the last cells.
    FTopLeft.X = std::min(FTopLeft.X, FColCount - 1);
    FTopLeft.Y = std::min(FTopLeft.Y, FRowCount - 1);
    InvalidateGrid();
    UpdateScrollRange();
    SizeChanged(oldColCount, oldRowCount);
}

// Valid values run from 0 to FColCount - 1, leaving at least one scrolling column. For 5 columns,
// 5 throws and 4 is accepted.
void TCustomGrid::SetFixedCols(int value) {
    if (value == FFixedCols)
        return;
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= FColCount)
        throw EInvalidGridOperation(kFixedColTooBig);
    FFixedCols = value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

// Same bounds as SetFixedCols, checked against the row count.
void TCustomGrid::SetFixedRows(int value) {
    if (value == FFixedRows)
        return;
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= FRowCount)
        throw EInvalidGridOperation(kFixedRowTooBig);
    FFixedRows = value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

// There is no equality test: every column is reset to the new default, dropping widths set
// individually or by dragging.
void TCustomGrid::SetDefaultColWidth(int value) {
    FDefaultColWidth = value;
    FColWidths.assign(size_t(FColCount), value);
    InvalidateGrid();
    AfterColumnSized();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    FDefaultRowHeight = value;
    FRowHeights.assign(size_t(FRowCount), value);
    InvalidateGrid();
    AfterRowSized();
}

// Out-of-range indexes read as the default width instead of throwing, unlike the setter.
int TCustomGrid::ColWidths(int index) const {
    if (index < 0 || index >= FColCount)
        return FDefaultColWidth;
    return FColWidths[size_t(index)];
}

// Throws for an index outside 0..FColCount-1. An unchanged width returns before any repaint or
// AfterColumnSized.
void TCustomGrid::SetColWidths(int index, int value) {
    if (index < 0 || index >= FColCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value == FColWidths[size_t(index)])
        return;
    FColWidths[size_t(index)] = value;
    InvalidateGrid();
    AfterColumnSized();
}

// Out-of-range indexes read as the default height, mirroring ColWidths.
int TCustomGrid::RowHeights(int index) const {
    if (index < 0 || index >= FRowCount)
        return FDefaultRowHeight;
    return FRowHeights[size_t(index)];
}

// Same contract as SetColWidths: bad index throws, unchanged height does nothing.
void TCustomGrid::SetRowHeights(int index, int value) {
    if (index < 0 || index >= FRowCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value == FRowHeights[size_t(index)])
        return;
    FRowHeights[size_t(index)] = value;
    InvalidateGrid();
    AfterRowSized();
}

// Negative widths become 0, and with 0 PaintControl draws no lines at all. Cell positions shift,
// so the scroll range and editor placement are redone.
void TCustomGrid::SetGridLineWidth(int value) {
    value = std::max(value, 0);
    if (!StoreChanged(FGridLineWidth, value))
        return;
    InvalidateGrid();
    UpdateScrollRange();
    UpdateEdit();
}

// Pixels from the left edge to the end of the last drawn column line. This is capped at the client
// width when a column is cut off (CalcAxis sets the boundary to the extent then).
int TCustomGrid::GridWidth() const {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    return h.GridBoundary;
}

// Vertical counterpart of GridWidth.
int TCustomGrid::GridHeight() const {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    return v.GridBoundary;
}

// ---- Look -----------------------------------------------------------------

void TCustomGrid::SetOptions(TGridOptions value) {
    // goRowSelect and goAlwaysShowEditor exclude each other; row select wins.
    if (value == FOptions)
        return;
    if (value.Contains(goRowSelect))
        value.Exclude(goAlwaysShowEditor);
    FOptions = value;
    // Outside editor mode the editor follows goAlwaysShowEditor at once. HideEditor still sends
    // any loaded text to its cell through HideEdit.
    if (!FEditorMode) {
        if (value.Contains(goAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    // Re-runs the current-cell move so that, with row select, the current column snaps to
    // FFixedCols and the anchor to the last column.
    if (value.Contains(goRowSelect))
        MoveCurrent(Col(), Row(), true, false);
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor value) {
    if (StoreChanged(FFixedColor, value))
        InvalidateGrid();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
    // A plain switch: grids built on this one turn it off and on around their painting.
    FDefaultDrawing = value;
}

// Only the range needs redoing; UpdateScrollRange relays and repaints when a bar's shown state
// changes.
void TCustomGrid::SetScrollBars(TScrollStyle value) {
    if (StoreChanged(FScrollBars, value))
        UpdateScrollRange();
}

// The border width changes the client area, so the bars are replaced and the whole control, frame
// included, is repainted.
void TCustomGrid::SetBorderStyle(TBorderStyle value) {
    if (!StoreChanged(FBorderStyle, value))
        return;
    UpdateScrollRange();
    LayoutScrollBars();
    Invalidate();
}

// Ctl3D switches BorderWidth between 2 and 1 pixels, so it needs the same relayout as
// SetBorderStyle.
void TCustomGrid::SetCtl3D(bool value) {
    if (!StoreChanged(FCtl3D, value))
        return;
    UpdateScrollRange();
    LayoutScrollBars();
    Invalidate();
}

// ---- Current cell and selection --------------------------------------------

void TCustomGrid::SetCol(int value) {
    // Goes through FocusCell with moveAnchor true: the selection collapses to the new cell, the
    // cell scrolls into view, the editor reloads and Click fires.
    if (value != Col())
        FocusCell(value, Row(), true);
}

void TCustomGrid::SetRow(int value) {
    if (value != Row())
        FocusCell(Col(), value, true);
}

// Derived on each call from current cell and anchor; there is no stored selection to keep in step.
TGridRect TCustomGrid::Selection() const {
    return GridRectOf(FCurrent, FAnchor);
}

// The anchor takes the top-left corner and the current cell the bottom-right. The call sets both
// directly: SelectCell is not asked, and the view does not scroll. Old and new areas are
// repainted.
void TCustomGrid::SetSelection(const TGridRect& value) {
    TGridRect oldSel = Selection();
    FAnchor = {value.Left, value.Top};
    FCurrent = {value.Right, value.Bottom};
    SelectionMoved(oldSel);
}

// Turning the mode on shows and loads the editor. UpdateEdit's SelectAll is then followed by a
// Deselect call on the editor.
void TCustomGrid::SetEditorMode(bool value) {
    if (!value)
        HideEditor();
    else {
        ShowEditor();
        if (FInplaceEdit)
            FInplaceEdit->Deselect();
    }
}

// Throws for a cell outside the grid. A veto from SelectCell returns quietly, leaving everything
// unchanged.
void TCustomGrid::MoveCurrent(int aCol, int aRow, bool moveAnchor, bool show) {
    if (aCol < 0 || aRow < 0 || aCol >= FColCount || aRow >= FRowCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (!SelectCell(aCol, aRow))
        return;
    // The editor's text goes to its cell before the current cell moves: a text the cell
    // refuses leaves the grid on that cell, its selection and its painting as they were.
    if (!FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    TGridRect oldSel = Selection();
    FCurrent = {aCol, aRow};
    // The anchor stays put only when range selection is on and the caller asked to extend. Every
    // other move collapses the selection to one cell or one row.
    if (moveAnchor || !FOptions.Contains(goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions.Contains(goRowSelect))
            FAnchor.X = FColCount - 1;
    }
    // With row select the current column is pinned to the first scrolling column and the anchor to
    // the last. With 1 fixed and 5 columns, each selected row spans columns 1 to 4.
    if (FOptions.Contains(goRowSelect))
        FCurrent.X = FFixedCols;
    if (show)
        ClampInView(FCurrent);
    SelectionMoved(oldSel);
}

// The usual path for property and keyboard moves: scroll into view, reload the editor on the new
// cell, then notify through Click.
void TCustomGrid::FocusCell(int aCol, int aRow, bool moveAnchor) {
    MoveCurrent(aCol, aRow, moveAnchor, true);
    UpdateEdit();
    Click();
}

// Without goRangeSelect there is no separate anchor, so the request becomes a plain current-cell
// move. With it, the anchor moves without asking SelectCell, and the view scrolls to the passed
// cell.
void TCustomGrid::MoveAnchor(const TGridCoord& anchor) {
    if (!FOptions.Contains(goRangeSelect)) {
        MoveCurrent(anchor.X, anchor.Y, true, true);
        return;
    }
    TGridRect oldSel = Selection();
    FAnchor = anchor;
    if (FOptions.Contains(goRowSelect))
        FAnchor.X = FColCount - 1;
    ClampInView(anchor);
    SelectionMoved(oldSel);
}

// Both rectangles are repainted, so cells that left the selection lose their highlight and new
// ones gain it.
void TCustomGrid::SelectionMoved(const TGridRect& oldSel) {
    InvalidateGridRect(oldSel);
    InvalidateGridRect(Selection());
}

// ---- Scrolling ------------------------------------------------------------

void TCustomGrid::SetTopRow(int value) {
    // Clamped only to the row range: with 1 fixed and 10 rows, -3 becomes 1 and 20 becomes 9.
    // MaxTopLeft is not applied here.
    value = std::clamp(value, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    if (value != TopRow())
        MoveTopLeft(LeftCol(), value);
}

void TCustomGrid::SetLeftCol(int value) {
    value = std::clamp(value, FFixedCols, std::max(FFixedCols, FColCount - 1));
    if (value != LeftCol())
        MoveTopLeft(value, TopRow());
}

// Does no clamping of its own; callers bound the values. The whole grid is repainted and the bar
// positions synced. AfterScroll lets the editor and TDrawGrid follow.
void TCustomGrid::MoveTopLeft(int aLeft, int aTop) {
    if (aLeft == FTopLeft.X && aTop == FTopLeft.Y)
        return;
    FTopLeft = {aLeft, aTop};
    InvalidateGrid();
    UpdateScrollPos();
    AfterScroll();
}

void TCustomGrid::ClampInView(const TGridCoord& coord) {
    // With no client area CalcAxis would find no visible cells, so scrolling is skipped.
    if (ClientWidth() <= 0 || ClientHeight() <= 0)
        return;
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    // Full visibility is required: a cell partly cut off at the right or bottom still causes a
    // scroll.
    if (coord.X <= h.LastFullVisibleCell && coord.Y <= v.LastFullVisibleCell &&
        coord.X >= LeftCol() && coord.Y >= TopRow())
        return;
    // A cell left of or above the view becomes the first shown. A cell beyond it becomes the last
    // fully shown through CalcMaxCell: with a 65-pixel fixed column, 64-pixel columns, 1-pixel
    // lines and 200 pixels of client, column 10 gives a left column of 9.
    TGridCoord topLeft = FTopLeft;
    if (coord.X < LeftCol())
        topLeft.X = coord.X;
    else if (coord.X > h.LastFullVisibleCell)
        topLeft.X = CalcMaxCell(h, coord.X);
    if (coord.Y < TopRow())
        topLeft.Y = coord.Y;
    else if (coord.Y > v.LastFullVisibleCell)
        topLeft.Y = CalcMaxCell(v, coord.Y);
    // Keeps the view out of the fixed area when the target is itself a fixed cell.
    topLeft.X = std::max(topLeft.X, FFixedCols);
    topLeft.Y = std::max(topLeft.Y, FFixedRows);
    MoveTopLeft(topLeft.X, topLeft.Y);
}

int TCustomGrid::VisibleColCount() {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    // Counts from LeftCol. CalcAxis never reports a last fully visible cell before the first shown
    // one, so the result is at least 1 even when that cell does not fit.
    return h.LastFullVisibleCell - LeftCol() + 1;
}

int TCustomGrid::VisibleRowCount() {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    return v.LastFullVisibleCell - TopRow() + 1;
}

// The largest first column and row that still show the last column and row completely. Any larger
// top-left would leave blank space after the last cells.
TGridCoord TCustomGrid::MaxTopLeft() {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    return {CalcMaxCell(h, FColCount - 1), CalcMaxCell(v, FRowCount - 1)};
}

// ---- Geometry -------------------------------------------------------------

void TCustomGrid::CalcAxis(TAxisInfo& axis, int extent, bool horizontal) const {
    // Extents points into the grid's own vector, so a TAxisInfo is only meaningful until the next
    // size change. The horizontal axis uses the vertical-line options, since vertical lines
    // separate columns.
    axis.Extents = horizontal ? &FColWidths : &FRowHeights;
    bool lines = horizontal ? FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine)
                            : FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
    axis.LineWidth = lines ? FGridLineWidth : 0;
    axis.FixedCellCount = horizontal ? FFixedCols : FFixedRows;
    axis.FirstGridCell = horizontal ? FTopLeft.X : FTopLeft.Y;
    axis.GridCellCount = horizontal ? FColCount : FRowCount;
    axis.GridExtent = extent;
    // Fixed cells always start at pixel 0 and each adds its extent plus one line.
    int fixed = 0;
    for (int i = 0; i < axis.FixedCellCount; ++i)
        fixed += axis.Extent(i) + axis.LineWidth;
    axis.FixedBoundary = fixed;
    int boundary = fixed;
    axis.FullVisBoundary = fixed;
    axis.LastFullVisibleCell = axis.FirstGridCell;
    // Scrolling cells are walked from the first shown one. A cell is fully visible if its own end,
    // not counting its trailing line, fits in the extent. With extent 200, fixed boundary 65,
    // 64-pixel cells and 1-pixel lines, boundaries run 130, 195, then 260 > 201: two cells are
    // fully visible, FullVisBoundary is 195 and GridBoundary is 200.
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        boundary += axis.Extent(i) + axis.LineWidth;
        if (boundary > extent + axis.LineWidth) {
            boundary = extent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.FullVisBoundary = boundary;
    }
    // When every cell fits, this is the end of the last cell's line and lies short of the extent;
    // PaintControl fills the rest with the background colour.
    axis.GridBoundary = boundary;
}

void TCustomGrid::CalcDrawInfo(TAxisInfo& horz, TAxisInfo& vert) const {
    // Rebuilt from the current client size on every call, so results always reflect the latest
    // sizes, options and scroll position.
    TRect client = ClientRect();
    CalcAxis(horz, client.Width(), true);
    CalcAxis(vert, client.Height(), false);
}

// Walks back from start while the cells from i to start, each with its line, still fit between the
// fixed boundary and the extent plus one line. Fixed boundary 65, extent 200 and 65-pixel steps
// from start 10 leave 136 then 71, and the next step would drop below 65, so 9 is returned. The
// result is never above start.
int TCustomGrid::CalcMaxCell(const TAxisInfo& axis, int start) {
    int result = start;
    int line = axis.GridExtent + axis.LineWidth;
    for (int i = start; i >= axis.FixedCellCount; --i) {
        line -= axis.Extent(i) + axis.LineWidth;
        if (line < axis.FixedBoundary)
            break;
        result = i;
    }
    return result;
}

namespace {
// Start of cell i on the axis; a value beyond the extent once the cell is past it.
template <class A> int AxisPos(const A& a, int i) {
    int pos = 0;
    int start = 0;
    if (i >= a.FixedCellCount) {
        pos = a.FixedBoundary;
        start = a.FirstGridCell;
    }
    for (int j = start; j < i; ++j) {
        pos += a.Extent(j) + a.LineWidth;
        if (pos > a.GridExtent)
            return pos;
    }
    return pos;
}
} // namespace

// Pixel span of cells lo..hi on one axis, or false when none of them shows. The indexes may come
// in either order and are clipped to the grid.
bool TCustomGrid::AxisSpan(const TAxisInfo& axis, int lo, int hi, bool includeLine, int& start,
                           int& end) {
    if (lo > hi)
        std::swap(lo, hi);
    lo = std::max(lo, 0);
    hi = std::min(hi, axis.GridCellCount - 1);
    if (lo > hi)
        return false;
    // Cells scrolled out of view before the first shown one.
    if (lo >= axis.FixedCellCount && lo < axis.FirstGridCell) {
        if (hi < axis.FirstGridCell)
            return false;
        lo = axis.FirstGridCell;
    }
    // A range from a fixed cell into hidden scrolled cells covers only the fixed cells. For
    // example, with 1 fixed column and first shown column 3, columns 0..2 span only column 0.
    if (hi >= axis.FixedCellCount && hi < axis.FirstGridCell)
        hi = axis.FixedCellCount - 1;
    // With a 65-pixel fixed boundary, 64-pixel columns, 1-pixel lines and first shown column 3,
    // columns 2..4 become 3..4. That span starts at 65 and ends at 130 + 64 = 194, capped at the
    // extent.
    int s = AxisPos(axis, lo);
    if (s >= axis.GridExtent)
        return false;
    int e = AxisPos(axis, hi);
    if (e >= axis.GridExtent)
        e = axis.GridExtent;
    else
        e = std::min(e + axis.Extent(hi), axis.GridExtent);
    // Invalidation adds the trailing line, so separator pixels are repainted with the cells;
    // BoxRect leaves it out.
    if (includeLine)
        e += axis.LineWidth;
    start = s;
    end = e;
    return true;
}

// Returns an empty TRect when either axis has nothing visible, so callers test IsEmpty before
// drawing.
TRect TCustomGrid::BoxRect(int aLeft, int aTop, int aRight, int aBottom) {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    int x0, x1, y0, y1;
    if (!AxisSpan(h, aLeft, aRight, false, x0, x1) || !AxisSpan(v, aTop, aBottom, false, y0, y1))
        return TRect();
    return TRect(x0, y0, x1, y1);
}

TRect TCustomGrid::CellRect(int aCol, int aRow) {
    return BoxRect(aCol, aRow, aCol, aRow);
}

// Picks the fixed or the scrolling region by the pixel position. A pixel on a cell's trailing line
// belongs to that cell, and cells scrolled out of view are never returned. With a 65-pixel fixed
// boundary and 64-pixel columns from column 3, pixel 100 gives 3 and pixel 64 gives fixed column
// 0. Past the last cell the result is -1.
int TCustomGrid::AxisCoord(const TAxisInfo& axis, int pos) {
    if (pos < 0)
        return -1;
    int start, stop, line;
    if (pos < axis.FixedBoundary) {
        start = 0;
        stop = axis.FixedCellCount - 1;
        line = 0;
    } else {
        start = axis.FirstGridCell;
        stop = axis.GridCellCount - 1;
        line = axis.FixedBoundary;
    }
    for (int i = start; i <= stop; ++i) {
        line += axis.Extent(i) + axis.LineWidth;
        if (pos < line)
            return i;
    }
    return -1;
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) {
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    TGridCoord c{AxisCoord(h, x), AxisCoord(v, y)};
    // A miss on either axis makes both coordinates -1, so callers only need to test one of them.
    if (c.X < 0)
        c.Y = -1;
    else if (c.Y < 0)
        c.X = -1;
    return c;
}

// Same result as MouseCoord, split into two out-parameters.
void TCustomGrid::MouseToCell(int x, int y, int& aCol, int& aRow) {
    TGridCoord c = MouseCoord(x, y);
    aCol = c.X;
    aRow = c.Y;
}

void TCustomGrid::InvalidateGridRect(const TGridRect& r) {
    // Without a window there is nothing to repaint, and CalcDrawInfo would see no client area.
    if (!HandleAllocated())
        return;
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    int x0, x1, y0, y1;
    if (!AxisSpan(h, r.Left, r.Right, true, x0, x1) || !AxisSpan(v, r.Top, r.Bottom, true, y0, y1))
        return;
    TRect rect(x0, y0, x1, y1);
    InvalidateRect(&rect);
}

void TCustomGrid::InvalidateCell(int aCol, int aRow) {
    InvalidateGridRect({aCol, aRow, aCol, aRow});
}

// Covers every row of the column, fixed rows included; AxisSpan drops the scrolled-off part.
void TCustomGrid::InvalidateCol(int aCol) {
    InvalidateGridRect({aCol, 0, aCol, FRowCount - 1});
}

void TCustomGrid::InvalidateRow(int aRow) {
    InvalidateGridRect({0, aRow, FColCount - 1, aRow});
}

// Inside a form, only the form's active control counts. Without one, the grid is active when the
// focused control is the grid or any control below it, such as the editor.
bool TCustomGrid::IsActiveControl() const {
    if (TCustomForm* form = GetParentForm(this))
        return form->ActiveControl() == this;
    for (TControl* c = FindFocusedControl(); c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

// ---- Sizing and moving ----------------------------------------------------

bool TCustomGrid::AxisSizing(const TAxisInfo& axis, int pos, TGridState state, TSizingInfo& info) {
    // A border is grabbed within 7 pixels around its line.
    int range = axis.LineWidth;
    int back = 0;
    if (range < 7) {
        range = 7;
        back = (range - axis.LineWidth) >> 1;
    }
    int line = axis.FixedBoundary;
    // Only scrolling cells can be sized, and only borders before the grid boundary.
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        line += axis.Extent(i);
        if (line > axis.GridBoundary)
            break;
        if (pos >= line - back && pos <= line - back + range) {
            info = {state, i, line, line - pos};
            return true;
        }
        line += axis.LineWidth;
    }
    // When a cell is cut off at the client edge, that edge acts as its border, so the partly shown
    // cell can still be sized by grabbing the last few pixels.
    int last = axis.LastFullVisibleCell + 1;
    if (axis.GridBoundary == axis.GridExtent && last < axis.GridCellCount &&
        pos >= axis.GridExtent - back && pos <= axis.GridExtent) {
        info = {state, last, axis.GridExtent, axis.GridExtent - pos};
        return true;
    }
    return false;
}

TCustomGrid::TSizingInfo TCustomGrid::CalcSizing(int x, int y) {
    // The default info is returned when sizing is off or no border is hit; its State is what
    // callers compare with gsNormal.
    TSizingInfo info;
    bool cols = FOptions.Contains(goColSizing);
    bool rows = FOptions.Contains(goRowSizing);
    if (!cols && !rows)
        return info;
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    // Columns are sized in the fixed rows, rows in the fixed columns.
    if (x > h.FixedBoundary && cols) {
        if (y >= v.FixedBoundary)
            return info;
        AxisSizing(h, x, gsColSizing, info);
    } else if (y > v.FixedBoundary && rows) {
        if (x >= h.FixedBoundary)
            return info;
        AxisSizing(v, y, gsRowSizing, info);
    }
    return info;
}

TGridState TCustomGrid::SizingStateAt(int x, int y) {
    return CalcSizing(x, y).State;
}

// Throws for indexes outside the grid. Current cell, anchor and editor column follow the moved
// column through MoveAdjust, and ColumnMoved lets derived grids move their data.
void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= FColCount || toIndex >= FColCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    // Tested before the move: when every width is the default, moving changes no geometry, so
    // AfterColumnSized is skipped.
    bool sized = std::any_of(FColWidths.begin(), FColWidths.end(),
                             [this](int w) { return w != FDefaultColWidth; });
    MoveExtent(FColWidths, fromIndex, toIndex);
    MoveAdjust(FCurrent.X, fromIndex, toIndex);
    MoveAdjust(FAnchor.X, fromIndex, toIndex);
    if (FInplaceCol != -1)
        MoveAdjust(FInplaceCol, fromIndex, toIndex);
    InvalidateGrid();
    ColumnMoved(fromIndex, toIndex);
    if (sized)
        AfterColumnSized();
    UpdateEdit();
}

// Row counterpart of MoveColumn, with the same range check, index adjustment and RowMoved hook.
void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= FRowCount || toIndex >= FRowCount)
        throw EInvalidGridOperation(kIndexOutOfRange);
    bool sized = std::any_of(FRowHeights.begin(), FRowHeights.end(),
                             [this](int h) { return h != FDefaultRowHeight; });
    MoveExtent(FRowHeights, fromIndex, toIndex);
    MoveAdjust(FCurrent.Y, fromIndex, toIndex);
    MoveAdjust(FAnchor.Y, fromIndex, toIndex);
    if (FInplaceRow != -1)
        MoveAdjust(FInplaceRow, fromIndex, toIndex);
    InvalidateGrid();
    RowMoved(fromIndex, toIndex);
    if (sized)
        AfterRowSized();
    UpdateEdit();
}

// ---- Override points --------------------------------------------------------

void TCustomGrid::DrawGridCell(int, int, const TRect&, TGridDrawState) {}

// Every cell may become current unless a derived grid refuses.
bool TCustomGrid::SelectCell(int, int) {
    return true;
}

// The editor starts empty unless a derived grid supplies text.
std::string TCustomGrid::GetEditText(int, int) {
    return std::string();
}

// Edited text is dropped unless a derived grid stores it.
void TCustomGrid::CommitEditText(int, int, const std::string&) {}

int TCustomGrid::EditLimit() {
    return 0;
}

bool TCustomGrid::AcceptEditKey(char32_t) {
    return true;
}

// Returning false makes HandleKeyDown swallow the key before any navigation.
bool TCustomGrid::CanGridAcceptKey(uint16_t, TShiftState) {
    return true;
}

bool TCustomGrid::CanEditModify() {
    return FCanEditModify;
}

bool TCustomGrid::CanShowEditor() {
    // The option intersection must be exactly {goEditing}, so editing without row select is
    // required. {goEditing, goRowSelect} fails. The editor also needs editor mode, a window, and
    // either always-show or an active grid.
    return (FOptions * TGridOptions{goRowSelect, goEditing}) == TGridOptions{goEditing} &&
           FEditorMode && HandleAllocated() &&
           (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

// Override point for the editor class. The grid keeps the result and deletes it in its destructor.
TInplaceEdit* TCustomGrid::CreateCellEditor() {
    return new TInplaceEdit(this);
}

void TCustomGrid::AfterScroll() {
    // Moves the editor only while it is loaded on a cell, so it stays over the current cell after
    // scrolling.
    if (FEditorMode && FInplaceEdit && FInplaceCol != -1)
        FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
}

// New sizes change the scroll range and the current cell's rectangle, so the editor is placed
// again.
void TCustomGrid::AfterColumnSized() {
    UpdateScrollRange();
    UpdateEdit();
}

void TCustomGrid::AfterRowSized() {
    UpdateScrollRange();
    UpdateEdit();
}

// ---- Editor -----------------------------------------------------------------

void TCustomGrid::ShowEditor() {
    // Only sets the mode; UpdateEdit decides through CanShowEditor whether anything appears.
    FEditorMode = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    // The mode is cleared first so no UpdateEdit reached during hiding shows the editor again.
    // HideEdit sends the text to its cell.
    FEditorMode = false;
    HideEdit();
}

void TCustomGrid::ShowEditorChar(char32_t ch) {
    ShowEditor();
    // The typed character is posted, not sent, so it reaches the editor through the message queue
    // after the editor has been shown and loaded.
    if (FInplaceEdit && FInplaceEdit->Visible() && FInplaceEdit->HandleAllocated())
        PostMessage(FInplaceEdit->Handle(), WM_CHAR, WPARAM(ch), 0);
}

void TCustomGrid::UpdateEdit() {
    if (!CanShowEditor())
        return;
    // Records the cell before loading, so UpdateText and HideEdit know where the text belongs.
    auto loadEditor = [this] {
        FInplaceCol = Col();
        FInplaceRow = Row();
        FInplaceEdit->UpdateContents();
        FInplaceEdit->SelectAll();
    };
    // First use creates, attaches and parents the editor. A later change of cell first sends the
    // old cell's text through HideEdit, then loads the new cell. An unchanged cell only gets
    // repositioned below.
    if (!FInplaceEdit) {
        FInplaceEdit = CreateCellEditor();
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->SetParent(this);
        loadEditor();
    } else if (Col() != FInplaceCol || Row() != FInplaceRow) {
        HideEdit();
        loadEditor();
    }
    if (CanShowEditor())
        FInplaceEdit->MoveTo(CellRect(Col(), Row()));
}

void TCustomGrid::HideEdit() {
    if (!FInplaceEdit)
        return;
    // The cell under the editor was last painted with its old text: once the editor's text
    // has gone to the cell (or was refused), the cell is painted again so that it shows
    // what the grid now holds.
    auto finish = [this] {
        if (FInplaceCol != -1 && FInplaceRow != -1)
            InvalidateCell(FInplaceCol, FInplaceRow);
        FInplaceCol = -1;
        FInplaceRow = -1;
        FInplaceEdit->HideEdit();
    };
    // If CommitEditText throws, the editor is still hidden and unbound before the exception goes
    // on to the caller. MoveCurrent relies on this and stops before changing the current cell.
    try {
        UpdateText();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TCustomGrid::UpdateText() {
    // Runs only while the editor is loaded on a cell. It is also called on each EN_CHANGE, so the
    // cell sees every edit, not only the final text.
    if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1)
        CommitEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

// ---- Painting ---------------------------------------------------------------

void TCustomGrid::PaintControl() {
    TCanvas* canvas = Canvas();
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    TRect clip;
    canvas->GetClipBox(clip);
    // An empty clip box is treated as the whole client area.
    if (clip.IsEmpty())
        clip = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    bool active = IsActiveControl();
    TGridRect sel = Selection();
    // Lines are filled first and cells are painted over them, in four regions: fixed corner, fixed
    // top band, fixed left band and scrolling cells. Fixed-area lines are black; inner lines are
    // grey on a silver background and silver otherwise, so they stay visible.
    if (FGridLineWidth > 0) {
        TColor lineColor = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
        bool fixedHorz = FOptions.Contains(goFixedHorzLine);
        bool fixedVert = FOptions.Contains(goFixedVertLine);
        DrawLines(h, v, fixedHorz, fixedVert, 0, 0, TRect(0, 0, h.FixedBoundary, v.FixedBoundary),
                  clBlack, FFixedColor);
        DrawLines(h, v, fixedHorz, fixedVert, LeftCol(), 0,
                  TRect(h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary), clBlack, FFixedColor);
        DrawLines(h, v, fixedHorz, fixedVert, 0, TopRow(),
                  TRect(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary), clBlack, FFixedColor);
        DrawLines(h, v, FOptions.Contains(goHorzLine), FOptions.Contains(goVertLine), LeftCol(),
                  TopRow(), TRect(h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary),
                  lineColor, Color());
    }
    DrawCells(h, v, 0, 0, TRect(0, 0, h.FixedBoundary, v.FixedBoundary), FFixedColor,
              TGridDrawState{gdFixed}, active, sel, clip);
    DrawCells(h, v, LeftCol(), 0, TRect(h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary),
              FFixedColor, TGridDrawState{gdFixed}, active, sel, clip);
    DrawCells(h, v, 0, TopRow(), TRect(0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary),
              FFixedColor, TGridDrawState{gdFixed}, active, sel, clip);
    DrawCells(h, v, LeftCol(), TopRow(),
              TRect(h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary), Color(),
              TGridDrawState{}, active, sel, clip);
    // With row select, one focus rectangle surrounds the visible selected rows; DrawCells draws no
    // per-cell focus frame in this mode.
    if (FOptions.Contains(goRowSelect) && FDefaultDrawing && active) {
        TRect r = BoxRect(sel.Left, sel.Top, sel.Right, sel.Bottom);
        if (!r.IsEmpty())
            canvas->DrawFocusRect(r);
    }
    // The area past the last cells.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    if (h.GridBoundary < h.GridExtent)
        canvas->FillRect(TRect(h.GridBoundary, 0, h.GridExtent, v.GridBoundary));
    if (v.GridBoundary < v.GridExtent)
        canvas->FillRect(TRect(0, v.GridBoundary, h.GridExtent, v.GridExtent));
    // Drawn last so the inverted feedback lies on top of the freshly painted cells.
    DrawDragFeedback(h, v);
}

// Each line is a filled rectangle placed after a cell's extent, starting at the bounds' edge with
// the given first column or row. Drawing stops at the bounds or after the last cell.
void TCustomGrid::DrawLines(const TAxisInfo& horz, const TAxisInfo& vert, bool doHorz, bool doVert,
                            int col, int row, const TRect& bounds, TColor onColor,
                            TColor offColor) {
    if (bounds.IsEmpty())
        return;
    TCanvas* canvas = Canvas();
    auto verticalLines = [&] {
        if (horz.LineWidth <= 0)
            return;
        canvas->Brush()->SetColor(doVert ? onColor : offColor);
        int x = bounds.Left;
        for (int c = col; c < FColCount && x < bounds.Right; ++c) {
            x += horz.Extent(c);
            canvas->FillRect(TRect(x, bounds.Top, x + horz.LineWidth, bounds.Bottom));
            x += horz.LineWidth;
        }
    };
    auto horizontalLines = [&] {
        if (vert.LineWidth <= 0)
            return;
        canvas->Brush()->SetColor(doHorz ? onColor : offColor);
        int y = bounds.Top;
        for (int r = row; r < FRowCount && y < bounds.Bottom; ++r) {
            y += vert.Extent(r);
            canvas->FillRect(TRect(bounds.Left, y, bounds.Right, y + vert.LineWidth));
            y += vert.LineWidth;
        }
    };
    // Lines that are switched off are drawn first, in the background colour, so that the
    // lines shown cross them.
    if (!doHorz) {
        horizontalLines();
        verticalLines();
    } else {
        verticalLines();
        horizontalLines();
    }
}

// Rows outside the clip are skipped whole, and cells of zero size or outside the clip are skipped
// one by one. gdFocused is set only while the grid is active.
void TCustomGrid::DrawCells(const TAxisInfo& horz, const TAxisInfo& vert, int col, int row,
                            const TRect& bounds, TColor color, TGridDrawState include,
                            bool activeGrid, const TGridRect& sel, const TRect& clip) {
    if (bounds.IsEmpty())
        return;
    TCanvas* canvas = Canvas();
    bool fixedVert = FOptions.Contains(goFixedVertLine);
    bool fixedHorz = FOptions.Contains(goFixedHorzLine);
    unsigned frame1 = (fixedVert ? BF_RIGHT : 0) | (fixedHorz ? BF_BOTTOM : 0);
    unsigned frame2 = (fixedVert ? BF_LEFT : 0) | (fixedHorz ? BF_TOP : 0);
    bool highlightFocused =
        FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect);
    // The editor covers the focused cell only while it shows: a press elsewhere hides it
    // but leaves the grid in editing mode, and the cell shows its text again.
    bool editorOverFocus =
        FOptions.Contains(goEditing) && FEditorMode && FInplaceEdit && FInplaceEdit->Visible();
    bool focusFrame = !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)) &&
                      !FOptions.Contains(goRowSelect);
    int y = bounds.Top;
    for (int r = row; r < FRowCount && y < bounds.Bottom; ++r) {
        int height = vert.Extent(r);
        if (y + height > clip.Top && y < clip.Bottom) {
            int x = bounds.Left;
            for (int c = col; c < FColCount && x < bounds.Right; ++c) {
                int width = horz.Extent(c);
                TRect where(x, y, x + width, y + height);
                x += width + horz.LineWidth;
                if (width <= 0 || height <= 0 || !Intersects(where, clip))
                    continue;
                TGridDrawState state = include;
                if (activeGrid && r == FCurrent.Y && c == FCurrent.X)
                    state.Include(gdFocused);
                if (PointInGridRect(c, r, sel))
                    state.Include(gdSelected);
                bool focused = state.Contains(gdFocused);
                // The editor covers the focused cell.
                if (focused && editorOverFocus)
                    continue;
                if (FDefaultDrawing) {
                    canvas->SetFont(Font());
                    // Selected cells get the highlight colours, except the focused cell unless
                    // goDrawFocusSelected or row select is on. Every other cell gets the region's
                    // background. DrawGridCell then draws the content over it.
                    if (state.Contains(gdSelected) && (!focused || highlightFocused)) {
                        canvas->Brush()->SetColor(clHighlight);
                        canvas->Font()->SetColor(clHighlightText);
                    } else
                        canvas->Brush()->SetColor(color);
                    canvas->Brush()->SetStyle(bsSolid);
                    canvas->FillRect(where);
                }
                DrawGridCell(c, r, where, state);
                // Fixed cells get raised edges. When only one of the fixed line options is on, the
                // edge rectangle is stretched over the line on the side that has no separator
                // drawn.
                if (FDefaultDrawing && state.Contains(gdFixed) && FCtl3D &&
                    (frame1 | frame2) != 0) {
                    TRect edge = where;
                    if ((frame1 & BF_RIGHT) == 0)
                        edge.Right += horz.LineWidth;
                    else if ((frame1 & BF_BOTTOM) == 0)
                        edge.Bottom += vert.LineWidth;
                    TRect e1 = edge;
                    DrawEdge(canvas, e1, BDR_RAISEDINNER, frame1);
                    TRect e2 = edge;
                    DrawEdge(canvas, e2, BDR_RAISEDINNER, frame2);
                }
                // The dotted frame is left out when an always-shown editor covers the focused cell
                // and under row select.
                if (FDefaultDrawing && focused && focusFrame)
                    canvas->DrawFocusRect(where);
            }
        }
        y += height + vert.LineWidth;
    }
}

// Sizing shows a line at the dragged position, at least one pixel wide, across the client. Moving
// shows a 5-pixel bar centred on the edge where the item will land: dragging column 2 to 4 marks
// the right edge of column 4, and dragging back marks the left edge. It is empty when that cell is
// out of view.
TRect TCustomGrid::DragFeedbackRect() {
    TRect client = ClientRect();
    switch (FGridState) {
    case gsColSizing: {
        int w = std::max(FGridLineWidth, 1);
        return TRect(FSizing.Pos, 0, FSizing.Pos + w, client.Height());
    }
    case gsRowSizing: {
        int w = std::max(FGridLineWidth, 1);
        return TRect(0, FSizing.Pos, client.Width(), FSizing.Pos + w);
    }
    case gsColMoving: {
        TRect r = BoxRect(FMovePos, 0, FMovePos, 0);
        if (r.IsEmpty())
            return TRect();
        int x = FMovePos > FMoveIndex ? r.Right : r.Left;
        return TRect(x - 2, 0, x + 3, client.Height());
    }
    case gsRowMoving: {
        TRect r = BoxRect(0, FMovePos, 0, FMovePos);
        if (r.IsEmpty())
            return TRect();
        int y = FMovePos > FMoveIndex ? r.Bottom : r.Top;
        return TRect(0, y - 2, client.Width(), y + 3);
    }
    default:
        return TRect();
    }
}

// Inversion is not kept between paints, so callers invalidate the old and new rectangles and the
// feedback is redrawn by this call during painting.
void TCustomGrid::DrawDragFeedback(const TAxisInfo&, const TAxisInfo&) {
    TRect r = DragFeedbackRect();
    if (r.IsEmpty())
        return;
    Canvas()->PatBlt(r.Left, r.Top, r.Width(), r.Height(), DSTINVERT);
}

// 0 with no border, otherwise 2 pixels for the sunken 3D edge and 1 for a flat frame.
int TCustomGrid::BorderWidth() const {
    if (FBorderStyle == bsNone)
        return 0;
    return FCtl3D ? 2 : 1;
}

// Four insets rather than a rectangle: the border on every side, with the shown bars' width added
// on the right and bottom.
TRect TCustomGrid::NonClientBorder() const {
    int b = BorderWidth();
    return TRect(b, b, b + (FVertBarShown ? FBarSize : 0), b + (FHorzBarShown ? FBarSize : 0));
}

void TCustomGrid::PaintNonClient(TCanvas* canvas) {
    int b = BorderWidth();
    TRect r(0, 0, Width(), Height());
    if (b == 2) {
        DrawEdge(canvas, r, EDGE_SUNKEN, BF_RECT);
    } else if (b == 1) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clWindowFrame);
        canvas->FrameRect(r);
    }
    // The square where the two bars meet is filled with the button face colour.
    if (FVertBarShown && FHorzBarShown) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(
            TRect(Width() - b - FBarSize, Height() - b - FBarSize, Width() - b, Height() - b));
    }
}

// ---- Scroll bars ----------------------------------------------------------

bool TCustomGrid::NeedsBar(bool vertical, bool vertShown, bool horzShown) const {
    int b = BorderWidth();
    int width = Width() - 2 * b - (vertShown ? FBarSize : 0);
    int height = Height() - 2 * b - (horzShown ? FBarSize : 0);
    TAxisInfo axis;
    CalcAxis(axis, vertical ? height : width, !vertical);
    return CalcMaxCell(axis, axis.GridCellCount - 1) > axis.FixedCellCount;
}

void TCustomGrid::UpdateScrollRange() {
    // The bar thickness is read from system metrics each time, so NonClientBorder and NeedsBar use
    // the current value.
    FBarSize = GetSystemMetrics(SM_CXVSCROLL);
    bool allowVert = FScrollBars == ssVertical || FScrollBars == ssBoth;
    bool allowHorz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    // The callback answers which bars are needed for a given pair of shown bars, so ChooseBars can
    // settle the case where showing one bar makes the other necessary.
    const ScrollBarLayout::TBarsShown shown =
        ScrollBarLayout::ChooseBars([&](ScrollBarLayout::TBarsShown now) {
            return ScrollBarLayout::TBarsShown{allowVert && NeedsBar(true, now.Vert, now.Horz),
                                               allowHorz && NeedsBar(false, now.Vert, now.Horz)};
        });
    // Changing bars changes the client area, so they are replaced, the control repainted and a
    // loaded editor moved over its cell again.
    if (shown.Vert != FVertBarShown || shown.Horz != FHorzBarShown) {
        FVertBarShown = shown.Vert;
        FHorzBarShown = shown.Horz;
        LayoutScrollBars();
        Invalidate();
        if (FEditorMode && FInplaceEdit && FInplaceCol != -1)
            FInplaceEdit->UpdateLoc(CellRect(Col(), Row()));
    }
    // No empty space after the last cells while there is more to show.
    TGridCoord max = MaxTopLeft();
    // After growth of the window or shrinking of cells, the view is pulled back so no blank space
    // follows the last cells while earlier ones are hidden.
    TGridCoord topLeft = FTopLeft;
    topLeft.X = std::max(std::min(topLeft.X, max.X), FFixedCols);
    topLeft.Y = std::max(std::min(topLeft.Y, max.Y), FFixedRows);
    if (topLeft != FTopLeft)
        MoveTopLeft(topLeft.X, topLeft.Y);
    UpdateScrollPos();
}

// The number of scroll steps past the fixed cells: with 1 fixed row and a maximum top row of 7,
// the range is 6.
int TCustomGrid::BarRange(bool vertical) {
    TGridCoord max = MaxTopLeft();
    return vertical ? std::max(0, max.Y - FFixedRows) : std::max(0, max.X - FFixedCols);
}

void TCustomGrid::UpdateScrollPos() {
    if (!FVertBar && !FHorzBar)
        return;
    // While nonzero, BarAction and BarReleased ignore the signals the bars emit as their
    // parameters are set.
    ++FSettingBars;
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    auto apply = [](QScrollBar* bar, int range, int pos, int page) {
        // Ranges beyond 16 bits are scaled down together with position and page. A range of 65534
        // halves them, so position 20000 and page 30 become 10000 and 15. ScrollMessage scales
        // positions back up.
        if (range > kMaxScrollPos) {
            pos = MulDiv(pos, kMaxScrollPos, range);
            page = std::max(1, MulDiv(page, kMaxScrollPos, range));
            range = kMaxScrollPos;
        }
        ScrollBarLayout::SetBarParams(bar, range, page, 1, pos);
    };
    // The page is the count of fully visible scrolling cells, giving the thumb a size in
    // proportion to the view.
    if (FVertBar)
        apply(FVertBar, BarRange(true), TopRow() - FFixedRows,
              v.LastFullVisibleCell - TopRow() + 1);
    if (FHorzBar)
        apply(FHorzBar, BarRange(false), LeftCol() - FFixedCols,
              h.LastFullVisibleCell - LeftCol() + 1);
    --FSettingBars;
}

void TCustomGrid::LayoutScrollBars() {
    // Without a widget there is nothing to place the bars in; AfterWindowCreated calls this again
    // later.
    QWidget* w = WidgetIfAllocated();
    if (!w)
        return;
    // Each bar's action and release signals are routed into BarAction and BarReleased. The bar is
    // the connection's context object, so Qt drops the connections when the bar is destroyed.
    auto connect = [this](QScrollBar* bar, bool vertical) {
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, vertical](int a) {
            ControlHelpers::CallFromQt([&] { BarAction(vertical, a); });
        });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, vertical] {
            ControlHelpers::CallFromQt([&] { BarReleased(vertical); });
        });
    };
    ScrollBarLayout::PlaceBars(w, FVertBar, FHorzBar, {FVertBarShown, FHorzBarShown}, connect,
                               Width(), Height(), BorderWidth(), FBarSize);
    UpdateScrollPos();
}

void TCustomGrid::BarAction(bool vertical, int action) {
    // Signals raised while UpdateScrollPos sets bar parameters are not user scrolling and are
    // ignored.
    if (FSettingBars > 0)
        return;
    QScrollBar* bar = vertical ? FVertBar : FHorzBar;
    if (!bar)
        return;
    // Qt actions become scroll codes, and the message is performed so bar input takes the same
    // ScrollMessage path as any other WM_VSCROLL or WM_HSCROLL sender. Only a thumb move carries a
    // position, in the high word.
    WPARAM code;
    int pos = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        pos = bar->sliderPosition();
        break;
    default:
        return;
    }
    // During a thumb drag without goThumbTracking the grid has not moved, so the bar is left alone
    // and the thumb stays under the pointer until release.
    Perform(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(int(code), pos), 0);
    // The bar shows where the grid went, not its own step.
    if (code != SB_THUMBTRACK || FOptions.Contains(goThumbTracking))
        UpdateScrollPos();
}

// Release sends the final thumb position, which ScrollMessage applies whether or not
// goThumbTracking is on.
void TCustomGrid::BarReleased(bool vertical) {
    QScrollBar* bar = vertical ? FVertBar : FHorzBar;
    if (!bar || FSettingBars > 0)
        return;
    Perform(vertical ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(int(SB_THUMBPOSITION), bar->sliderPosition()), 0);
    UpdateScrollPos();
}

void TCustomGrid::ScrollMessage(bool vertical, WPARAM wParam) {
    // The high word holds the bar position, which may be scaled; unscale turns it back into a cell
    // offset. With range 65534, bar position 10000 gives 20000.
    int code = LOWORD(wParam);
    int pos = HIWORD(wParam);
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    const TAxisInfo& axis = vertical ? v : h;
    int first = vertical ? TopRow() : LeftCol();
    int fixed = vertical ? FFixedRows : FFixedCols;
    TGridCoord max = MaxTopLeft();
    int maxFirst = std::max(fixed, vertical ? max.Y : max.X);
    int range = maxFirst - fixed;
    // A page moves by the number of fully visible cells, at least 1.
    int page = std::max(1, axis.LastFullVisibleCell - first + 1);
    auto unscale = [range](int p) {
        return range > kMaxScrollPos ? MulDiv(p, range, kMaxScrollPos) : p;
    };
    int newFirst = first;
    switch (code) {
    case SB_LINEUP:
        --newFirst;
        break;
    case SB_LINEDOWN:
        ++newFirst;
        break;
    case SB_PAGEUP:
        newFirst -= page;
        break;
    case SB_PAGEDOWN:
        newFirst += page;
        break;
    case SB_THUMBPOSITION:
        newFirst = fixed + unscale(pos);
        break;
    case SB_THUMBTRACK:
        if (!FOptions.Contains(goThumbTracking))
            return;
        newFirst = fixed + unscale(pos);
        break;
    case SB_TOP:
        newFirst = fixed;
        break;
    case SB_BOTTOM:
        newFirst = maxFirst;
        break;
    default:
        return;
    }
    // Every code ends in the range from the first scrolling cell to MaxTopLeft, so no scroll can
    // leave blank space after the last cells.
    newFirst = std::clamp(newFirst, fixed, maxFirst);
    if (newFirst == first)
        return;
    if (vertical)
        MoveTopLeft(LeftCol(), newFirst);
    else
        MoveTopLeft(newFirst, TopRow());
}

// ---- Window -------------------------------------------------------------------

void TCustomGrid::AfterWindowCreated() {
    // The bars exist only alongside a window, so they are sized and placed as soon as one is
    // created.
    TCustomControl::AfterWindowCreated();
    UpdateScrollRange();
    LayoutScrollBars();
}

void TCustomGrid::BeforeWindowDestroyed() {
    // The bars are released before the base class destroys the window they live in.
    ScrollBarLayout::ReleaseBars(FVertBar, FHorzBar);
    TCustomControl::BeforeWindowDestroyed();
}

void TCustomGrid::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        // The base handler runs first so the client size is current before the range and bar
        // placement are recomputed.
        TCustomControl::HandleMessage(message);
        UpdateScrollRange();
        LayoutScrollBars();
        return;
    case WM_SETFOCUS:
        HandleFocusGained(message);
        return;
    case WM_KILLFOCUS:
        HandleFocusLost(message);
        return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        HandleCancelMode(message);
        return;
    case WM_COMMAND:
        HandleEditorCommand(message);
        return;
    case WM_GETDLGCODE:
        // Arrow keys always reach the grid. Tab and characters are requested only without row
        // select, and only when tabs or editing are enabled.
        message.Result = DLGC_WANTARROWS;
        if (!FOptions.Contains(goRowSelect)) {
            if (FOptions.Contains(goTabs))
                message.Result |= DLGC_WANTTAB;
            if (FOptions.Contains(goEditing))
                message.Result |= DLGC_WANTCHARS;
        }
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        ScrollMessage(message.Msg == WM_VSCROLL, message.WParam);
        message.Result = 0;
        return;
    case WM_TIMER:
        if (message.WParam == kScrollTimer) {
            TimerScroll();
            return;
        }
        break;
    case WM_MOUSEWHEEL: {
        // The high word of WM_MOUSEWHEEL is a signed delta. Each message moves the current row by
        // one through SetRow, whatever the delta's size; at the first scrolling row or the last
        // row it does nothing.
        int delta = int16_t(HIWORD(message.WParam));
        if (delta < 0 && Row() < FRowCount - 1)
            SetRow(Row() + 1);
        else if (delta > 0 && Row() > FFixedRows)
            SetRow(Row() - 1);
        message.Result = 1;
        return;
    }
    case WM_SETCURSOR:
        // Over a sizing border, or while sizing, the split cursor is set and the message is marked
        // handled. Otherwise the base handler sets the cursor.
        if (FGridState == gsNormal || FGridState == gsColSizing || FGridState == gsRowSizing) {
            TPoint p;
            GetCursorPos(p);
            p = ScreenToClient(p);
            TGridState s = FGridState == gsNormal ? SizingStateAt(p.X, p.Y) : FGridState;
            if ((s == gsColSizing || s == gsRowSizing) && Screen && WidgetIfAllocated()) {
                WidgetIfAllocated()->setCursor(
                    Screen->CursorShape(s == gsColSizing ? crHSplit : crVSplit));
                message.Result = 1;
                return;
            }
        }
        break;
    default:
        break;
    }
    TCustomControl::HandleMessage(message);
}

void TCustomGrid::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_CHAR && FOptions.Contains(goEditing)) {
        // Backspace and printable characters other than 127 open the editor and are passed on to
        // it; other characters go to the base handler.
        char32_t ch = char32_t(message.WParam);
        if (ch == 8 || (ch >= 32 && ch != 127)) {
            message.Origin = nullptr;
            ShowEditorChar(ch);
            return;
        }
    }
    TCustomControl::DefaultHandler(message);
}

void TCustomGrid::HandleFocusGained(TMessage& message) {
    TCustomControl::HandleMessage(message);
    // The flag is consumed on every focus gain. When focus returns from the editor, the selection
    // repaint and editor reload are skipped.
    bool fromEditor = FFocusFromEditor;
    FFocusFromEditor = false;
    if (!fromEditor) {
        InvalidateGridRect(Selection());
        UpdateEdit();
    }
}

void TCustomGrid::HandleFocusLost(TMessage& message) {
    TCustomControl::HandleMessage(message);
    // Focused cells are drawn differently only while the grid is active, so the selection is
    // repainted. The editor is hidden, and its text sent to its cell, unless focus went to the
    // editor itself.
    InvalidateGridRect(Selection());
    if (FInplaceEdit && FindFocusedControl() != FInplaceEdit)
        HideEdit();
}

void TCustomGrid::HandleCancelMode(TMessage& message) {
    // The feedback rectangle is taken before the state is reset, since DragFeedbackRect depends on
    // FGridState. Any drag ends without applying its size or move.
    TGridState state = FGridState;
    if (state != gsNormal) {
        TRect r = DragFeedbackRect();
        FGridState = gsNormal;
        if (HandleAllocated()) {
            KillTimer(Handle(), kScrollTimer);
            InvalidateRect(&r);
        }
    }
    TCustomControl::HandleMessage(message);
}

void TCustomGrid::HandleEditorCommand(TMessage& message) {
    // Commands from the editor's own window are handled here: EN_CHANGE sends the text to its cell
    // at once, and other editor commands are dropped.
    if (FInplaceEdit && FInplaceEdit->HandleAllocated() &&
        HWND(message.LParam) == FInplaceEdit->Handle()) {
        if (HIWORD(message.WParam) == EN_CHANGE)
            UpdateText();
        return;
    }
    TCustomControl::HandleMessage(message);
}

// ---- Keys -----------------------------------------------------------------------

void TCustomGrid::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::HandleKeyDown(key, shift);
    // A key the base handler zeroed is already handled; one refused by CanGridAcceptKey is zeroed
    // and swallowed.
    if (key == 0)
        return;
    if (!CanGridAcceptKey(key, shift)) {
        key = 0;
        return;
    }
    bool rowSelect = FOptions.Contains(goRowSelect);
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    int pageWidth = std::max(1, h.LastFullVisibleCell - LeftCol() + 1);
    int pageHeight = std::max(1, v.LastFullVisibleCell - TopRow() + 1);
    // Targets are worked out on copies and applied together after clamping, scroll first, so
    // FocusCell's ClampInView starts from the new view.
    TGridCoord current = FCurrent;
    TGridCoord topLeft = FTopLeft;
    // Ctrl+Up/Down scroll one row without moving the current cell. Ctrl+Left/Right move cell and
    // view by a page. Ctrl+PgUp/PgDn jump to the top or last fully visible row. Ctrl+Home/End go
    // to the first scrolling cell or the last cell.
    if (shift.Contains(ssCtrl)) {
        switch (key) {
        case VK_UP:
            --topLeft.Y;
            break;
        case VK_DOWN:
            ++topLeft.Y;
            break;
        case VK_LEFT:
            if (!rowSelect) {
                current.X -= pageWidth;
                topLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                current.X += pageWidth;
                topLeft.X += pageWidth;
            }
            break;
        case VK_PRIOR:
            current.Y = TopRow();
            break;
        case VK_NEXT:
            current.Y = v.LastFullVisibleCell;
            break;
        case VK_HOME:
            current = {FFixedCols, FFixedRows};
            break;
        case VK_END:
            current = {FColCount - 1, FRowCount - 1};
            break;
        default:
            break;
        }
    } else {
        switch (key) {
        case VK_UP:
            --current.Y;
            break;
        case VK_DOWN:
            ++current.Y;
            break;
        case VK_LEFT:
            // Under row select the current column is pinned, so Left and Right scroll instead.
            if (rowSelect)
                --topLeft.X;
            else
                --current.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++topLeft.X;
            else
                ++current.X;
            break;
        // Page keys move the cell and the view together: 10 visible rows with top 3 and current 5
        // give top 13 and current 15, before clamping.
        case VK_NEXT:
            current.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            current.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                current.Y = FFixedRows;
            else
                current.X = FFixedCols;
            break;
        case VK_END:
            if (rowSelect)
                current.Y = FRowCount - 1;
            else
                current.X = FColCount - 1;
            break;
        // Tab walks along the row and wraps to the first scrolling column of the next row, and
        // from the last row back to the first. Shift+Tab walks backward, with shift cleared so the
        // step collapses the selection instead of extending it.
        case VK_TAB:
            if (shift.Contains(ssAlt))
                break;
            if (shift.Contains(ssShift)) {
                if (--current.X < FFixedCols) {
                    current.X = FColCount - 1;
                    if (--current.Y < FFixedRows)
                        current.Y = FRowCount - 1;
                }
                shift = TShiftState{};
            } else if (++current.X >= FColCount) {
                current.X = FFixedCols;
                if (++current.Y >= FRowCount)
                    current.Y = FFixedRows;
            }
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        default:
            break;
        }
    }
    // Both targets are clamped: top-left to MaxTopLeft, current cell to the scrolling part of the
    // grid.
    TGridCoord max = MaxTopLeft();
    topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(FFixedCols, max.X));
    topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(FFixedRows, max.Y));
    if (topLeft != FTopLeft)
        MoveTopLeft(topLeft.X, topLeft.Y);
    current.X = std::clamp(current.X, FFixedCols, FColCount - 1);
    current.Y = std::clamp(current.Y, FFixedRows, FRowCount - 1);
    // Shift keeps the anchor, so Shift with a navigation key extends the selection when
    // goRangeSelect is on.
    if (current.X != Col() || current.Y != Row())
        FocusCell(current.X, current.Y, !shift.Contains(ssShift));
}

void TCustomGrid::HandleKeyUp(uint16_t& key, TShiftState shift) {
    TCustomControl::HandleKeyUp(key, shift);
}

void TCustomGrid::HandleKeyPress(char32_t& key) {
    TCustomControl::HandleKeyPress(key);
    // Enter toggles the editor unless it is always shown, and is consumed so it goes no further.
    if (!FOptions.Contains(goAlwaysShowEditor) && key == U'\r') {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        key = 0;
    }
}

// ---- Mouse --------------------------------------------------------------------

void TCustomGrid::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // If the grid cannot take focus from the form, capture is released and the press ignored.
    if (CanFocus() || !GetParentForm(this)) {
        SetFocus();
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (button == mbLeft && shift.Contains(ssDouble)) {
        DblClick();
    } else if (button == mbLeft) {
        // A sizing border takes precedence over the cell under it.
        TSizingInfo sizing = CalcSizing(x, y);
        if (sizing.State != gsNormal) {
            FGridState = sizing.State;
            FSizing = sizing;
            TRect r = DragFeedbackRect();
            InvalidateRect(&r);
        } else {
            TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                // With editing on, a click on the current cell opens the editor and a click
                // elsewhere moves to that cell and reloads. No drag selection starts.
                if (FOptions.Contains(goEditing)) {
                    if (cell.X == Col() && cell.Y == Row())
                        ShowEditor();
                    else {
                        MoveCurrent(cell.X, cell.Y, true, true);
                        UpdateEdit();
                    }
                    Click();
                } else {
                    // Drag selection starts here and the timer scrolls while the pointer is
                    // outside the cells. Shift moves only the anchor, extending from the current
                    // cell.
                    FGridState = gsSelecting;
                    SetTimer(Handle(), kScrollTimer, kScrollTimerInterval);
                    if (shift.Contains(ssShift))
                        MoveAnchor(cell);
                    else
                        MoveCurrent(cell.X, cell.Y, true, true);
                }
            } else if (FOptions.Contains(goRowMoving) && cell.X >= 0 && cell.X < FFixedCols &&
                       cell.Y >= FFixedRows) {
                FMoveIndex = cell.Y;
                FMovePos = cell.Y;
                FGridState = gsRowMoving;
                SetTimer(Handle(), kScrollTimer, kScrollTimerInterval);
                TRect r = DragFeedbackRect();
                InvalidateRect(&r);
            } else if (FOptions.Contains(goColMoving) && cell.Y >= 0 && cell.Y < FFixedRows &&
                       cell.X >= FFixedCols) {
                FMoveIndex = cell.X;
                FMovePos = cell.X;
                FGridState = gsColMoving;
                SetTimer(Handle(), kScrollTimer, kScrollTimerInterval);
                TRect r = DragFeedbackRect();
                InvalidateRect(&r);
            }
        }
    }
    TCustomControl::HandleMouseDown(button, shift, x, y);
}

void TCustomGrid::HandleMouseMove(TShiftState shift, int x, int y) {
    switch (FGridState) {
    case gsSelecting: {
        TAxisInfo h, v;
        CalcDrawInfo(h, v);
        TGridCoord cell = MouseCoord(x, y);
        // One cell beyond the last fully visible one is accepted, so dragging onto a partly shown
        // cell selects it and ClampInView scrolls it into view.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell.X <= h.LastFullVisibleCell + 1 &&
            cell.Y <= v.LastFullVisibleCell + 1) {
            bool rowSelect = FOptions.Contains(goRowSelect);
            if (FOptions.Contains(goRangeSelect)) {
                // Under row select only the row is compared, since the column of a row selection
                // is pinned.
                bool same = rowSelect ? cell.Y == FAnchor.Y : cell == FAnchor;
                if (!same)
                    MoveAnchor(cell);
            } else {
                bool same = rowSelect ? cell.Y == FCurrent.Y : cell == FCurrent;
                if (!same)
                    MoveCurrent(cell.X, cell.Y, true, true);
            }
        }
        break;
    }
    case gsColSizing:
    case gsRowSizing: {
        TRect old = DragFeedbackRect();
        // The offset recorded when the border was grabbed keeps the line where the drag started
        // relative to the pointer.
        FSizing.Pos = (FGridState == gsColSizing ? x : y) + FSizing.Offset;
        TRect now = DragFeedbackRect();
        if (old != now) {
            InvalidateRect(&old);
            InvalidateRect(&now);
        }
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        TGridCoord cell = MouseCoord(x, y);
        bool cols = FGridState == gsColMoving;
        int index = cols ? cell.X : cell.Y;
        int fixed = cols ? FFixedCols : FFixedRows;
        // Pointers over fixed cells or outside the grid keep the last target, so the feedback does
        // not jump.
        if (index >= fixed && index != FMovePos) {
            TRect old = DragFeedbackRect();
            FMovePos = index;
            TRect now = DragFeedbackRect();
            InvalidateRect(&old);
            InvalidateRect(&now);
        }
        break;
    }
    default:
        break;
    }
    TCustomControl::HandleMouseMove(shift, x, y);
}

void TCustomGrid::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGridState state = FGridState;
    switch (state) {
    case gsSelecting:
        // A last move at the release point finishes the selection before the editor reloads and
        // Click fires.
        HandleMouseMove(shift, x, y);
        FGridState = gsNormal;
        if (HandleAllocated())
            KillTimer(Handle(), kScrollTimer);
        UpdateEdit();
        Click();
        break;
    case gsColSizing:
    case gsRowSizing: {
        TRect r = DragFeedbackRect();
        FGridState = gsNormal;
        InvalidateRect(&r);
        TAxisInfo h, v;
        CalcDrawInfo(h, v);
        const TAxisInfo& axis = state == gsColSizing ? h : v;
        // The sized cell's start is summed from the first shown cell. With a 65-pixel fixed
        // boundary, first cell 1, index 2 and 64-pixel cells with 1-pixel lines, it starts at 130;
        // a release at 200 gives width 70. Sizes of 1 pixel or less are ignored.
        int start = axis.FixedBoundary;
        for (int i = axis.FirstGridCell; i < FSizing.Index; ++i)
            start += axis.Extent(i) + axis.LineWidth;
        int newSize = FSizing.Pos - start;
        if (newSize > 1) {
            if (state == gsColSizing)
                SetColWidths(FSizing.Index, newSize);
            else
                SetRowHeights(FSizing.Index, newSize);
        }
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        TRect r = DragFeedbackRect();
        FGridState = gsNormal;
        if (HandleAllocated())
            KillTimer(Handle(), kScrollTimer);
        InvalidateRect(&r);
        // Dropping an item back on its own place does nothing; otherwise MoveColumn or MoveRow
        // shifts the extents and fires the hook.
        if (FMoveIndex != FMovePos) {
            if (state == gsColMoving)
                MoveColumn(FMoveIndex, FMovePos);
            else
                MoveRow(FMoveIndex, FMovePos);
        }
        break;
    }
    default:
        break;
    }
    // Reset for every button and state, so a release always ends any drag.
    FGridState = gsNormal;
    TCustomControl::HandleMouseUp(button, shift, x, y);
}

void TCustomGrid::TimerScroll() {
    if (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving)
        return;
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    TAxisInfo h, v;
    CalcDrawInfo(h, v);
    int dx = 0;
    int dy = 0;
    // A pointer left of or above the scrolling cells scrolls back one cell; one at or past the
    // client edge scrolls forward. Row moves scroll only vertically and column moves only
    // horizontally.
    if (p.X < h.FixedBoundary)
        dx = -1;
    else if (p.X >= h.GridExtent)
        dx = 1;
    if (p.Y < v.FixedBoundary)
        dy = -1;
    else if (p.Y >= v.GridExtent)
        dy = 1;
    if (FGridState == gsRowMoving)
        dx = 0;
    if (FGridState == gsColMoving)
        dy = 0;
    if (dx == 0 && dy == 0)
        return;
    TGridCoord max = MaxTopLeft();
    int left = std::clamp(LeftCol() + dx, FFixedCols, std::max(FFixedCols, max.X));
    int top = std::clamp(TopRow() + dy, FFixedRows, std::max(FFixedRows, max.Y));
    MoveTopLeft(left, top);
    // The drag goes on at the nearest point inside the cells.
    int x = std::clamp(p.X, h.FixedBoundary, std::max(h.FixedBoundary, h.GridExtent - 1));
    int y = std::clamp(p.Y, v.FixedBoundary, std::max(v.FixedBoundary, v.GridExtent - 1));
    HandleMouseMove(KeyboardShiftState(), x, y);
}

// ===========================================================================
// TDrawGrid

void TDrawGrid::Publish(TPublisher<TDrawGrid>& p) {
    // Type descriptions are built once and shared by every call.
    static const TTypeInfo optionType = MakeEnumType(
        "TGridOption",
        {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
         "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
         "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"});
    static const TTypeInfo optionsType = MakeSetType("TGridOptions", &optionType);
    static const TTypeInfo scrollType =
        MakeEnumType("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
    p.Integer("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount).Default(5);
    p.Integer("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth)
        .Default(64);
    p.Integer("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight)
        .Default(24);
    p.Bool("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing)
        .Default(true);
    p.Ordinal("FixedColor", TypeInfoTColor(), &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor)
        .Default(clBtnFace);
    p.Integer("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols).Default(1);
    p.Integer("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount).Default(5);
    p.Integer("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows).Default(1);
    p.Integer("GridLineWidth", &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth).Default(1);
    // Options are stored through their integer form, converted with ToInt and FromInt.
    p.Set(
         "Options", &optionsType, [](const TDrawGrid* g) { return g->Options().ToInt(); },
         [](TDrawGrid* g, int64_t v) { g->SetOptions(TGridOptions::FromInt(uint32_t(v))); })
        .Default(int64_t(kDefaultGridOptions.ToInt()));
    p.Enum("ScrollBars", &scrollType, &TDrawGrid::ScrollBars, &TDrawGrid::SetScrollBars)
        .Default(ssBoth);
    p.Event("OnDrawCell", &TDrawGrid::OnDrawCell, &TDrawGrid::SetOnDrawCell);
    p.Event("OnSelectCell", &TDrawGrid::OnSelectCell, &TDrawGrid::SetOnSelectCell);
    p.Event("OnGetEditText", &TDrawGrid::OnGetEditText, &TDrawGrid::SetOnGetEditText);
    p.Event("OnSetEditText", &TDrawGrid::OnSetEditText, &TDrawGrid::SetOnSetEditText);
    p.Event("OnColumnMoved", &TDrawGrid::OnColumnMoved, &TDrawGrid::SetOnColumnMoved);
    p.Event("OnRowMoved", &TDrawGrid::OnRowMoved, &TDrawGrid::SetOnRowMoved);
    p.Event("OnTopLeftChanged", &TDrawGrid::OnTopLeftChanged, &TDrawGrid::SetOnTopLeftChanged);
}

void TDrawGrid::DrawGridCell(int aCol, int aRow, const TRect& rect, TGridDrawState state) {
    // Without a handler nothing is drawn beyond the default background and frames.
    if (FOnDrawCell)
        FOnDrawCell(this, aCol, aRow, rect, state);
}

bool TDrawGrid::SelectCell(int aCol, int aRow) {
    // Starts as true, so a handler must clear it to keep a cell from becoming current.
    bool canSelect = true;
    if (FOnSelectCell)
        FOnSelectCell(this, aCol, aRow, canSelect);
    return canSelect;
}

std::string TDrawGrid::GetEditText(int aCol, int aRow) {
    std::string value;
    if (FOnGetEditText)
        FOnGetEditText(this, aCol, aRow, value);
    return value;
}

void TDrawGrid::CommitEditText(int aCol, int aRow, const std::string& value) {
    if (FOnSetEditText)
        FOnSetEditText(this, aCol, aRow, value);
}

void TDrawGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (FOnColumnMoved)
        FOnColumnMoved(this, fromIndex, toIndex);
}

void TDrawGrid::RowMoved(int fromIndex, int toIndex) {
    if (FOnRowMoved)
        FOnRowMoved(this, fromIndex, toIndex);
}

void TDrawGrid::AfterScroll() {
    // The base moves the editor first, so the handler sees it already over the current cell.
    TCustomGrid::AfterScroll();
    if (FOnTopLeftChanged)
        FOnTopLeftChanged(this);
}
