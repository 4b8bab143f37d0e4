/*
 * Implements a set of Delphi-style controls on a Qt-backed window layer: a bevelled panel, a
 * scrolling container and scroll box, a splitter, a shape, a bevel, an image and a timer driven by
 * a message window. Each class registers its streamable properties in Publish; the enum type
 * descriptions are built once as function-local statics. Most setters return early on an unchanged
 * value, then relayout or repaint. For scrolling, each TControlScrollBar holds a range, position
 * and visibility flag, while TScrollingWinControl decides in UpdateScrollBars which bars show,
 * moves children in ScrollBy and mirrors the result into Qt scroll bars with their signals
 * blocked. TSplitter keeps its drag state from mouse down to mouse up and can float a bar widget
 * over the parent while dragging.
 */
#include "framework/gui/ExtraControls.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/WindowBridge.h"
#include "framework/gui/WindowSystem.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// Built on the first call and shared by every later caller; being a function-local static, the
// returned pointer stays valid for the rest of the program.
const TTypeInfo* AlignmentType() {
    static const TTypeInfo type =
        MakeEnumType("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
    return &type;
}

const TTypeInfo* BorderStyleType() {
    static const TTypeInfo type = MakeEnumType("TBorderStyle", {"bsNone", "bsSingle"});
    return &type;
}

// The colours of a bevel's top-left and bottom-right lines.
void BevelColors(TBevelCut cut, TColor background, TColor& topColor, TColor& bottomColor) {
    // Lowered puts the shadow on the top-left, and raised (the default branch) puts it on the
    // bottom-right; bvSpace paints both sides in the background colour, so it takes up the bevel
    // width without showing an edge. Callers never pass bvNone, because they skip absent bevels.
    switch (cut) {
    case bvLowered:
        topColor = clBtnShadow;
        bottomColor = clBtnHighlight;
        break;
    case bvSpace:
        topColor = bottomColor = background;
        break;
    default:
        topColor = clBtnHighlight;
        bottomColor = clBtnShadow;
        break;
    }
}

// Gives the horizontal DrawText flag; any value other than the two justify values centres the
// text.
unsigned AlignmentFlags(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify:
        return DT_LEFT;
    case taRightJustify:
        return DT_RIGHT;
    default:
        return DT_CENTER;
    }
}

} // namespace

// Has external linkage, unlike the helpers in the anonymous namespace above, and one descriptor
// serves both the BevelInner and BevelOuter properties.
const TTypeInfo* TypeInfoTBevelCut() {
    static const TTypeInfo type =
        MakeEnumType("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
    return &type;
}

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    // The style set is replaced outright rather than extended, so any flag the base constructor
    // set is dropped; csOpaque matches PaintControl, which fills the whole client area.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csOpaque,          csDoubleClicks, csReplicatable};
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

// Color's published default of clBtnFace matches what the constructor sets. Color and Font are
// registered through TControl's own accessors.
void TCustomPanel::Publish(TPublisher<TCustomPanel>& p) {
    using T = TCustomPanel;
    p.Enum("Alignment", AlignmentType(), &T::Alignment, &T::SetAlignment).Default(taCenter);
    p.Enum("BevelInner", TypeInfoTBevelCut(), &T::BevelInner, &T::SetBevelInner).Default(bvNone);
    p.Enum("BevelOuter", TypeInfoTBevelCut(), &T::BevelOuter, &T::SetBevelOuter).Default(bvRaised);
    p.Integer("BevelWidth", &T::BevelWidth, &T::SetBevelWidth).Default(1);
    p.Integer("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
    p.Enum("BorderStyle", BorderStyleType(), &T::BorderStyle, &T::SetBorderStyle).Default(bsNone);
    p.String(
        "Caption", [](const T* c) { return c->Caption(); },
        [](T* c, const std::string& v) { c->SetCaption(v); });
    p.Ordinal("Color", TypeInfoTColor(), &TControl::Color, &TControl::SetColor)
        .Default(int64_t(clBtnFace));
    p.Class("Font", TFont::StaticClass(), &TControl::Font, &TControl::SetFont);
}

// Changing a bevel changes the inset InnerRect reports, so children are realigned as well as
// repainted.
void TCustomPanel::SetBevelInner(TBevelCut value) {
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    LayoutChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    LayoutChanged();
}

// The width never drops below 1: SetBevelWidth(0) stores 1. The only way to hide a bevel is to set
// its cut to bvNone.
void TCustomPanel::SetBevelWidth(int value) {
    value = std::max(value, 1);
    if (value == FBevelWidth)
        return;
    FBevelWidth = value;
    LayoutChanged();
}

// Negative widths become 0, which leaves no gap between the bevels.
void TCustomPanel::SetBorderWidth(int value) {
    value = std::max(value, 0);
    if (value == FBorderWidth)
        return;
    FBorderWidth = value;
    LayoutChanged();
}

// Any value other than bsNone is normalised to bsSingle, so the comparison below and
// NonClientBorder only ever see two states.
void TCustomPanel::SetBorderStyle(TBorderStyle value) {
    if (value != bsNone)
        value = bsSingle;
    if (value == FBorderStyle)
        return;
    // The client rectangle is read before the change so that a WM_SIZE is sent only when the new
    // frame really alters the client size.
    TRect oldClient = ClientRect();
    FBorderStyle = value;
    // Children sit in the client area, which moves with the edge: new windows place them.
    if (HandleAllocated())
        RecreateWnd();
    // The WM_SIZE carries the new client width and height, so size handling runs as if the window
    // had been resized.
    TRect newClient = ClientRect();
    if (newClient != oldClient)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(newClient.Width(), newClient.Height()));
    LayoutChanged();
}

// Alignment only affects where the caption is drawn, so a repaint is enough and children are not
// realigned.
void TCustomPanel::SetAlignment(TAlignment value) {
    if (value == FAlignment)
        return;
    FAlignment = value;
    Invalidate();
}

// The client rectangle shrinks by the border width plus one bevel width for each bevel present.
// For example, BorderWidth 2, BevelWidth 3 and both bevels set give an inset of 8, which turns a
// 185x41 client into 169x25 starting at (8,8).
TRect TCustomPanel::InnerRect() const {
    TRect r = ClientRect();
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    InflateRect(r, -inset, -inset);
    return r;
}

// Only bsSingle reserves a frame, 2 pixels on every side, which PaintNonClient fills with a sunken
// edge.
TRect TCustomPanel::NonClientBorder() const {
    if (FBorderStyle == bsSingle)
        return TRect(2, 2, 2, 2);
    return TRect();
}

// Realign runs first, so children are clipped to the new InnerRect before the bevels are
// repainted.
void TCustomPanel::LayoutChanged() {
    Realign();
    Invalidate();
}

// The rectangle offered to aligned children is intersected with InnerRect, keeping them off the
// border and bevels; the base class then arranges them inside the clipped rectangle.
void TCustomPanel::ArrangeChildren(TControl* control, TRect& rect) {
    TRect inner = InnerRect();
    rect.Left = std::max(rect.Left, inner.Left);
    rect.Top = std::max(rect.Top, inner.Top);
    rect.Right = std::min(rect.Right, inner.Right);
    rect.Bottom = std::min(rect.Bottom, inner.Bottom);
    TCustomControl::ArrangeChildren(control, rect);
}

// The sunken edge covers the full window rectangle, including the non-client frame.
void TCustomPanel::PaintNonClient(TCanvas* canvas) {
    TRect r(0, 0, Width(), Height());
    DrawEdge(canvas, r, EDGE_SUNKEN, BF_RECT);
}

// Frames are drawn in the order InnerRect counts its insets: outer bevel, then border, then inner
// bevel. Whatever remains of r is filled with the panel colour.
void TCustomPanel::PaintControl() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    TColor topColor, bottomColor;
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, Color(), topColor, bottomColor);
        Frame3D(canvas, r, topColor, bottomColor, FBevelWidth);
    }
    // The border is framed in the panel colour on both sides, so BorderWidth shows as a plain gap
    // between the two bevels.
    Frame3D(canvas, r, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, Color(), topColor, bottomColor);
        Frame3D(canvas, r, topColor, bottomColor, FBevelWidth);
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    std::string caption = Caption();
    if (caption.empty())
        return;
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    // The text rectangle is one line tall and centred on the remaining area; the height of "W"
    // serves as the line height. For example, r.Top 1, r.Bottom 40 and a font height of 13 give
    // Top = (41 - 13) / 2 = 14 and Bottom = 27.
    int fontHeight = canvas->TextHeight("W");
    TRect textRect = r;
    textRect.Top = (r.Top + r.Bottom - fontHeight) / 2;
    textRect.Bottom = textRect.Top + fontHeight;
    // DT_SINGLELINE keeps the caption on one line, and FAlignment supplies only the horizontal
    // placement.
    DrawText(canvas, caption, textRect,
             DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | AlignmentFlags(FAlignment));
}

// ---------------------------------------------------------------------------
// TControlScrollBar, TScrollingWinControl, TScrollBox

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, TKind kind)
    : FControl(control), FKind(kind) {}

// Range defaults to 0 because, with AutoScroll on, UpdateScrollBars computes it from the children.
void TControlScrollBar::Publish(TPublisher<TControlScrollBar>& p) {
    using T = TControlScrollBar;
    p.Integer("Increment", &T::Increment, &T::SetIncrement).Default(8);
    p.Integer("Position", &T::Position, &T::SetPosition).Default(0);
    p.Integer("Range", &T::Range, &T::SetRange).Default(0);
    p.Bool("Visible", &T::Visible, &T::SetVisible).Default(true);
}

// The farthest position is the range minus the visible client extent along this bar's axis, and
// never less than 0. A range of 500 with a client height of 200 gives 300.
int TControlScrollBar::ScrollMax() const {
    TRect client = FControl->ClientRect();
    int size = FKind == sbHorizontal ? client.Width() : client.Height();
    return std::max(0, FRange - size);
}

// Reads the visibility the owner last computed, not FVisible. FVisible only permits the bar;
// UpdateScrollBars shows it only when the range exceeds the view.
bool TControlScrollBar::IsScrollBarVisible() const {
    return FKind == sbHorizontal ? FControl->FShowHorz : FControl->FShowVert;
}

// The owner's bars are refreshed first so that ScrollMax uses the current range. The value is then
// clamped, so 350 becomes 300 when the maximum is 300. ScrollBarMoved, not this method, stores the
// new FPosition and moves the children.
void TControlScrollBar::SetPosition(int value) {
    FControl->UpdateScrollBars();
    value = std::clamp(value, 0, ScrollMax());
    if (value == FPosition)
        return;
    FControl->ScrollBarMoved(this, value);
}

// Setting a range by hand switches the owner's AutoScroll off; otherwise the next UpdateScrollBars
// would overwrite FRange with the content extent.
void TControlScrollBar::SetRange(int value) {
    FControl->FAutoScroll = false;
    value = std::max(0, value);
    if (value == FRange)
        return;
    FRange = value;
    FControl->UpdateScrollBars();
}

// Hiding a bar through UpdateScrollBars also scrolls its content back to position 0.
void TControlScrollBar::SetVisible(bool value) {
    if (value == FVisible)
        return;
    FVisible = value;
    FControl->UpdateScrollBars();
}

// QPointer becomes null if Qt deletes the widget, so every use tests the pointer first.
class TScrollingWinControl::TScrollBarWidgets {
public:
    QPointer<QScrollBar> Horz;
    QPointer<QScrollBar> Vert;
};

// Both models keep a back-pointer to this control; they are owned through unique_ptr and die with
// it.
TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner),
      FHorzScrollBar(std::make_unique<TControlScrollBar>(this, TControlScrollBar::sbHorizontal)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, TControlScrollBar::sbVertical)),
      FWidgets(std::make_unique<TScrollBarWidgets>()) {
    FControlStyle.Include(csAcceptsControls);
}

// Defined here, where TScrollBarWidgets is a complete type, because std::unique_ptr needs the full
// type to delete it.
TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::Publish(TPublisher<TScrollingWinControl>& p) {
    using T = TScrollingWinControl;
    p.Bool("AutoScroll", &T::AutoScroll, &T::SetAutoScroll).Default(true);
    p.Class("HorzScrollBar", TControlScrollBar::StaticClass(), &T::HorzScrollBar,
            &T::SetHorzScrollBar);
    p.Class("VertScrollBar", TControlScrollBar::StaticClass(), &T::VertScrollBar,
            &T::SetVertScrollBar);
}

// Copies a streamed model's settings. A null argument is ignored. The range is taken only when
// AutoScroll is off, since auto mode recomputes it. The position is applied last, through
// SetPosition, so it is clamped against the updated range.
void TScrollingWinControl::SetHorzScrollBar(const TControlScrollBar* value) {
    if (!value)
        return;
    FHorzScrollBar->FIncrement = value->FIncrement;
    FHorzScrollBar->FVisible = value->FVisible;
    if (!FAutoScroll)
        FHorzScrollBar->FRange = value->FRange;
    UpdateScrollBars();
    FHorzScrollBar->SetPosition(value->FPosition);
}

// Vertical counterpart of SetHorzScrollBar, with the same order of steps.
void TScrollingWinControl::SetVertScrollBar(const TControlScrollBar* value) {
    if (!value)
        return;
    FVertScrollBar->FIncrement = value->FIncrement;
    FVertScrollBar->FVisible = value->FVisible;
    if (!FAutoScroll)
        FVertScrollBar->FRange = value->FRange;
    UpdateScrollBars();
    FVertScrollBar->SetPosition(value->FPosition);
}

// Turning AutoScroll on makes UpdateScrollBars replace both ranges with the children's extent.
void TScrollingWinControl::SetAutoScroll(bool value) {
    if (value == FAutoScroll)
        return;
    FAutoScroll = value;
    UpdateScrollBars();
}

// Each shown bar adds the system scroll-bar thickness to the right or bottom border. This keeps
// the client area clear of the strips where PlaceScrollBarWidgets puts the Qt bars.
TRect TScrollingWinControl::NonClientBorder() const {
    TRect r = FrameWidths();
    if (FShowVert)
        r.Right += GetSystemMetrics(SM_CXVSCROLL);
    if (FShowHorz)
        r.Bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

// A zero offset does nothing. Alignment is disabled while every child is moved; the catch block
// re-enables it before rethrowing, so an exception from SetBounds cannot leave alignment disabled.
void TScrollingWinControl::ScrollBy(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    DisableAlign();
    try {
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
        }
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
    Invalidate();
}

// Null controls, controls this window does not contain, and this window itself are ignored.
void TScrollingWinControl::ScrollInView(TControl* control) {
    if (!control || !ContainsControl(control) || control == this)
        return;
    // The control's rectangle in this window's client area.
    TPoint origin = ScreenToClient(control->ClientToScreen(TPoint(0, 0)));
    // r is the control's rectangle in this window's client coordinates.
    TRect r = Bounds(origin.X, origin.Y, control->Width(), control->Height());
    TRect client = ClientRect();
    // A control that starts before the view scrolls back by that amount. One that ends past the
    // far edge scrolls forward by the overflow, but by no more than its near offset, so its start
    // stays visible when it is larger than the view. With a view 200 wide, Left 150 and width 100
    // scroll by 50; Left 20 and width 400 scroll by 20. Hidden bars are left alone.
    auto bring = [](TControlScrollBar* bar, int low, int high, int size) {
        if (!bar->IsScrollBarVisible())
            return;
        if (low < 0)
            bar->SetPosition(bar->Position() + low);
        else if (high > size)
            bar->SetPosition(bar->Position() + std::min(high - size, low));
    };
    bring(FHorzScrollBar.get(), r.Left, r.Right, client.Width());
    bring(FVertScrollBar.get(), r.Top, r.Bottom, client.Height());
}

// delta is old minus new, so a higher position moves the children left or up: 0 to 30 gives delta
// -30, and every child's Left drops by 30. FPosition is stored before ScrollBy.
void TScrollingWinControl::ScrollBarMoved(TControlScrollBar* bar, int position) {
    int delta = bar->FPosition - position;
    bar->FPosition = position;
    if (bar->FKind == TControlScrollBar::sbHorizontal) {
        ScrollBy(delta, 0);
        if (FWidgets->Horz) {
            // Signals are blocked so that setValue does not fire valueChanged back into
            // SetPosition.
            QSignalBlocker block(FWidgets->Horz.data());
            FWidgets->Horz->setValue(position);
        }
    } else {
        ScrollBy(0, delta);
        if (FWidgets->Vert) {
            QSignalBlocker block(FWidgets->Vert.data());
            FWidgets->Vert->setValue(position);
        }
    }
}

// FUpdatingBars stops re-entry: WM_SIZE, ArrangeChildren and SetPosition all call back into this
// method. The guard clears the flag on every exit, including an exception, and nothing runs once
// the control is being destroyed.
void TScrollingWinControl::UpdateScrollBars() {
    if (FUpdatingBars || IsDestroying())
        return;
    FUpdatingBars = true;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FUpdatingBars};
    if (FAutoScroll) {
        // The content's extent at scroll position 0.
        int right = 0, bottom = 0;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (!c->Visible())
                continue;
            // Only unaligned children and those aligned to the start edge extend the range on that
            // axis. The current position is added back because scrolled children have been moved
            // by minus the position. For example, Left 40 after scrolling 100, with width 300,
            // gives 440.
            if (c->Align() == alNone || c->Align() == alLeft)
                right = std::max(right, c->Left() + c->Width() + FHorzScrollBar->FPosition);
            if (c->Align() == alNone || c->Align() == alTop)
                bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar->FPosition);
        }
        FHorzScrollBar->FRange = right;
        FVertScrollBar->FRange = bottom;
    }
    // The size inside the frame with no bars, clamped at 0.
    TRect frame = FrameWidths();
    int width = std::max(0, Width() - frame.Left - frame.Right);
    int height = std::max(0, Height() - frame.Top - frame.Bottom);
    bool showHorz = false, showVert = false;
    // Showing one bar narrows the other direction: decide twice.
    for (int pass = 0; pass < 2; ++pass) {
        // For example, 300x200 inside the frame, a bar thickness of 17, a horizontal range of 290
        // and a vertical range of 400. Pass one shows only the vertical bar. Pass two narrows w to
        // 283, so the horizontal bar shows too.
        int w = width - (showVert ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        int h = height - (showHorz ? GetSystemMetrics(SM_CYHSCROLL) : 0);
        showHorz = FHorzScrollBar->FVisible && FHorzScrollBar->FRange > w;
        showVert = FVertScrollBar->FVisible && FVertScrollBar->FRange > h;
    }
    // Only a change in which bars show counts here. A new range with the same bars sends no
    // WM_SIZE.
    bool changed = showHorz != FShowHorz || showVert != FShowVert;
    FShowHorz = showHorz;
    FShowVert = showVert;
    // Positions stay within the new limits; a hidden bar scrolls back to the start.
    for (TControlScrollBar* bar : {FHorzScrollBar.get(), FVertScrollBar.get()}) {
        // A hidden bar's limit is 0, so its content returns through ScrollBarMoved and the
        // children stay consistent with FPosition.
        int limit = bar->IsScrollBarVisible() ? bar->ScrollMax() : 0;
        if (bar->FPosition > limit)
            ScrollBarMoved(bar, limit);
    }
    // The widgets get their geometry and range before the WM_SIZE below.
    PlaceScrollBarWidgets();
    if (changed) {
        TRect client = ClientRect();
        // The UpdateScrollBars call from this WM_SIZE returns at once because the flag is still
        // set; the caller's Invalidate then repaints the corner and edges.
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
        Invalidate();
    }
}

// Does nothing until the window has a widget. The Qt bars are created lazily on the first call
// after that.
void TScrollingWinControl::PlaceScrollBarWidgets() {
    QWidget* w = WidgetIfAllocated();
    if (!w)
        return;
    TRect frame = FrameWidths();
    int sbw = GetSystemMetrics(SM_CXVSCROLL);
    int sbh = GetSystemMetrics(SM_CYHSCROLL);
    // The new bar's valueChanged drives the model's SetPosition, using the bar itself as the
    // connection's context. Exceptions go to Application->HandleException and never escape into
    // Qt's signal dispatch.
    auto make = [&](QPointer<QScrollBar>& bar, Qt::Orientation o, TControlScrollBar* model) {
        if (!bar) {
            bar = WindowSystemDetail::NewScrollBar(w, o == Qt::Vertical);
            QObject::connect(bar.data(), &QScrollBar::valueChanged, bar.data(),
                             [this, model](int value) {
                                 try {
                                     model->SetPosition(value);
                                 } catch (...) {
                                     if (Application)
                                         Application->HandleException(this);
                                 }
                             });
        }
    };
    make(FWidgets->Horz, Qt::Horizontal, FHorzScrollBar.get());
    make(FWidgets->Vert, Qt::Vertical, FVertScrollBar.get());
    TRect client = ClientRect();
    // A hidden bar is only hidden, and its geometry and range are left as they were. The page step
    // is the visible extent, at least 1.
    auto configure = [](QScrollBar* bar, bool show, const QRect& geometry, int max, int page,
                        int step, int value) {
        QSignalBlocker block(bar);
        bar->setVisible(show);
        if (!show)
            return;
        bar->setGeometry(geometry);
        bar->setRange(0, max);
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(step);
        bar->setValue(value);
    };
    // The horizontal bar sits in the strip just below the client area and the vertical bar just to
    // its right; the corner they leave is painted by PaintNonClient.
    configure(FWidgets->Horz, FShowHorz,
              QRect(frame.Left, frame.Top + client.Height(), client.Width(), sbh),
              FHorzScrollBar->ScrollMax(), client.Width(), FHorzScrollBar->FIncrement,
              FHorzScrollBar->FPosition);
    configure(FWidgets->Vert, FShowVert,
              QRect(frame.Left + client.Width(), frame.Top, sbw, client.Height()),
              FVertScrollBar->ScrollMax(), client.Height(), FVertScrollBar->FIncrement,
              FVertScrollBar->FPosition);
}

// The pointers are dropped without deleting anything, so PlaceScrollBarWidgets builds new bars on
// the new widget.
void TScrollingWinControl::AfterWindowCreated() {
    TWinControl::AfterWindowCreated();
    FWidgets->Horz = nullptr;
    FWidgets->Vert = nullptr;
    UpdateScrollBars();
    PlaceScrollBarWidgets();
}

void TScrollingWinControl::ArrangeChildren(TControl* control, TRect& rect) {
    // Children moved since the last look may have changed the content's extent.
    UpdateScrollBars();
    // Children are arranged in a rectangle shifted by the scroll position and at least as large as
    // the range. For example, position 30, range 500 and a rect 200 wide give Left -30 and width
    // 500, so client-aligned children fill the scrolled content.
    rect = Bounds(-FHorzScrollBar->FPosition, -FVertScrollBar->FPosition,
                  std::max(FHorzScrollBar->FRange, rect.Width()),
                  std::max(FVertScrollBar->FRange, rect.Height()));
    TWinControl::ArrangeChildren(control, rect);
}

// The sunken edge is drawn only when the frame is at least 2 pixels, as with TScrollBox's
// bsSingle. The corner square is filled only when both bars show.
void TScrollingWinControl::PaintNonClient(TCanvas* canvas) {
    TRect frame = FrameWidths();
    TRect r(0, 0, Width(), Height());
    if (frame.Left >= 2)
        DrawEdge(canvas, r, EDGE_SUNKEN, BF_RECT);
    if (FShowHorz && FShowVert) {
        // The corner between the two bars.
        TRect client = ClientRect();
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(Bounds(frame.Left + client.Width(), frame.Top + client.Height(),
                                GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)));
    }
}

// On WM_SIZE the bars are updated before the base handler realigns, so children see the correct
// client size; the widgets are placed afterwards. On control-list changes the base handler runs
// first, so a new child counts toward the range.
void TScrollingWinControl::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        UpdateScrollBars();
        TWinControl::HandleMessage(message);
        PlaceScrollBarWidgets();
        return;
    case CM_CONTROLLISTCHANGE:
    case CM_CONTROLCHANGE:
        TWinControl::HandleMessage(message);
        UpdateScrollBars();
        return;
    case WM_MOUSEWHEEL: {
        // The wheel delta is the signed high word. The vertical bar is used when it is shown,
        // otherwise the horizontal one.
        int delta = int16_t(HIWORD(message.WParam));
        TControlScrollBar* bar = FShowVert ? FVertScrollBar.get() : FHorzScrollBar.get();
        if (bar->IsScrollBarVisible() && delta != 0) {
            // One increment per notch (120); a finer wheel moves at least a pixel.
            int step = delta * bar->Increment() / 120;
            if (step == 0)
                step = delta > 0 ? 1 : -1;
            // With Increment 8, a delta of 120 gives step 8 and a delta of 30 gives 2. Scrolling
            // up lowers the position, toward the start. Result 1 marks the message handled.
            bar->SetPosition(bar->Position() - step);
            message.Result = 1;
            return;
        }
        TWinControl::HandleMessage(message);
        return;
    }
    default:
        TWinControl::HandleMessage(message);
        return;
    }
}

// The style set is replaced, without csOpaque.
TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csDoubleClicks};
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::Publish(TPublisher<TScrollBox>& p) {
    p.Enum("BorderStyle", BorderStyleType(), &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
        .Default(bsSingle);
    p.Ordinal("Color", TypeInfoTColor(), &TControl::Color, &TControl::SetColor);
    p.Class("Font", TFont::StaticClass(), &TControl::Font, &TControl::SetFont);
}

// Frame widths read by UpdateScrollBars, NonClientBorder, PlaceScrollBarWidgets and
// PaintNonClient.
TRect TScrollBox::FrameWidths() const {
    return FBorderStyle == bsSingle ? TRect(2, 2, 2, 2) : TRect();
}

// Unlike the panel, a WM_SIZE is sent whenever the style changes. UpdateScrollBars sends one
// itself only when bar visibility changes.
void TScrollBox::SetBorderStyle(TBorderStyle value) {
    if (value != bsNone)
        value = bsSingle;
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    if (HandleAllocated())
        RecreateWnd();
    UpdateScrollBars();
    TRect client = ClientRect();
    Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    Invalidate();
}

// ---------------------------------------------------------------------------
// TSplitter

namespace {

// The splitter's bar while it is dragged: a child of the parent's window raised above its
// siblings, so that it shows over the child windows it crosses, and blind to the mouse.
class TSplitterBarWidget : public QWidget {
public:
    TSplitterBarWidget(QWidget* parent, bool pattern) : QWidget(parent), FPattern(pattern) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A half-tone of dark dots for the pattern, a dark bar for the line.
        if (FPattern) {
            p.fillRect(rect(), Qt::white);
            p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
        } else {
            p.fillRect(rect(), Qt::black);
        }
    }

private:
    // Fixed at construction, so changing ResizeStyle mid-drag does not restyle a bar that already
    // exists.
    bool FPattern;
};

} // namespace

// Deletes the bar widget when the drag ends. If Qt has already deleted it, data() is null, and
// deleting null does nothing.
struct TSplitter::TDragBar {
    QPointer<QWidget> Widget;
    ~TDragBar() { delete Widget.data(); }
};

// Defaults to a left-aligned bar 3 pixels wide with the horizontal split cursor.
TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
    SetCursor(crHSplit);
}

TSplitter::~TSplitter() = default;

// Acts only for rsLine or rsPattern during a drag with a target control and a parent window. The
// widget is created once per drag and moved on every later call.
void TSplitter::ShowDragBar() {
    TWinControl* parent = Parent();
    if ((FResizeStyle != rsLine && FResizeStyle != rsPattern) || !FControl || !parent ||
        !parent->HandleAllocated())
        return;
    if (!FBar) {
        FBar = std::make_unique<TDragBar>();
        FBar->Widget = new TSplitterBarWidget(parent->Widget(), FResizeStyle == rsPattern);
    }
    if (!FBar->Widget)
        return;
    // Where the splitter's near edge will be once the control has the new size.
    TRect r = BoundsRect();
    // The bar follows the size change, and right or bottom alignment moves it the other way. For
    // example, a left-aligned splitter at Left 100 with sizes 100 going to 140 shows its bar at
    // Left 140.
    const int delta = FNewSize - FStartSize;
    switch (Align()) {
    case alLeft:
        OffsetRect(r, delta, 0);
        break;
    case alRight:
        OffsetRect(r, -delta, 0);
        break;
    case alTop:
        OffsetRect(r, 0, delta);
        break;
    default:
        OffsetRect(r, 0, -delta);
        break;
    }
    // Control coordinates are relative to the parent's client area, while the widget's geometry is
    // relative to the whole parent widget, so the non-client border is added.
    const TRect nc = parent->NonClientBorder();
    FBar->Widget->setGeometry(r.Left + nc.Left, r.Top + nc.Top, r.Width(), r.Height());
    FBar->Widget->raise();
    FBar->Widget->show();
}

// Clears every piece of drag state and destroys the floating bar. Called on cancel-mode messages
// and at the end of mouse up.
void TSplitter::EndDrag() {
    FDragging = false;
    FControl = nullptr;
    FBar.reset();
}

void TSplitter::HandleMessage(TMessage& message) {
    // A cancel-mode message abandons the drag without applying a size.
    if ((message.Msg == WM_CANCELMODE || message.Msg == CM_CANCELMODE) && FDragging)
        EndDrag();
    TGraphicControl::HandleMessage(message);
}

void TSplitter::Publish(TPublisher<TSplitter>& p) {
    static const TTypeInfo resizeStyleType =
        MakeEnumType("TResizeStyle", {"rsNone", "rsLine", "rsUpdate", "rsPattern"});
    using T = TSplitter;
    p.Bool("AutoSnap", &T::AutoSnap, &T::SetAutoSnap).Default(true);
    p.Bool("Beveled", &T::Beveled, &T::SetBeveled).Default(false);
    p.Ordinal("Color", TypeInfoTColor(), &TControl::Color, &TControl::SetColor);
    p.Integer("MinSize", &T::MinSize, &T::SetMinSize).Default(30);
    p.Enum("ResizeStyle", &resizeStyleType, &T::ResizeStyle, &T::SetResizeStyle).Default(rsPattern);
    p.Event("OnCanResize", &T::OnCanResize, &T::SetOnCanResize);
    p.Event("OnMoved", &T::OnMoved, &T::SetOnMoved);
}

void TSplitter::SetBeveled(bool value) {
    if (value == FBeveled)
        return;
    FBeveled = value;
    Invalidate();
}

// Returns null when the splitter has no parent or is unaligned or client-aligned.
TControl* TSplitter::FindControl() const {
    TWinControl* parent = Parent();
    if (!parent || Align() == alNone || Align() == alClient)
        return nullptr;
    // The control aligned the same way whose inner edge touches the splitter.
    TPoint p;
    switch (Align()) {
    case alLeft:
        // A left-aligned splitter at Left 100, Top 0 and Height 300 probes the point (99,150).
        p = TPoint(Left() - 1, Top() + Height() / 2);
        break;
    case alRight:
        p = TPoint(Left() + Width(), Top() + Height() / 2);
        break;
    case alTop:
        p = TPoint(Left() + Width() / 2, Top() - 1);
        break;
    default:
        p = TPoint(Left() + Width() / 2, Top() + Height());
        break;
    }
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        TRect r = c->BoundsRect();
        // A collapsed control still touches the splitter on its far side.
        bool nearSide = Align() == alLeft || Align() == alTop;
        // A control at width 0 is widened by one pixel on the side toward the probe. For a
        // left-aligned splitter at 100, a collapsed control at 100 becomes [99,100) and still
        // contains the probe at x 99.
        if (r.Width() == 0)
            (nearSide ? r.Left : r.Right) += nearSide ? -1 : 1;
        if (r.Height() == 0)
            (nearSide ? r.Top : r.Bottom) += nearSide ? -1 : 1;
        if (PtInRect(r, p))
            return c;
    }
    return nullptr;
}

// The size follows the mouse offset from the press; right and bottom alignments reverse it, since
// dragging toward the start grows those controls. With no parent, the cap stays at the starting
// size.
int TSplitter::NewSizeAt(int parentCoord) const {
    int delta = parentCoord - FDownCoord;
    if (Align() == alRight || Align() == alBottom)
        delta = -delta;
    int size = FStartSize + delta;
    // The control and the space the others keep (the client-aligned part) stay above the
    // minimum.
    TWinControl* parent = Parent();
    int available = FStartSize;
    if (parent) {
        TRect client = parent->ClientRect();
        int total = Horizontal() ? client.Width() : client.Height();
        int used = 0;
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (c == FControl || !c->Visible())
                continue;
            bool sameAxis = Horizontal() ? (c->Align() == alLeft || c->Align() == alRight)
                                         : (c->Align() == alTop || c->Align() == alBottom);
            if (sameAxis)
                used += Horizontal() ? c->Width() : c->Height();
        }
        // Every visible control on the same axis except the target, including the splitter itself,
        // counts as used. With a client width of 600, the 3-pixel splitter and a 150-pixel panel,
        // the cap is 600 - 153 - 30 = 417 for MinSize 30.
        available = std::max(0, total - used - FMinSize);
    }
    size = std::min(size, available);
    // Below the minimum, with AutoSnap on, a size under half of MinSize collapses to 0 and
    // anything else becomes MinSize. With MinSize 30, 12 becomes 0 and 20 becomes 30.
    if (size < FMinSize)
        size = FAutoSnap && size < FMinSize / 2 ? 0 : FMinSize;
    return std::max(0, size);
}

// OnCanResize can veto the resize through accept. Right and bottom alignment keep the control's
// far edge fixed: Left 400 and width 200 resized to 250 become Left 350.
void TSplitter::ApplySize(int size) {
    if (!FControl)
        return;
    bool accept = true;
    if (FOnCanResize)
        FOnCanResize(this, size, accept);
    if (!accept)
        return;
    if (Horizontal()) {
        if (Align() == alRight)
            FControl->SetBounds(FControl->Left() + FControl->Width() - size, FControl->Top(), size,
                                FControl->Height());
        else
            FControl->SetWidth(size);
    } else {
        if (Align() == alBottom)
            FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - size,
                                FControl->Width(), size);
        else
            FControl->SetHeight(size);
    }
}

// The base handler always runs. A drag starts only with the left button and only when an adjacent
// control is found.
void TSplitter::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    FControl = FindControl();
    if (!FControl)
        return;
    FDragging = true;
    // The press is stored in parent coordinates because the splitter itself moves during rsUpdate
    // drags, so local coordinates alone would drift.
    FDownCoord = Horizontal() ? Left() + x : Top() + y;
    FStartSize = Horizontal() ? FControl->Width() : FControl->Height();
    FNewSize = FStartSize;
    ShowDragBar();
}

void TSplitter::HandleMouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseMove(shift, x, y);
    if (!FDragging)
        return;
    // rsUpdate resizes live. Other styles move only the floating bar, and rsNone shows nothing at
    // all.
    FNewSize = NewSizeAt(Horizontal() ? Left() + x : Top() + y);
    if (FResizeStyle == rsUpdate)
        ApplySize(FNewSize);
    else
        ShowDragBar();
}

void TSplitter::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FDragging && button == mbLeft) {
        FNewSize = NewSizeAt(Horizontal() ? Left() + x : Top() + y);
        // The floating bar goes away before the final resize. rsNone never applies a size.
        FBar.reset();
        if (FResizeStyle != rsNone)
            ApplySize(FNewSize);
        EndDrag();
        // OnMoved fires after the drag state is cleared, even when OnCanResize vetoed the resize
        // or the style is rsNone.
        if (FOnMoved)
            FOnMoved(this);
    }
    TGraphicControl::HandleMouseUp(button, shift, x, y);
}

// The bar is always filled with Color; the bevel lines are added only when Beveled is set.
void TSplitter::PaintControl() {
    TCanvas* canvas = TGraphicControl::Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    if (!FBeveled)
        return;
    // The rectangle is narrowed by 1 across the bar and extended by 2 along it, so the ends of its
    // frames fall outside the control. A 3x100 vertical bar becomes (1,-2,2,102).
    if (Horizontal())
        InflateRect(r, -1, 2);
    else
        InflateRect(r, 2, -1);
    // The highlight frame is drawn one pixel down and right, then the shadow frame one pixel up
    // and left of the original, which gives a ridge.
    OffsetRect(r, 1, 1);
    canvas->Brush()->SetColor(clBtnHighlight);
    canvas->FrameRect(r);
    OffsetRect(r, -2, -2);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(r);
}

// ---------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* owner)
    : TGraphicControl(owner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
    // Any change to the pen or brush repaints the shape.
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 65, 65);
    TNotifyEvent changed([this](TObject*) { Invalidate(); });
    FPen->SetOnChange(changed);
    FBrush->SetOnChange(changed);
}

void TShape::Publish(TPublisher<TShape>& p) {
    static const TTypeInfo shapeType =
        MakeEnumType("TShapeType", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare",
                                    "stEllipse", "stCircle"});
    using T = TShape;
    p.Class("Brush", TBrush::StaticClass(), &T::Brush, &T::SetBrush);
    p.Class("Pen", TPen::StaticClass(), &T::Pen, &T::SetPen);
    p.Enum("Shape", &shapeType, &T::Shape, &T::SetShape).Default(stRectangle);
}

void TShape::SetShape(TShapeType value) {
    if (value == FShape)
        return;
    FShape = value;
    Invalidate();
}

// The outline is inset by half the pen width so that thick pens stay inside the control.
void TShape::PaintControl() {
    TCanvas* canvas = Canvas();
    canvas->SetPen(FPen.get());
    canvas->SetBrush(FBrush.get());
    int penWidth = FPen->Width();
    int x = penWidth / 2;
    int y = x;
    // For a 65x65 control, a pen of 3 gives x = 1 and w = 63, so the rectangle runs from (1,1) to
    // (64,64); a pen of 1 spans the full 65. A zero-width pen takes one more pixel off each
    // dimension.
    int w = Width() - penWidth + 1;
    int h = Height() - penWidth + 1;
    if (penWidth == 0) {
        --w;
        --h;
    }
    // The square variants centre an s-by-s box within w by h.
    int s = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        canvas->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        // The corner ellipse is a quarter of the shorter side; s = 63 gives 15.
        canvas->RoundRect(x, y, x + w, y + h, s / 4, s / 4);
        break;
    case stEllipse:
    case stCircle:
        canvas->Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::Publish(TPublisher<TBevel>& p) {
    static const TTypeInfo shapeType =
        MakeEnumType("TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine",
                                     "bsRightLine", "bsSpacer"});
    static const TTypeInfo styleType = MakeEnumType("TBevelStyle", {"bsLowered", "bsRaised"});
    p.Enum("Shape", &shapeType, &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
    p.Enum("Style", &styleType, &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

void TBevel::SetShape(TBevelShape value) {
    if (value == FShape)
        return;
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    if (value == FStyle)
        return;
    FStyle = value;
    Invalidate();
}

// The rect lambda draws the top-left corner in color1 and the bottom-right corner in color2.
// Lowered starts with the shadow colour, raised with the highlight.
void TBevel::PaintControl() {
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    TColor color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    auto rect = [&](const TRect& r) {
        canvas->Pen()->SetColor(color1);
        TPoint first[3] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}};
        canvas->Polyline(first, 3);
        canvas->Pen()->SetColor(color2);
        TPoint second[3] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
        canvas->Polyline(second, 3);
    };
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        canvas->Pen()->SetColor(color);
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    int w = Width(), h = Height();
    switch (FShape) {
    case bsBox:
        rect(TRect(0, 0, w - 1, h - 1));
        break;
    // For lowered, this draws a rectangle entirely in highlight offset one pixel down and right,
    // then one entirely in shadow over it, which gives an etched groove; raised swaps the two
    // colours.
    case bsFrame: {
        TColor outer = color1;
        color1 = color2;
        rect(TRect(1, 1, w - 1, h - 1));
        color1 = color2 = outer;
        rect(TRect(0, 0, w - 2, h - 2));
        break;
    }
    case bsTopLine:
        line(color1, 0, 0, w, 0);
        line(color2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(color1, 0, h - 2, w, h - 2);
        line(color2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(color1, 0, 0, 0, h);
        line(color2, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(color1, w - 2, 0, w - 2, h);
        line(color2, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 105, 105);
    FPicture->SetOnChange(TNotifyEvent([this](TObject* s) { PictureChanged(s); }));
}

// The handler is cleared so that nothing FPicture does while it is destroyed, after this body
// runs, can call into this object.
TImage::~TImage() {
    FPicture->SetOnChange(TNotifyEvent());
}

void TImage::Publish(TPublisher<TImage>& p) {
    using T = TImage;
    p.Bool("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
    p.Bool("Center", &T::Center, &T::SetCenter).Default(false);
    p.Class("Picture", TPicture::StaticClass(), &T::Picture, &T::SetPicture);
    p.Bool("Proportional", &T::Proportional, &T::SetProportional).Default(false);
    p.Bool("Stretch", &T::Stretch, &T::SetStretch).Default(false);
    p.Bool("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
}

// An empty picture first gets a blank bitmap sized to the control, so drawing on a fresh image
// works. Any graphic that is not a bitmap throws EInvalidOperation.
TCanvas* TImage::Canvas() {
    if (!FPicture->Graphic()) {
        TBitmap bitmap(Width(), Height());
        FPicture->SetGraphic(&bitmap);
    }
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
    if (!bitmap)
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return bitmap->Canvas();
}

// There is no early return. Turning AutoSize on resizes to the picture at once, and turning it off
// leaves the current size.
void TImage::SetAutoSize(bool value) {
    FAutoSize = value;
    if (value)
        PictureChanged(this);
}

void TImage::SetCenter(bool value) {
    if (value == FCenter)
        return;
    FCenter = value;
    Invalidate();
}

void TImage::SetStretch(bool value) {
    if (value == FStretch)
        return;
    FStretch = value;
    Invalidate();
}

void TImage::SetProportional(bool value) {
    if (value == FProportional)
        return;
    FProportional = value;
    Invalidate();
}

// The current graphic's transparency is set too; PictureChanged reapplies it to graphics loaded
// later.
void TImage::SetTransparent(bool value) {
    if (value == FTransparent)
        return;
    FTransparent = value;
    if (TGraphic* g = FPicture->Graphic())
        g->SetTransparent(value);
    Invalidate();
}

// The natural size is used unless Stretch is set, or Proportional is set and the picture is larger
// than the client area. Centre then offsets by half the leftover space.
TRect TImage::DestRect() const {
    int w = FPicture->Width();
    int h = FPicture->Height();
    int cw = ClientWidth();
    int ch = ClientHeight();
    // Proportional fitting keeps the aspect ratio. A 400x200 picture in a 300x300 client becomes
    // 300x150, offset by (0,75) when centred; a 200x400 picture becomes 150x300. Without
    // Proportional, or for a zero-sized picture, the client area is filled.
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            double xyaspect = double(w) / h;
            if (w > h) {
                w = cw;
                h = int(cw / xyaspect);
                if (h > ch) {
                    h = ch;
                    w = int(ch * xyaspect);
                }
            } else {
                h = ch;
                w = int(ch * xyaspect);
                if (w > cw) {
                    w = cw;
                    h = int(cw / xyaspect);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r(0, 0, w, h);
    // For a picture wider or taller than the client area, the offset is negative, so it is centred
    // and clipped.
    if (FCenter)
        OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

// Change notices that arrive while painting are ignored, so StretchDraw cannot trigger another
// Invalidate from inside a paint.
void TImage::PictureChanged(TObject*) {
    if (FDrawing)
        return;
    TGraphic* g = FPicture->Graphic();
    if (g && FTransparent != g->Transparent() && !dynamic_cast<TBitmap*>(g))
        g->SetTransparent(FTransparent);
    if (FAutoSize && g && g->Width() > 0 && g->Height() > 0)
        SetBounds(Left(), Top(), g->Width(), g->Height());
    Invalidate();
}

void TImage::PaintControl() {
    TCanvas* canvas = TGraphicControl::Canvas();
    TGraphic* g = FPicture->Graphic();
    if (!g || g->Empty())
        return;
    FDrawing = true;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FDrawing};
    // FDrawing stays set through the draw and is cleared on every exit by the guard. An empty
    // picture paints nothing, not even a background.
    canvas->StretchDraw(DestRect(), g);
}

// ---------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    // WM_TIMER arrives through this hidden window, and timer id 1 is used throughout. The
    // constructor does not start the timer; it runs only once a setter calls UpdateTimer with a
    // handler assigned.
    FWindow = AllocateHWnd(TWndMethod([this](TMessage& m) { WndProc(m); }));
}

// The timer is killed before the window is released.
TTimer::~TTimer() {
    FEnabled = false;
    if (FWindow) {
        KillTimer(FWindow, 1);
        DeallocateHWnd(FWindow);
        FWindow = 0;
    }
}

void TTimer::Publish(TPublisher<TTimer>& p) {
    p.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    p.Integer("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
    p.Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

void TTimer::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
    if (value == FInterval)
        return;
    FInterval = value;
    UpdateTimer();
}

// Always calls UpdateTimer, even for the same handler, so assigning it restarts the interval.
void TTimer::SetOnTimer(TNotifyEvent value) {
    FOnTimer = std::move(value);
    UpdateTimer();
}

// Reports the system timer, not Enabled: Enabled with no OnTimer assigned reports false.
bool TTimer::Running() const {
    return FWindow && TimerActive(FWindow, 1);
}

void TTimer::UpdateTimer() {
    if (!FWindow)
        return;
    KillTimer(FWindow, 1);
    // The timer is killed first, so any change restarts the countdown. It is rearmed only when the
    // interval is nonzero, the timer is enabled and a handler is set.
    if (FInterval != 0 && FEnabled && FOnTimer)
        SetTimer(FWindow, 1, FInterval);
}

void TTimer::Timer() {
    if (FOnTimer)
        FOnTimer(this);
}

// Every message other than WM_TIMER is ignored. A handler's exception is reported through
// Application and never leaves the message dispatch.
void TTimer::WndProc(TMessage& message) {
    if (message.Msg != WM_TIMER)
        return;
    try {
        Timer();
    } catch (...) {
        if (Application)
            Application->HandleException(this);
    }
}
