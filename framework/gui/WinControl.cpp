// The window controls: TWinControl (its window's life, children, alignment, focus,
// painting through its surface, messages), TCustomControl and TGraphicControl.

#include "framework/gui/Controls.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Actions.h"
#include "framework/gui/Forms.h"
#include "framework/gui/RedrawLock.h"
#include "framework/gui/WindowBridge.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

using WindowSystemDetail::CoveredByOpaqueChildren;
using WindowSystemDetail::IsMouseMessage;
using WindowSystemDetail::MessagePoint;
using WindowSystemDetail::OwnPaintArea;
using WindowSystemDetail::WidgetControls;

namespace {

// The form (docked or not) of each level of the parent chain, innermost first.
std::vector<TCustomForm*> FormsOfChain(TControl* control) {
    // Walks from the control itself up through its parents, skipping controls that are not forms.
    // A control that is itself a form comes first, and the outermost form comes last.
    std::vector<TCustomForm*> forms;
    for (TControl* c = control; c; c = c->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(c))
            forms.push_back(f);
    return forms;
}

} // namespace

// ---------------------------------------------------------------------------
// TWinControl

struct TWinControl::TSurface {
    // The window's picture: the control and its graphic children draw here, and PaintEvent copies
    // it to the widget. It is sized to the widget, so its coordinates include the non-client
    // border.
    QImage Image;
    // The part of Image not yet painted for its current state, in widget coordinates. PaintEvent
    // paints only the part of it that shows, then takes that part out.
    QRegion Invalid;
    // The canvases that drew on the image outside a paint (the window's own, and those of
    // graphic children, each with the control it belongs to) and may still hold a painter
    // on it. Their painters end before the image is painted, shown, resized or freed, and
    // before another of them draws: one painter at a time on the image.
    struct TDrawer {
        TCanvas* Canvas;
        const TControl* Control;
    };
    std::vector<TDrawer> Drawers;
    // Set while a deferred show of outside drawing is queued, so a burst of drawing queues one
    // timer rather than one per call.
    bool ShowPending = false;
};

TWinControl::TWinControl(TComponent* owner)
    : TControl(owner), FSurface(std::make_unique<TSurface>()) {}

// Destroying is marked first, so RemoveControl below skips realigning and the list-change notice
// for each child. Dock clients drop their pointer to this host, and the forms up the parent chain
// forget this control before its window goes. The handle is destroyed before the children are
// deleted. Children go last-inserted first, and each is removed before its delete, so this control
// is no longer its parent when its destructor runs.
TWinControl::~TWinControl() {
    TComponent::Destroying();
    for (TControl* client : FDockClients)
        client->FHostDockSite = nullptr;
    FDockClients.clear();
    FDockCaptions.clear();
    for (TCustomForm* f : FormsOfChain(Parent()))
        f->ControlRemoved(this);
    DestroyHandle();
    // Children still placed here go with their parent (they leave their owners).
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        RemoveControl(child);
        delete child;
    }
}

// Registers the streamed properties by the names the streaming reads and writes, each with its
// getter and setter; TabOrder is published without a default.
void TWinControl::Publish(TPublisher<TWinControl>& p) {
    p.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Event("OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter);
    p.Event("OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit);
    p.Event("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown);
    p.Event("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp);
    p.Event("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress);
}

// The window is made on first request, so asking for the handle is enough to create it, along with
// the parent's window and this control's child windows.
HWND TWinControl::Handle() {
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

// Same lazy creation as Handle; code that must not create the window uses WidgetIfAllocated
// instead.
QWidget* TWinControl::Widget() {
    if (!FWidget)
        CreateHandle();
    return FWidget;
}

// Collects what the new window needs from the control's current properties. CreateHandle reads the
// style bits: whether WS_CAPTION is fully set decides between a framed and a frameless top-level
// window, and the extended bits choose a tool or topmost window.
void TWinControl::PrepareWindowParams(TCreateParams& params) {
    params.Caption = Text();
    params.Style = Parent() ? WS_CHILD | WS_CLIPSIBLINGS : WS_OVERLAPPED;
    if (Visible())
        params.Style |= WS_VISIBLE;
    if (!Enabled())
        params.Style |= WS_DISABLED;
    if (TabStop())
        params.Style |= WS_TABSTOP;
    params.X = Left();
    params.Y = Top();
    params.Width = Width();
    params.Height = Height();
    params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    params.WinClassName = ClassName();
}

// The default widget is a TWindowWidget, which CreateHandle treats as painted by the control
// itself through its surface. A control that returns any other widget is drawn by that widget,
// which gets the control's font set on it.
QWidget* TWinControl::CreateNativeWidget(const TCreateParams&, QWidget* parentWidget) {
    return new TWindowWidget(parentWidget);
}

// Asking for the parent's widget can create the parent's window, and creating a window creates its
// child windows, this one among them. The second check stops a second window being made for this
// control. Without a parent, only a top-level control may have a window. The handle is registered
// and the bridge made before geometry, mask and font are applied, and child windows are made only
// after AfterWindowCreated. Child windows and pop-ups follow Visible here; a form's own top-level
// window is left hidden.
void TWinControl::CreateHandle() {
    if (FHandle)
        return;
    QWidget* parentWidget = nullptr;
    if (Parent()) {
        parentWidget = Parent()->Widget();
        if (FHandle)
            return; // made with the parent's window
    } else if (!IsTopLevel())
        throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
    TCreateParams params;
    PrepareWindowParams(params);
    if (Parent())
        params.WndParent = Parent()->Handle();
    QWidget* w = CreateNativeWidget(params, parentWidget);
    // Only a TWindowWidget is painted through the surface; any other widget paints itself.
    FOwnPainted = dynamic_cast<TWindowWidget*>(w) != nullptr;
    // WA_NoMousePropagation stops a mouse event the widget ignores from reaching its parent
    // widget. Mouse tracking delivers moves even with no button held.
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->setMouseTracking(true);
    bool isForm = dynamic_cast<TCustomForm*>(this) != nullptr;
    if (!parentWidget) {
        Qt::WindowFlags flags = Qt::Window;
        if (params.ExStyle & WS_EX_TOOLWINDOW)
            flags = Qt::Tool;
        if ((params.Style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        else
            flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (params.ExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (!isForm) {
            // A pop-up (a drop-down list): shown without taking the activation.
            flags |= Qt::WindowDoesNotAcceptFocus;
            w->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        w->setWindowFlags(flags);
        w->setWindowTitle(QString::fromStdString(params.Caption));
    } else if (w->parentWidget() != parentWidget) {
        w->setParent(parentWidget);
    }
    // Kept with the window for painting (see PaintHandler).
    w->setProperty("orvStyle", uint(params.Style));
    w->setProperty("orvExStyle", uint(params.ExStyle));
    FWidget = w;
    FHandle = WindowSystemDetail::RegisterControlWindow(this);
    FBridge = new TWindowBridge(this, w);
    // A new window starts with no picture; EnsureSurface makes one at the widget's size on first
    // drawing.
    FSurface->Image = QImage();
    FSurface->Invalid = QRegion();
    UpdateWidgetGeometry();
    w->setEnabled(Enabled());
    if (FHasRegion)
        w->setMask(FRegion.ToQRegion());
    if (!FOwnPainted)
        w->setFont(Font()->ToQFont());
    if (Screen && Cursor() != crDefault)
        w->setCursor(Screen->CursorShape(Cursor()));
    AfterWindowCreated();
    // Iterates over a copy, since creating a child's window can run handlers that change the child
    // list.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            wc->CreateHandle();
    if (parentWidget || !isForm)
        w->setVisible(Visible());
}

// Child windows go first, each before its parent's widget is deleted. An exception from
// BeforeWindowDestroyed or the WM_DESTROY handler is reported through HandleEventException, and
// the teardown still goes on. The control keeps its properties, and the next Handle or Widget call
// makes a fresh window.
void TWinControl::DestroyHandle() {
    if (!FHandle)
        return;
    FControlState.Include(csDestroyingHandle);
    for (TControl* c : std::vector<TControl*>(FControls))
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            wc->DestroyHandle();
    try {
        BeforeWindowDestroyed();
        Perform(WM_DESTROY);
    } catch (...) {
        FControlState.Exclude(csDestroyingHandle);
        WindowSystemDetail::HandleEventException();
    }
    // A procedure installed on this window goes with it; the next window starts again
    // from the default.
    SetWindowProc(DefaultWindowProc());
    // Drawing outside a paint ends with the window; the next window shows its own.
    EndOutsideDrawing(true);
    // The queued show looks the control up by the old handle, which is unregistered below.
    // Clearing the flag lets the next window queue its own show.
    FSurface->ShowPending = false;
    if (FCanvas)
        FCanvas->SetDevice(nullptr);
    WindowSystemDetail::UnregisterWindow(FHandle);
    FHandle = 0;
    QWidget* w = FWidget;
    FWidget = nullptr;
    // The widget leaves the widget-to-control map, and the bridge stops filtering its events,
    // before the widget is hidden.
    WidgetControls().erase(w);
    w->removeEventFilter(FBridge);
    FBridge->Detach();
    w->hide();
    if (WindowSystemDetail::InsideEvent()) {
        // The widget may be inside one of its own events: it goes once that has returned.
        FBridge->deleteLater();
        w->deleteLater();
    } else {
        delete FBridge;
        delete w;
    }
    FBridge = nullptr;
    FSurface->Image = QImage();
    FControlState.Exclude(csDestroyingHandle);
}

// Does nothing when there is no window. The focus is noted before the window goes and given back
// afterwards. A top-level window is shown again here because CreateHandle leaves a form's window
// hidden.
void TWinControl::RecreateWnd() {
    if (!FHandle)
        return;
    bool hadFocus = Focused();
    DestroyHandle();
    CreateHandle();
    if (!Parent() && Visible() && FWidget)
        FWidget->show();
    if (hadFocus)
        SetFocus();
}

// For a top-level control, Left, Top, Width and Height are the outer bounds, and the widget takes
// what lies inside the window frame. With Left 100, Width 300 and a frame of 8 on each side, the
// widget sits at x 108 and is 284 wide. A child sits in its parent's widget, which includes the
// parent's non-client border, so the child is moved by that border.
void TWinControl::UpdateWidgetGeometry() {
    if (!FWidget)
        return;
    if (!Parent()) {
        TRect f = WindowFrame();
        FWidget->setGeometry(Left() + f.Left, Top() + f.Top,
                             std::max(0, Width() - f.Left - f.Right),
                             std::max(0, Height() - f.Top - f.Bottom));
    } else {
        TRect nc = Parent()->NonClientBorder();
        FWidget->setGeometry(Left() + nc.Left, Top() + nc.Top, Width(), Height());
    }
}

// A control that loses its parent loses its window if it cannot stand alone, and has its window
// re-created if it is top-level. A top-level window that gains a parent is also re-created, as a
// child. Only a child moving between parents keeps its widget.
void TWinControl::ReparentWidget() {
    if (!FWidget)
        return;
    if (!Parent()) {
        if (!IsTopLevel())
            DestroyHandle();
        else
            RecreateWnd();
        return;
    }
    QWidget* pw = Parent()->Widget();
    bool wasTop = FWidget->isWindow();
    if (wasTop) {
        // A window becoming a child gets a child window, as the platform re-creates it.
        RecreateWnd();
        return;
    }
    FWidget->setParent(pw);
    UpdateWidgetGeometry();
    FWidget->setVisible(Visible());
}

// Walks up from the new parent so that a control can never become its own ancestor. A control that
// has a window moves it to the new parent; one without a window gets one only if the new parent
// already has a window.
void TWinControl::AttachParent(TWinControl* parent) {
    if (parent == Parent())
        return;
    for (TWinControl* p = parent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation("A control cannot have itself as its parent");
    TControl::AttachParent(parent);
    if (FHandle)
        ReparentWidget();
    else if (parent && parent->HandleAllocated())
        CreateHandle();
}

// A new child goes to the end of the list, which puts it on top for hit testing and painting and
// last in the tab order. Where the child follows its parent's font, colour or hint setting, it
// takes the parent's value now. The list-change notice carries 1 for an insertion and 0 for a
// removal.
void TWinControl::InsertControl(TControl* control) {
    FControls.push_back(control);
    control->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(control))
        FTabList.push_back(w);
    if (control->ParentFont())
        control->ParentFontChanged();
    if (control->ParentColor())
        control->ParentColorChanged();
    if (control->ParentShowHint())
        control->FShowHint = ShowHint();
    if (control->Align() != alNone)
        Realign();
    control->Invalidate();
    Perform(CM_CONTROLLISTCHANGE, WPARAM(control), 1);
}

// Ignored for a control that is not a child of this one. While the control is still a child, its
// outside drawing is dropped, its area invalidated and any capture it holds released; only then
// does it leave the lists. During the parent's own destruction no realignment or notice follows.
void TWinControl::RemoveControl(TControl* control) {
    if (control->FParent != this)
        return;
    ForgetOutsideDrawing(control);
    control->Invalidate();
    for (TCustomForm* f : FormsOfChain(this))
        f->ControlRemoved(control);
    if (GetCaptureControl() == control)
        SetCaptureControl(nullptr);
    std::erase(FControls, control);
    // Compared by address: a control leaving from its own destructor is no longer a window
    // control to dynamic_cast, yet its tab-list entry must go with it.
    std::erase_if(FTabList,
                  [control](TWinControl* w) { return static_cast<TControl*>(w) == control; });
    control->FParent = nullptr;
    if (control->Align() != alNone && !IsDestroying())
        Realign();
    if (!IsDestroying())
        Perform(CM_CONTROLLISTCHANGE, WPARAM(control), 0);
}

// p is in client coordinates. Children are tried from the last inserted back, so the one on top
// wins. A child that answers 0 to CM_HITTEST lets the point through to those under it. Example: a
// child at Left 10, Top 20 is asked about p (15, 25) as (5, 5).
TControl* TWinControl::ControlAtPos(const TPoint& p, bool allowDisabled,
                                    bool allowWinControls) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (!allowWinControls && dynamic_cast<TWinControl*>(c))
            continue;
        if (!c->Visible() || (!allowDisabled && !c->Enabled()))
            continue;
        if (!PtInRect(c->BoundsRect(), p))
            continue;
        TPoint local(p.X - c->Left(), p.Y - c->Top());
        if (c->Perform(CM_HITTEST, 0, MAKELPARAM(local.X, local.Y)) == 0)
            continue;
        return c;
    }
    return nullptr;
}

// Walks up from the given control, so a control counts as containing itself.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

// Goes over a copy of the list, since a handler can add or remove children. The first child that
// sets a non-zero result ends the broadcast.
void TWinControl::Broadcast(TMessage& message) {
    for (TControl* c : std::vector<TControl*>(FControls)) {
        c->SendToWindowProc(message);
        if (message.Result != 0)
            return;
    }
}

// Calls nest. Alignment runs again only when the outermost EnableAlign brings the count back to
// zero, and only if an AlignControls was deferred in the meantime.
void TWinControl::DisableAlign() {
    ++FAlignLevel;
}

void TWinControl::EnableAlign() {
    if (--FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign() {
    AlignControls();
}

// An arrangement asked for while alignment is disabled, already running or the control is being
// destroyed is only noted, for EnableAlign to run later. FAligning stops the resizes made by the
// arrangement itself from starting another arrangement inside it.
void TWinControl::AlignControls() {
    if (FAlignLevel > 0 || FAligning || IsDestroying()) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    FControlState.Exclude(csAlignmentNeeded);
    FAligning = true;
    try {
        TRect r = ClientRect();
        ArrangeChildren(nullptr, r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

// Dock clients take their space first. The sides then follow in the order top, bottom, left,
// right, client, each narrowing rect for the next. Within one side, children go from the edge
// inwards by current position, ties in list order. Example: in a 200 by 100 client, a 20-high top
// child gets (0, 0, 200, 20), a 50-wide left child (0, 20, 50, 80), a client child (50, 20, 150,
// 80). Every alClient child gets the same remaining rectangle; alCustom children get the whole
// original client rectangle.
void TWinControl::ArrangeChildren(TControl* /*control*/, TRect& rect) {
    const TRect client = rect;
    if (FDockSite)
        ArrangeDockClients(rect);
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == a && c->Visible())
                list.push_back(c);
        auto key = [a](const TControl* c) {
            switch (a) {
            case alTop:
                return c->Top();
            case alBottom:
                // Negated so that the child whose bottom edge is lowest sorts first and is placed
                // against the bottom edge.
                return -(c->Top() + c->Height());
            case alLeft:
                return c->Left();
            case alRight:
                return -(c->Left() + c->Width());
            default:
                return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(),
                         [&](const TControl* x, const TControl* y) { return key(x) < key(y); });
        for (TControl* c : list) {
            int w = std::max(0, rect.Width());
            int h = std::max(0, rect.Height());
            switch (a) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, w, c->Height());
                rect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(rect.Left, rect.Bottom - c->Height(), w, c->Height());
                rect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(rect.Left, rect.Top, c->Width(), h);
                rect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), h);
                rect.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(rect.Left, rect.Top, w, h);
                break;
            default:
                break;
            }
        }
    }
    std::vector<TControl*> custom;
    for (TControl* c : FControls)
        if (c->Align() == alCustom && c->Visible())
            custom.push_back(c);
    for (TControl* c : custom)
        c->AlignCustom(client);
}

// Always starts at (0, 0). Its size is the control's size less the window frame and the non-client
// border, never below zero.
TRect TWinControl::ClientRect() const {
    TRect f = WindowFrame();
    TRect nc = NonClientBorder();
    return TRect(0, 0, std::max(0, Width() - f.Left - f.Right - nc.Left - nc.Right),
                 std::max(0, Height() - f.Top - f.Bottom - nc.Top - nc.Bottom));
}

// Adds this control's position, frame and non-client border to its parent's client origin, so the
// offsets add up along the chain to the top-level control.
TPoint TWinControl::ClientOrigin() const {
    TRect f = WindowFrame();
    TRect nc = NonClientBorder();
    TPoint base = Parent() ? Parent()->ClientOrigin() : TPoint(0, 0);
    return TPoint(base.X + Left() + f.Left + nc.Left, base.Y + Top() + f.Top + nc.Top);
}

void TWinControl::SetVisible(bool value) {
    if (value == Visible())
        return;
    TControl::SetVisible(value);
    if (FWidget)
        FWidget->setVisible(value);
}

void TWinControl::EnabledChanged() {
    if (FWidget)
        FWidget->setEnabled(Enabled());
    TControl::EnabledChanged();
}

// A control without a widget never counts as focused.
bool TWinControl::Focused() const {
    return FWidget && FindFocusedControl() == this;
}

// Checks only visibility and enabling, for this control and each ancestor; one hidden or disabled
// ancestor is enough to refuse.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

// Creates the window if needed. A visible top-level window that is not active is activated first,
// so the focus lands in the window the user sees.
void TWinControl::SetFocus() {
    QWidget* w = Widget();
    QWidget* top = w->window();
    if (top && !top->isActiveWindow() && top->isVisible()) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    w->setFocus(Qt::OtherFocusReason);
}

// The position in the parent's tab list, or -1 when there is no parent or the control is not
// listed.
int TWinControl::TabOrder() const {
    if (!Parent())
        return -1;
    auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The control is taken out first, then put back at the clamped position: with three other
// controls, 10 becomes 3 (last) and -2 becomes 0.
void TWinControl::SetTabOrder(int value) {
    if (!Parent())
        return;
    auto& list = Parent()->FTabList;
    std::erase(list, this);
    value = std::clamp(value, 0, int(list.size()));
    list.insert(list.begin() + value, this);
}

std::vector<TWinControl*> TWinControl::TabList() const {
    return FTabList;
}

// The candidates are this control's tab list flattened depth first, each control followed by its
// own descendants. The search starts after current and wraps around; if current is not among them,
// forward starts at the first and backward at the last. Example: with four candidates and current
// at index 0, going backward, ((0 - 1) % 4 + 4) % 4 gives 3. The first that can take the focus,
// with TabStop when checkTabStop is set, gets it; current itself is skipped.
void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    std::vector<TWinControl*> all;
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* w) {
        for (TWinControl* c : w->FTabList) {
            all.push_back(c);
            collect(c);
        }
    };
    collect(this);
    if (all.empty())
        return;
    int n = int(all.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (all[i] == current)
            start = i;
    for (int step = 1; step <= n; ++step) {
        int i = goForward ? (start + step) % n : ((start - step) % n + n) % n;
        if (start < 0)
            i = goForward ? step - 1 : n - step;
        TWinControl* c = all[i];
        if (c == current)
            continue;
        if (c->CanFocus() && (!checkTabStop || c->TabStop())) {
            c->SetFocus();
            return;
        }
    }
}

// The region is kept, so a window made later gets it as well; null removes it.
void TWinControl::SetWindowRgn(const TRegion* region, bool redraw) {
    FHasRegion = region != nullptr;
    FRegion = region ? *region : TRegion();
    if (FWidget) {
        if (FHasRegion)
            FWidget->setMask(FRegion.ToQRegion());
        else
            FWidget->clearMask();
        if (redraw)
            RequestRepaint();
    }
}

// Reports only visibility and bounds; SetWindowPlacement applies only the bounds.
TWindowPlacement TWinControl::GetWindowPlacement() const {
    TWindowPlacement p;
    p.ShowCmd = Visible() ? SW_SHOWNORMAL : SW_HIDE;
    p.NormalPosition = BoundsRect();
    return p;
}

void TWinControl::SetWindowPlacement(const TWindowPlacement& placement) {
    SetBoundsRect(placement.NormalPosition);
}

// Marks the whole picture stale, so the next paint redraws all of it, then asks the widget to
// repaint. An own-painted widget is repainted only over OwnPaintArea.
void TWinControl::RequestRepaint() {
    if (!FWidget)
        return;
    FSurface->Invalid = QRegion(FWidget->rect());
    if (FOwnPainted)
        FWidget->update(OwnPaintArea(FWidget));
    else
        FWidget->update();
    // A list's items are drawn in its scroll area's viewport, which the frame's update
    // leaves as it is: the whole window is painted anew, items included.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FWidget))
        area->viewport()->update();
}

namespace {

struct TCursorIdent {
    TCursor Cursor;
    const char* Name;
};

// One row per cursor with its streamed name; GetCursorValues, CursorToIdent and IdentToCursor all
// read the rows in this order.
constexpr TCursorIdent kCursorIdents[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

} // namespace

void GetCursorValues(const std::function<void(const std::string&)>& proc) {
    for (const TCursorIdent& c : kCursorIdents)
        proc(c.Name);
}

// The first row with that cursor gives the name. When no row has it, the result is false and ident
// is left as it was.
bool CursorToIdent(TCursor cursor, std::string& ident) {
    for (const TCursorIdent& c : kCursorIdents)
        if (c.Cursor == cursor) {
            ident = c.Name;
            return true;
        }
    return false;
}

// Names are compared without regard to case. "crSize" is also accepted and read as crSizeAll,
// though no row writes that name.
bool IdentToCursor(std::string_view ident, TCursor& cursor) {
    if (SameText(ident, "crSize")) {
        cursor = crSizeAll;
        return true;
    }
    for (const TCursorIdent& c : kCursorIdents)
        if (SameText(ident, c.Name)) {
            cursor = c.Cursor;
            return true;
        }
    return false;
}

// Renders the widget, creating its window if needed, into a pixmap and draws that at (x, y). The
// widget is first resized to the control's size. Nothing is drawn when the canvas has no painter.
void TWinControl::PaintTo(TCanvas* canvas, int x, int y) {
    QWidget* w = Widget();
    if (!w || !canvas)
        return;
    w->ensurePolished();
    if (w->size() != QSize(Width(), Height()))
        w->resize(Width(), Height());
    const QPixmap picture = w->grab();
    if (QPainter* painter = canvas->Painter())
        painter->drawPixmap(x, y, picture);
}

// r is in client coordinates and is moved by the non-client border into widget coordinates. With a
// border of 2 on the left and top, a rectangle from (10, 10) to (40, 30) becomes a 30 by 20
// rectangle at (12, 12). A null r invalidates the whole window.
void TWinControl::InvalidateRect(const TRect* r) {
    if (!FWidget)
        return;
    if (!r) {
        RequestRepaint();
        return;
    }
    TRect nc = NonClientBorder();
    QRect q(r->Left + nc.Left, r->Top + nc.Top, r->Width(), r->Height());
    FSurface->Invalid += q;
    FWidget->update(q);
}

namespace {
// Counts each PaintHandler call in the program, for WindowPaintCount.
long gPaintCount = 0;
// When set, called with each window about to paint.
TPaintObserver gPaintObserver;

// A window control starts from itself and any other control from its parent. The climb ends at the
// control that has no parent, or gives null.
TWinControl* TopLevelWindow(const TControl* control) {
    TWinControl* window = control ? control->Parent() : nullptr;
    if (auto* w = dynamic_cast<const TWinControl*>(control))
        window = const_cast<TWinControl*>(w);
    while (window && window->Parent())
        window = window->Parent();
    return window;
}
} // namespace

long WindowPaintCount() {
    return gPaintCount;
}

// Installs the new observer and returns the one it replaces, so the caller can put that one back.
TPaintObserver SetPaintObserver(TPaintObserver observer) {
    std::swap(observer, gPaintObserver);
    return observer;
}

// True when the top-level window's widget exists and has its updates turned off, which is how
// TRedrawLock locks it.
bool RedrawLocked(const TControl* control) {
    TWinControl* window = TopLevelWindow(control);
    QWidget* w = window ? window->WidgetIfAllocated() : nullptr;
    return w && !w->updatesEnabled();
}

// Only the lock that turned updates off keeps the handle and later turns them back on. Nested
// locks, and locks on windows without a widget, do nothing.
TRedrawLock::TRedrawLock(TControl* control) {
    // The widget's updates are turned off for it and its children; an outer lock (or
    // anyone else) that turned them off already ends the suspension.
    TWinControl* window = TopLevelWindow(control);
    QWidget* w = window ? window->WidgetIfAllocated() : nullptr;
    if (!w || !w->updatesEnabled())
        return;
    w->setUpdatesEnabled(false);
    FWindow = window->Handle();
}

// Finds the window again by the stored handle. When no handle was stored, or the window has gone
// meanwhile, there is nothing to turn back on.
TRedrawLock::~TRedrawLock() {
    TWinControl* window = FWindow ? FindControl(FWindow) : nullptr;
    if (QWidget* w = window ? window->WidgetIfAllocated() : nullptr)
        w->setUpdatesEnabled(true); // marks the whole window for one repaint
}

// Repaints at once rather than queuing a paint; a hidden window, or one without a widget, is
// skipped.
void TWinControl::Update() {
    if (!FWidget || !FWidget->isVisible())
        return;
    if (FOwnPainted)
        FWidget->repaint(OwnPaintArea(FWidget));
    else
        FWidget->repaint();
}

// During a paint, the canvas stays as PaintHandler set it. Outside a paint, it draws on the
// surface with its origin moved past the non-client border, so client coordinates land in place.
// It is noted as a drawer, so the result shows after the current event.
TCanvas* TWinControl::WindowCanvas() {
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    if (FPaintDepth == 0 && FWidget) {
        // Drawing outside a paint goes to the surface and shows when the current event
        // has been handled.
        EnsureSurface();
        if (FCanvas->Device() != &FSurface->Image) {
            FCanvas->SetDevice(&FSurface->Image);
            TRect nc = NonClientBorder();
            FCanvas->SetViewportOrg(nc.Left, nc.Top);
        }
        NoteOutsideDrawing(FCanvas.get(), this);
    }
    return FCanvas.get();
}

// Every other drawer's painter is ended, keeping one painter on the image. The show is queued once
// per batch. The timer is tied to the widget, so it is dropped if the widget is deleted first.
void TWinControl::NoteOutsideDrawing(TCanvas* canvas, const TControl* control) {
    bool known = false;
    for (const TSurface::TDrawer& d : FSurface->Drawers) {
        if (d.Canvas == canvas)
            known = true;
        else
            d.Canvas->ReleasePainter();
    }
    if (!known)
        FSurface->Drawers.push_back({canvas, control});
    if (FSurface->ShowPending || !FWidget)
        return;
    // Shown once the current event has been handled; by the window's handle, so that a
    // window gone by then is left alone.
    FSurface->ShowPending = true;
    const HWND window = FHandle;
    QTimer::singleShot(0, FWidget, [window] {
        if (TWinControl* c = FindControl(window))
            c->ShowOutsideDrawing();
    });
}

// The painters end before the widget repaints from the picture. The outside drawing is not marked
// invalid, so the paint shows it rather than painting over it.
void TWinControl::ShowOutsideDrawing() {
    FSurface->ShowPending = false;
    EndOutsideDrawing(false);
    if (FWidget)
        FWidget->update();
}

// The list is swapped out first, so the loop works on its own copy and Drawers is left empty. With
// detach, other controls' canvases lose the picture as their device, since it is about to be
// freed; the window's own canvas only has its painter ended.
void TWinControl::EndOutsideDrawing(bool detach) {
    std::vector<TSurface::TDrawer> drawers;
    drawers.swap(FSurface->Drawers);
    for (const TSurface::TDrawer& d : drawers) {
        if (detach && d.Control != this)
            d.Canvas->SetDevice(nullptr);
        else
            d.Canvas->ReleasePainter();
    }
}

// Drops the control's entries and unbinds their canvases from the picture.
void TWinControl::ForgetOutsideDrawing(const TControl* control) {
    // Compared by address: a control leaving from its own destructor is asked only while its
    // canvas still lives.
    std::erase_if(FSurface->Drawers, [control](const TSurface::TDrawer& d) {
        if (d.Control != control)
            return false;
        d.Canvas->SetDevice(nullptr);
        return true;
    });
}

// The picture is at least 1 by 1 and is remade only when the widget's size changes, after the
// painters on the old one have ended. The new picture is all invalid and is filled with the
// control's colour only where no opaque child window covers it. A canvas of this window that was
// already on the picture is set on it again, to pick up the new size.
void TWinControl::EnsureSurface() {
    if (!FWidget)
        return;
    QSize size = FWidget->size().expandedTo(QSize(1, 1));
    if (FSurface->Image.size() == size)
        return;
    EndOutsideDrawing(false);
    if (FCanvas)
        FCanvas->ReleasePainter();
    FSurface->Image = QImage(size, QImage::Format_RGB32);
    FSurface->Invalid = QRegion(FSurface->Image.rect());
    // Fresh memory is touched only where it shows: the parts under opaque child windows
    // are painted when they are uncovered (they stay invalid until then).
    const QRegion shown = QRegion(FSurface->Image.rect()) - CoveredByOpaqueChildren(FWidget);
    if (shown == QRegion(FSurface->Image.rect())) {
        FSurface->Image.fill(ColorToQColor(Color()));
    } else {
        QPainter p(&FSurface->Image);
        p.setClipRegion(shown);
        p.fillRect(FSurface->Image.rect(), ColorToQColor(Color()));
    }
    if (FCanvas && FCanvas->Device() == &FSurface->Image)
        FCanvas->SetDevice(&FSurface->Image); // the size changed
}

// Origin is read as the toolkit's paint event and cleared from the message. Stale parts are
// painted into the picture first, then the picture is copied to the widget within the event's
// region.
void TWinControl::PaintEvent(TMessage& message) {
    auto* pe = static_cast<QPaintEvent*>(message.Origin);
    message.Origin = nullptr;
    // Drawing made outside a paint is complete: its painters end before the image is read.
    EndOutsideDrawing(false);
    EnsureSurface();
    // What opaque child windows cover is left out: it keeps its invalid mark until it
    // shows.
    QRegion area =
        (FSurface->Invalid & QRegion(FSurface->Image.rect())) - CoveredByOpaqueChildren(FWidget);
    if (!area.isEmpty()) {
        FSurface->Invalid -= area;
        PaintHandler(area);
    }
    QPainter p(FWidget);
    if (pe)
        p.setClipRegion(pe->region());
    p.drawImage(0, 0, FSurface->Image);
}

// The paint depth stays raised for the whole paint, so canvases asked for meanwhile draw as part
// of it. A transparent child starts from its parent's picture; the parent first repaints stale
// parts there, unless it is already painting. The non-client border is painted within the area;
// then the origin moves into the client and the clip narrows to it. The background is erased
// unless csOpaque is set. The painter ends before the graphic children paint on the same picture.
void TWinControl::PaintHandler(const QRegion& area) {
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    TCanvas* c = FCanvas.get();
    EndOutsideDrawing(false);
    ++gPaintCount;
    if (gPaintObserver)
        gPaintObserver(this);
    ++FPaintDepth;
    struct TDepthGuard {
        int& Depth;
        ~TDepthGuard() { --Depth; }
    } guard{FPaintDepth};
    c->SetDevice(&FSurface->Image);
    if (Parent() && Parent()->FWidget && !Parent()->FSurface->Image.isNull() &&
        (FWidget->property("orvExStyle").toUInt() & WS_EX_TRANSPARENT)) {
        // A transparent window starts from the parent's picture under it, brought up to
        // date first where the parent has not painted it yet.
        TWinControl* parent = Parent();
        QRegion stale = parent->FSurface->Invalid & QRect(FWidget->pos(), FSurface->Image.size());
        if (!stale.isEmpty() && parent->FPaintDepth == 0) {
            parent->FSurface->Invalid -= stale;
            parent->PaintHandler(stale);
        }
        QPainter p(&FSurface->Image);
        p.setClipRegion(area);
        // Source mode copies the parent's pixels as they are, instead of blending them over what
        // the picture held.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), Parent()->FSurface->Image,
                    QRect(FWidget->pos(), FSurface->Image.size()));
    }
    TRegion clip(area);
    c->SelectClipRgn(&clip);
    TRect nc = NonClientBorder();
    if (nc != TRect())
        PaintNonClient(c);
    c->SetViewportOrg(nc.Left, nc.Top);
    TRect client = ClientRect();
    c->IntersectClipRect(0, 0, client.Width(), client.Height());
    if (!HasStyle(csOpaque)) {
        TMessage m{WM_ERASEBKGND, WPARAM(c), 0, 0, nullptr};
        SendToWindowProc(m);
    }
    PaintWindowContent(c);
    c->ReleasePainter();
    PaintGraphicChildren(area);
    c->SetDevice(&FSurface->Image);
    c->SetViewportOrg(nc.Left, nc.Top);
}

// Children paint in list order, so later ones cover earlier ones; those outside the area are
// skipped. The loop goes over a copy of the list.
void TWinControl::PaintGraphicChildren(const QRegion& area) {
    TRect nc = NonClientBorder();
    for (TControl* child : std::vector<TControl*>(FControls)) {
        auto* g = dynamic_cast<TGraphicControl*>(child);
        if (!g || !g->Visible())
            continue;
        QRect r(g->Left() + nc.Left, g->Top() + nc.Top, g->Width(), g->Height());
        if (!area.intersects(r))
            continue;
        g->PaintOn(FCanvas.get(), area, TPoint(r.x(), r.y()));
    }
}

// Mouse messages go first to a graphic child under the point or holding the capture; a message the
// child takes is not handled by the window.
void TWinControl::HandleMessage(TMessage& message) {
    if (IsMouseMessage(message.Msg) && ForwardMouseToGraphicChild(message))
        return;
    switch (message.Msg) {
    case WM_MOUSEWHEEL:
        if (DoMouseWheel(message)) {
            message.Result = 1;
            return;
        }
        TControl::HandleMessage(message);
        return;
    case WM_PAINT:
        // Only a WM_PAINT that carries the toolkit's paint event, on an own-painted window, paints
        // through the surface; any other goes to the default handler.
        if (FOwnPainted && message.Origin) {
            PaintEvent(message);
            return;
        }
        DefaultHandler(message);
        return;
    case WM_ERASEBKGND: {
        auto* c = reinterpret_cast<TCanvas*>(message.WParam);
        // The brush is saved and put back, so the erase leaves the canvas as the paint will find
        // it. Result 1 tells the sender the background is erased.
        if (c) {
            TBrush saved;
            saved.AssignFrom(c->Brush());
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(Color());
            c->FillRect(ClientRect());
            c->SetBrush(&saved);
        }
        message.Result = 1;
        return;
    }
    case WM_SIZE: {
        // Anchored children follow the change of the client area, aligned ones are
        // arranged again, then the control hears of its new size.
        TRect client = ClientRect();
        // The change is measured against the client size of the last arrangement. The first size
        // is only recorded, so anchored children keep their positions then. Going from 400 by 300
        // to 500 by 300 moves them by dw 100, dh 0.
        int dw = client.Width() - FArrangedSize.cx;
        int dh = client.Height() - FArrangedSize.cy;
        bool hadSize = FArrangedSize.cx > 0 || FArrangedSize.cy > 0;
        FArrangedSize = TSize(client.Width(), client.Height());
        if (hadSize && (dw != 0 || dh != 0)) {
            DisableAlign();
            try {
                for (TControl* c : std::vector<TControl*>(FControls))
                    if (c->Align() == alNone)
                        c->ApplyAnchors(dw, dh);
            } catch (...) {
                EnableAlign();
                throw;
            }
            // The count is lowered directly rather than through EnableAlign, since Realign runs
            // next anyway.
            FAlignLevel--;
        }
        Realign();
        HandleResize();
        return;
    }
    case WM_NCHITTEST: {
        TPoint p =
            ScreenToClient(TPoint(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)));
        // Any point outside the client rectangle counts as border.
        message.Result = PtInRect(ClientRect(), p) ? HTCLIENT : HTBORDER;
        return;
    }
    case WM_SETCURSOR: {
        if (!FWidget)
            return;
        // The screen's cursor, when set, wins over the cursor of a child under the pointer, which
        // wins over the control's own.
        TCursor cur = Cursor();
        TPoint p;
        GetCursorPos(p);
        TPoint local = ScreenToClient(p);
        if (TControl* child = ControlAtPos(local, false); child && child->Cursor() != crDefault)
            cur = child->Cursor();
        if (Screen) {
            if (Screen->Cursor() != crDefault)
                cur = Screen->Cursor();
            if (cur == crDefault)
                FWidget->unsetCursor();
            else
                FWidget->setCursor(Screen->CursorShape(cur));
        }
        message.Result = 1;
        return;
    }
    case WM_SETFOCUS: {
        std::vector<TCustomForm*> forms = FormsOfChain(this);
        // The outermost form of the chain records this control as its focused control.
        if (!forms.empty())
            forms.back()->SetFocusedControl(this);
        DefaultHandler(message);
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        KeyMessage(message);
        return;
    case CN_KEYDOWN:
        message.Result = PreviewKey(message) ? 1 : 0;
        return;
    case CM_ENTER:
        HandleEnter();
        return;
    case CM_EXIT:
        HandleExit();
        return;
    // Offered to each child in turn until one sets a result.
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
        Broadcast(message);
        return;
    case CM_FONTCHANGED:
        // A widget painted by the control draws with the canvas font, so only other widgets take
        // the font. Children that follow the parent's font are then told.
        if (FWidget && !FOwnPainted)
            FWidget->setFont(Font()->ToQFont());
        for (TControl* c : std::vector<TControl*>(FControls))
            c->ParentFontChanged();
        Invalidate();
        return;
    case CM_COLORCHANGED:
        for (TControl* c : std::vector<TControl*>(FControls))
            c->ParentColorChanged();
        Invalidate();
        return;
    case CM_CURSORCHANGED:
        if (FWidget && Screen) {
            if (Cursor() == crDefault)
                FWidget->unsetCursor();
            else
                FWidget->setCursor(Screen->CursorShape(Cursor()));
        }
        return;
    case CM_TEXTCHANGED:
        if (FWidget && FWidget->isWindow())
            FWidget->setWindowTitle(QString::fromStdString(Text()));
        Invalidate();
        return;
    case WM_COMMAND:
        // A child's notification (its handle in LParam) goes back to it as CN_COMMAND.
        if (TWinControl* child = FindControl(HWND(message.LParam)); child && child != this) {
            message.Result = child->Perform(CN_COMMAND, message.WParam, message.LParam);
            return;
        }
        DefaultHandler(message);
        return;
    case WM_DRAWITEM: {
        // Owner drawing is the child's business: reflect the request to it.
        auto* dis = reinterpret_cast<TDrawItemStruct*>(message.LParam);
        if (dis)
            if (TWinControl* child = FindControl(dis->HwndItem); child && child != this) {
                message.Result = child->Perform(CN_DRAWITEM, message.WParam, message.LParam);
                return;
            }
        DefaultHandler(message);
        return;
    }
    case WM_GETMINMAXINFO:
    case WM_CLOSE:
    case WM_ACTIVATE:
    case WM_DESTROY:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
    case WM_CAPTURECHANGED:
        DefaultHandler(message);
        return;
    default:
        TControl::HandleMessage(message);
        return;
    }
}

// While another control holds the capture, the message goes to it only if it is a graphic child of
// this one; while this control holds it, nothing is forwarded. With no capture, the enabled
// control under the point gets the message, if there is one. Coordinates become relative to the
// target: (30, 40) on a child at Left 10, Top 15 becomes (20, 25). The copy carries no toolkit
// event.
bool TWinControl::ForwardMouseToGraphicChild(TMessage& message) {
    TPoint pt = MessagePoint(message);
    TControl* target = nullptr;
    TControl* cap = GetCaptureControl();
    if (cap && cap != this) {
        if (cap->Parent() == this && !dynamic_cast<TWinControl*>(cap))
            target = cap;
        else
            return false;
    } else if (!cap) {
        target = ControlAtPos(pt, false);
    }
    if (!target)
        return false;
    TMessage m = message;
    m.Origin = nullptr;
    m.LParam = MAKELPARAM(pt.X - target->Left(), pt.Y - target->Top());
    target->SendToWindowProc(m);
    message.Result = m.Result;
    // A press on a graphic control still gives the window its default processing.
    message.Origin = nullptr;
    return true;
}

// When the form has KeyPreview set, the form sees each key or character first. A handler that sets
// the key or character to 0 stops it there. A handler may also change it, and the default handler
// receives the changed value.
void TWinControl::KeyMessage(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    bool preview = form && form != static_cast<TControl*>(this) && form->KeyPreview();
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        uint16_t key = uint16_t(message.WParam);
        TShiftState shift = KeyboardShiftState();
        if (preview) {
            form->HandleKeyDown(key, shift);
            if (key == 0)
                return;
        }
        HandleKeyDown(key, shift);
        if (key == 0)
            return;
        // What the window system does with F10 that no one took, on its press (the order
        // the keys are let go in changes nothing): with Shift it asks for the context menu
        // of the control with the focus (at no point: the control places it); alone it
        // takes the keyboard to the menu bar.
        if (key == VK_F10 && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
            if (shift.Contains(ssShift)) {
                Perform(WM_CONTEXTMENU, WPARAM(Handle()), LPARAM(-1));
                return;
            }
            TWinControl* top = this;
            while (top->Parent())
                top = top->Parent();
            if (auto* window = dynamic_cast<TCustomForm*>(top); window && window->EnterMenuBar())
                return;
        }
        message.WParam = key;
        DefaultHandler(message);
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        uint16_t key = uint16_t(message.WParam);
        TShiftState shift = KeyboardShiftState();
        if (preview) {
            form->HandleKeyUp(key, shift);
            if (key == 0)
                return;
        }
        HandleKeyUp(key, shift);
        if (key == 0)
            return;
        // The menu key that no one took asks, on its release, for the context menu of the
        // control with the focus.
        if (key == VK_APPS && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
            Perform(WM_CONTEXTMENU, WPARAM(Handle()), LPARAM(-1));
            return;
        }
        message.WParam = key;
        DefaultHandler(message);
        return;
    }
    case WM_SYSCHAR:
        // The character of an Alt key is no typing: it reaches neither OnKeyPress nor
        // the window's text.
        DefaultHandler(message);
        return;
    default: {
        char32_t ch = char32_t(message.WParam);
        if (preview) {
            form->HandleKeyPress(ch);
            if (ch == 0)
                return;
        }
        HandleKeyPress(ch);
        if (ch == 0)
            return;
        message.WParam = ch;
        DefaultHandler(message);
        return;
    }
    }
}

// True means the key was taken, by form shortcuts before application ones. Tab, the arrows,
// Return, Escape and Cancel then go to the form as dialog keys, unless the control claims them
// through CM_WANTSPECIALKEY or the matching WM_GETDLGCODE bits. Tab in a control that does not
// want tabs thus goes to the form.
bool TWinControl::PreviewKey(TMessage& message) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->IsShortCut(message))
        return true;
    if (Application && Application->IsShortCut(message))
        return true;
    int key = int(message.WParam);
    LRESULT mask = 0;
    switch (key) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, WPARAM(key)) == 0 &&
        (Perform(WM_GETDLGCODE) & mask) == 0 && form &&
        form->Perform(CM_DIALOGKEY, WPARAM(key), message.LParam) != 0)
        return true;
    return false;
}

// With a toolkit event, messages are handed back to the widget. A wheel event goes back with its
// accepted flag cleared, and the parent is asked if the widget did not accept it. A WM_CHAR made
// by the framework becomes a key press sent straight to the widget.
void TWinControl::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_MOUSEWHEEL) {
        // A wheel turn the window leaves alone goes to its parent, up to a window that
        // scrolls: a scroll box scrolls under any of its children.
        bool taken = false;
        if (auto* e = static_cast<QEvent*>(message.Origin)) {
            e->setAccepted(false);
            TWindowBridge::HandBack(this, message);
            taken = e->isAccepted();
        }
        if (!taken && Parent())
            message.Result = Parent()->Perform(WM_MOUSEWHEEL, message.WParam, message.LParam);
        return;
    }
    if (!FWidget)
        return;
    if (message.Origin) {
        if ((message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) && !FOwnPainted) {
            // A key that types a character reaches the widget with its WM_CHAR, so that
            // a character handler can change or drop it first. With Alt it is a menu or
            // accelerator key only: one that none took types nothing.
            auto* ke = static_cast<QKeyEvent*>(message.Origin);
            QString t = ke->text();
            // Typing means the first character is at least a space and is not DEL, with Control
            // not held.
            const bool typing = !t.isEmpty() && t.at(0).unicode() >= 0x20 &&
                                t.at(0).unicode() != 0x7F &&
                                !(ke->modifiers() & Qt::ControlModifier);
            if (typing) {
                message.Origin = nullptr;
                return;
            }
        }
        TWindowBridge::HandBack(this, message);
        return;
    }
    // Only printable characters become key presses, and only for widgets that paint themselves.
    if ((message.Msg == WM_CHAR) && !FOwnPainted && message.WParam >= 0x20 &&
        message.WParam != 0x7F) {
        char32_t ch = char32_t(message.WParam);
        // Bits 16 to 24 of LParam hold the scan code and its extended flag, which MapVirtualKey
        // turns into a virtual key. Only Shift is carried over as a modifier.
        int vk = int(MapVirtualKey(UINT((message.LParam >> 16) & 0x1FF), 1));
        Qt::KeyboardModifiers mods;
        if (GetKeyState(VK_SHIFT) < 0)
            mods |= Qt::ShiftModifier;
        QKeyEvent e(QEvent::KeyPress, WindowSystemDetail::QtKeyFromVirtualKey(vk), mods,
                    QString::fromUcs4(&ch, 1));
        // Calling event directly passes no event filter, so the bridge does not see this press.
        static_cast<QObject*>(FWidget)->event(&e);
    }
}

// key is passed by reference: a handler that sets it to 0 swallows the key, as KeyMessage checks.
void TWinControl::HandleKeyDown(uint16_t& key, TShiftState shift) {
    if (FOnKeyDown)
        FOnKeyDown(this, key, shift);
}

void TWinControl::HandleKeyUp(uint16_t& key, TShiftState shift) {
    if (FOnKeyUp)
        FOnKeyUp(this, key, shift);
}

// Like the key handlers: a handler that sets key to 0 swallows the character.
void TWinControl::HandleKeyPress(char32_t& key) {
    if (FOnKeyPress)
        FOnKeyPress(this, key);
}

void TWinControl::HandleEnter() {
    if (FOnEnter)
        FOnEnter(this);
}

void TWinControl::HandleExit() {
    if (FOnExit)
        FOnExit(this);
}

// ---------------------------------------------------------------------------
// TCustomControl, TGraphicControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// The canvas argument is not passed on; PaintControl is called on its own.
void TCustomControl::PaintWindowContent(TCanvas* canvas) {
    PaintControl();
}

// A graphic control has no window; it draws with its own canvas on its parent's picture.
TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), FCanvas(std::make_unique<TCanvas>()) {}

// Its canvas is dropped from the parent's drawers and unbound from the picture before the canvas
// is destroyed.
TGraphicControl::~TGraphicControl() {
    if (TWinControl* p = Parent())
        p->ForgetOutsideDrawing(this);
    if (FCanvas)
        FCanvas->SetDevice(nullptr);
}

// With no parent window, or during the parent's paint, the canvas is returned as it is; during a
// paint, PaintOn sets it up. Otherwise it is bound to the parent's picture, with its origin at the
// control's place and its clip the control's bounds. At Left 10, Top 5 with a border of 2, the
// origin is (12, 7). The parent's own painter ends first.
TCanvas* TGraphicControl::Canvas() {
    TWinControl* p = Parent();
    if (!p || !p->HandleAllocated() || p->FPaintDepth > 0)
        return FCanvas.get();
    // Outside a paint: the parent's surface, limited to this control.
    p->EnsureSurface();
    if (p->FCanvas)
        p->FCanvas->ReleasePainter();
    TRect nc = p->NonClientBorder();
    FCanvas->SetDevice(&p->FSurface->Image);
    FCanvas->SetViewportOrg(Left() + nc.Left, Top() + nc.Top);
    TRegion clip = TRegion::FromRect(Bounds(Left() + nc.Left, Top() + nc.Top, Width(), Height()));
    FCanvas->SelectClipRgn(&clip);
    p->NoteOutsideDrawing(FCanvas.get(), this);
    return FCanvas.get();
}

// The parent canvas's painter ends first, keeping one painter on the picture. The clip is the part
// of the area inside the control's bounds. The canvas is unbound again afterwards, even when the
// paint throws.
void TGraphicControl::PaintOn(TCanvas* parentCanvas, const QRegion& area, const TPoint& origin) {
    TWinControl* p = Parent();
    parentCanvas->ReleasePainter();
    FCanvas->SetDevice(&p->FSurface->Image);
    QRegion clip = area & QRegion(origin.X, origin.Y, Width(), Height());
    TRegion rgn(clip);
    FCanvas->SelectClipRgn(&rgn);
    FCanvas->SetViewportOrg(origin.X, origin.Y);
    try {
        Perform(WM_PAINT, WPARAM(FCanvas.get()), 0);
    } catch (...) {
        FCanvas->SetDevice(nullptr);
        throw;
    }
    FCanvas->SetDevice(nullptr);
}
