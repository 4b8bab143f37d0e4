/*
 * Joins the control tree to Qt. Each windowed control's widget gets a TWindowBridge event filter.
 * The filter turns Qt events into platform-style messages (paint, mouse, keys, focus, close, size)
 * and sends them through the control's window procedure, and TControl turns those messages into
 * its events, clicks, capture and repaints. Graphic controls have no widget, so file-wide globals
 * record which of them holds the capture and which is under the mouse, and ForgetControl must
 * clear these when a control dies. Key codes are mapped both ways between Qt and virtual keys, and
 * overlay scroll bars carry properties that keep them above later child widgets.
 */
#include "framework/gui/Controls.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Actions.h"
#include "framework/gui/Forms.h"
#include "framework/gui/RedrawLock.h"
#include "framework/gui/WindowBridge.h"

#include <QApplication>
#include <QChildEvent>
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
#include <cassert>
#include <unordered_map>

using WindowSystemDetail::IsMouseMessage;
using WindowSystemDetail::MessagePoint;
using WindowSystemDetail::WidgetControls;

namespace {

// Set only by SetCaptureControl, and only for a control without its own window; its parent's
// window then holds the platform capture on its behalf.
TControl* gCaptureControl = nullptr; // a graphic control holding the capture
// Raised and lowered around each event in TWindowBridge::eventFilter, so it counts nested
// deliveries; InsideEvent reports whether it is above zero.
int gEventDepth = 0;                 // Qt events being handed to controls now
// Changed only through SetMouseControl, so each change sends exactly one leave and one enter.
TControl* gMouseControl = nullptr;   // the control under the mouse (enter/leave)

// Moves the hover mark, sending CM_MOUSELEAVE to the old control before CM_MOUSEENTER to the new
// one; passing null only sends the leave.
void SetMouseControl(TControl* control) {
    if (control == gMouseControl)
        return;
    // The global is updated before the leave is sent, so a leave handler that reads or sets the
    // mouse control sees the new value.
    TControl* old = gMouseControl;
    gMouseControl = control;
    if (old)
        old->Perform(CM_MOUSELEAVE);
    // A leave handler may have moved the mark elsewhere; in that case the enter is not sent, so no
    // control receives an enter after losing the mark.
    if (control && gMouseControl == control)
        control->Perform(CM_MOUSEENTER);
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

TShiftState ShiftStateFromMouseFlags(WPARAM flags) {
    // Builds the shift state from the MK_ bits a mouse message carries; Alt has no such bit, so it
    // is read from the live keyboard state instead.
    TShiftState s;
    if (flags & MK_SHIFT)
        s.Include(ssShift);
    if (flags & MK_CONTROL)
        s.Include(ssCtrl);
    if (flags & MK_LBUTTON)
        s.Include(ssLeft);
    if (flags & MK_RBUTTON)
        s.Include(ssRight);
    if (flags & MK_MBUTTON)
        s.Include(ssMiddle);
    // GetKeyState returns a negative value while the key is held down.
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    return s;
}

// Reads the live modifier state, independent of any message; mouse buttons are never included.
TShiftState KeyboardShiftState() {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        s.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    return s;
}

// Climbs to the topmost ancestor and returns it only if that root is a form; a form that is only
// an intermediate parent is not returned.
TCustomForm* GetParentForm(const TControl* control) {
    const TControl* c = control;
    while (c && c->Parent())
        c = c->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// The Qt focus widget may be an inner widget with no control, so its widget parents are walked
// until one is registered in WidgetControls; the result is null when none is.
TWinControl* FindFocusedControl() {
    QWidget* w = QApplication::focusWidget();
    while (w) {
        if (TWinControl* c = TWindowBridge::ControlOfWidget(w))
            return c;
        w = w->parentWidget();
    }
    return nullptr;
}

// A graphic control holding the capture comes first; otherwise the window holding the platform
// capture is looked up as a control.
TControl* GetCaptureControl() {
    if (gCaptureControl)
        return gCaptureControl;
    return FindControl(GetCapture());
}

// The graphic holder is cleared first, so a capture of any kind replaces an earlier graphic one.
void SetCaptureControl(TControl* control) {
    gCaptureControl = nullptr;
    if (!control) {
        ReleaseCapture();
        return;
    }
    // A windowed control captures through its own handle and never becomes the graphic holder.
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        SetCapture(w->Handle());
        return;
    }
    // A graphic control borrows its parent's window for the platform capture; if the parent has no
    // handle yet, nothing captures and the holder stays null.
    if (control->Parent() && control->Parent()->HandleAllocated()) {
        SetCapture(control->Parent()->Handle());
        gCaptureControl = control;
    }
}

namespace {
// Marks the scroll bars a control lays over its own widget.
constexpr const char* kOverlayBar = "orvOverlayBar";
// Marks a widget that has such bars.
constexpr const char* kHasOverlayBars = "orvHasOverlayBars";
} // namespace

namespace WindowSystemDetail {
// A function-local static, so the map exists on first use whatever the order of static
// initialisation; TWindowBridge's constructor adds each widget's entry.
std::unordered_map<const QWidget*, TWinControl*>& WidgetControls() {
    static std::unordered_map<const QWidget*, TWinControl*> map;
    return map;
}

// True while any Qt event is being handed to a control through a bridge.
bool InsideEvent() {
    return gEventDepth > 0;
}

// A range check, so it relies on the client mouse messages being numbered in order, from
// WM_MOUSEMOVE up to the middle button's double click.
bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
}

// GET_X_LPARAM and GET_Y_LPARAM read signed 16-bit halves, so points left of or above the origin
// come back negative.
TPoint MessagePoint(const TMessage& m) {
    return TPoint(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
}

// The union of the parts that visible children paint fully themselves, in the parent's
// coordinates. A masked child counts only its mask, moved by the child's position; an unmasked
// child counts its whole geometry.
QRegion CoveredByOpaqueChildren(const QWidget* w) {
    QRegion covered;
    for (QObject* child : w->children())
        if (auto* c = qobject_cast<QWidget*>(child);
            c && c->isVisible() && c->testAttribute(Qt::WA_OpaquePaintEvent))
            covered +=
                c->mask().isEmpty() ? QRegion(c->geometry()) : c->mask().translated(c->pos());
    return covered;
}

// The widget's rectangle less every visible overlay bar, so a control's own drawing stays out from
// under its bars.
QRegion OwnPaintArea(const QWidget* w) {
    QRegion area(w->rect());
    for (QObject* child : w->children())
        if (auto* bar = qobject_cast<QWidget*>(child);
            bar && bar->isVisible() && bar->property(kOverlayBar).toBool())
            area -= bar->geometry();
    return area;
}

// The bar takes no focus, so clicking it leaves focus with the control. Both marks are what the
// ChildAdded case in Translate checks before raising bars over new children.
QScrollBar* NewScrollBar(QWidget* parent, bool vertical) {
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setProperty(kOverlayBar, true);
    parent->setProperty(kHasOverlayBars, true);
    return bar;
}

// Null is ignored. Signals are cut before the deferred delete, so no slot runs on a bar that is
// going away, and the caller's pointer is nulled so it cannot be released twice.
void ReleaseScrollBar(QScrollBar*& bar) {
    if (!bar)
        return;
    bar->disconnect();
    bar->hide();
    bar->deleteLater();
    bar = nullptr;
}

// The reverse of ShiftStateFromMouseFlags: Qt buttons and Shift or Ctrl become MK_ bits; Alt is
// left out, since readers take it from the keyboard state.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Removes a dying control from every global that may point at it: the drag state, the graphic
// capture holder (also releasing the borrowed platform capture) and the hover mark. Leaving any of
// them set would keep a dangling pointer.
void ForgetControl(const void* control) {
    ForgetDragControl(control);
    if (gCaptureControl == control) {
        gCaptureControl = nullptr;
        ReleaseCapture();
    }
    if (gMouseControl == control)
        gMouseControl = nullptr;
}

// Qt's codes for A to Z and 0 to 9 equal their uppercase ASCII values, which are also the
// virtual-key codes, so they pass through unchanged. Function keys keep their offset: Key_F5 is
// Key_F1 + 4 and becomes VK_F1 + 4.
int VirtualKeyFromQt(int key, const QString& text) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    // Back-tab is Tab pressed with Shift; the direction lives in the modifiers, not in the key
    // code.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Return:
    // The keypad Enter and the main Return key give one code.
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Help:
        return VK_HELP;
    default:
        break;
    }
    // A character of another script: the key of Unicode input.
    return text.isEmpty() ? 0 : 0xE7;
}

// Maps only F1 to F12 and folds the left and right variants of Shift, Ctrl and Alt into one Qt
// key. Any code without a case here, VK_HELP among them, gives Key_unknown.
int QtKeyFromVirtualKey(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_PAUSE:
        return Qt::Key_Pause;
    case VK_SNAPSHOT:
        return Qt::Key_Print;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return Qt::Key_Shift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return Qt::Key_Control;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return Qt::Key_Alt;
    case VK_CAPITAL:
        return Qt::Key_CapsLock;
    case VK_NUMLOCK:
        return Qt::Key_NumLock;
    case VK_SCROLL:
        return Qt::Key_ScrollLock;
    case VK_APPS:
        return Qt::Key_Menu;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_OEM_PLUS:
        return Qt::Key_Plus;
    case VK_OEM_MINUS:
        return Qt::Key_Minus;
    case VK_OEM_COMMA:
        return Qt::Key_Comma;
    case VK_OEM_PERIOD:
        return Qt::Key_Period;
    case VK_MULTIPLY:
        return Qt::Key_Asterisk;
    default:
        return Qt::Key_unknown;
    }
}
} // namespace WindowSystemDetail

// ---------------------------------------------------------------------------
// TWindowWidget

TWindowWidget::TWindowWidget(QWidget* parent) : QWidget(parent) {
    // The control paints every pixel itself, so Qt does not clear the background first. Mouse
    // events the widget receives do not travel on to parent widgets, and tracking delivers moves
    // with no button held, which hover tracking needs.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void TWindowWidget::mousePressEvent(QMouseEvent* e) {
    // Accepting keeps Qt from passing an unused press to parent widgets; the bridge's filter has
    // already dispatched it.
    e->accept();
}
void TWindowWidget::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}
void TWindowWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
}
void TWindowWidget::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}
void TWindowWidget::wheelEvent(QWheelEvent* e) {
    // Unlike a click, a wheel turn the window does not use goes on to its parent.
    e->ignore();
}
void TWindowWidget::keyPressEvent(QKeyEvent* e) {
    e->accept();
}
void TWindowWidget::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
}
void TWindowWidget::closeEvent(QCloseEvent* e) {
    // The widget never closes itself: the bridge turns a close request into WM_CLOSE, and the
    // control decides what happens.
    e->ignore();
}

// ---------------------------------------------------------------------------
// TWindowBridge

TWindowBridge::TWindowBridge(TWinControl* control, QWidget* widget)
    : FControl(control), FWidget(widget) {
    // Registering the widget lets ControlOfWidget and FindFocusedControl find the control. The
    // filter makes every event for the widget go through eventFilter first.
    WidgetControls()[widget] = control;
    widget->installEventFilter(this);
}

// Null for a widget no bridge has registered.
TWinControl* TWindowBridge::ControlOfWidget(const QWidget* widget) {
    auto it = WidgetControls().find(widget);
    return it == WidgetControls().end() ? nullptr : it->second;
}

// Hands the Qt event a message carries back to the widget's own processing. Origin is cleared
// first, so a second call for the same message returns false instead of delivering the event
// twice. Messages built by Perform carry no origin and return false here.
bool TWindowBridge::HandBack(TWinControl* control, TMessage& message) {
    if (!message.Origin)
        return false;
    auto* e = static_cast<QEvent*>(message.Origin);
    message.Origin = nullptr;
    QWidget* w = control->WidgetIfAllocated();
    if (!w)
        return false;
    // QObject::event is public: the widget's own processing, without our filter.
    return static_cast<QObject*>(w)->event(e);
}

// Events for other objects, or arriving after the control is gone, pass through untouched.
// Returning true keeps Qt from delivering the event to the widget itself.
bool TWindowBridge::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FWidget || !FControl)
        return false;
    ++gEventDepth;
    bool handled = true;
    // No exception leaves through Qt's event loop: it is reported, handled stays true so the event
    // counts as consumed, and the depth is still lowered.
    try {
        handled = Translate(event);
    } catch (...) {
        WindowSystemDetail::HandleEventException();
    }
    --gEventDepth;
    return handled;
}

bool TWindowBridge::Translate(QEvent* event) {
    TWinControl* c = FControl;
    switch (event->type()) {
    case QEvent::Paint: {
        // WParam 0 marks a paint coming from the widget. TControl::HandleMessage paints a graphic
        // control directly only when WParam is nonzero.
        TMessage m{WM_PAINT, 0, 0, 0, event};
        c->SendToWindowProc(m);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return MouseEvent(event);
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        QPoint g = we->globalPosition().toPoint();
        const WPARAM flags = WindowSystemDetail::MouseKeyFlags(we->buttons(), we->modifiers());
        // The low word holds the MK_ flags and the high word the signed delta; LParam holds the
        // screen point. For example Shift with a notch up gives MAKEWPARAM(MK_SHIFT, 120), and a
        // notch down stores 0xFF88, which DoMouseWheel reads back as -120.
        TMessage m{WM_MOUSEWHEEL, MAKEWPARAM(int(flags), we->angleDelta().y()),
                   MAKELPARAM(g.x(), g.y()), 0, event};
        c->SendToWindowProc(m);
        // The window's procedure has passed it on to the parents that wanted it: the
        // toolkit must not hand it to the parent widgets a second time.
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return KeyEvent(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        TMessage m{WM_SETFOCUS, 0, 0, 0, event};
        c->SendToWindowProc(m);
        return true;
    }
    case QEvent::FocusOut: {
        TMessage m{WM_KILLFOCUS, 0, 0, 0, event};
        c->SendToWindowProc(m);
        return true;
    }
    case QEvent::Leave:
        // Leaving the widget ends the hover of this control or of a graphic child of it. False
        // lets the widget see the event too.
        if (gMouseControl && (gMouseControl == c || gMouseControl->Parent() == c))
            SetMouseControl(nullptr);
        return false;
    case QEvent::Close: {
        // Ignored, so Qt does not hide the window; WM_CLOSE's handling decides.
        event->ignore();
        c->Perform(WM_CLOSE);
        return true;
    }
    case QEvent::Resize:
    case QEvent::Move:
        // Only a top-level window moved by the window system counts. Skipping non-spontaneous
        // events stops the control's own geometry updates from coming back here as new bounds.
        if (!c->Parent() && event->spontaneous()) {
            // The window manager moved or sized the window.
            TRect f = c->WindowFrame();
            QRect g = FWidget->geometry();
            // The widget's geometry plus the frame margins gives the outer bounds. For example
            // geometry (100, 50, 800x600) with frame margins 4, 30, 4, 4 gives SetBounds(96, 20,
            // 808, 634).
            c->SetBounds(g.x() - f.Left, g.y() - f.Top, g.width() + f.Left + f.Right,
                         g.height() + f.Top + f.Bottom);
        }
        return false;
    case QEvent::WindowStateChange:
        if (!c->Parent() && event->spontaneous()) {
            // The window manager's buttons act as the system menu's commands.
            Qt::WindowStates st = FWidget->windowState();
            // Minimized is tested before maximized, so a window that is both reports SC_MINIMIZE.
            WPARAM cmd = (st & Qt::WindowMinimized)   ? SC_MINIMIZE
                         : (st & Qt::WindowMaximized) ? SC_MAXIMIZE
                                                      : SC_RESTORE;
            c->Perform(WM_SYSCOMMAND, cmd);
        }
        return false;
    case QEvent::WindowActivate:
        if (!c->Parent())
            c->Perform(WM_ACTIVATE, WA_ACTIVE);
        return false;
    case QEvent::WindowDeactivate:
        if (!c->Parent())
            c->Perform(WM_ACTIVATE, WA_INACTIVE);
        return false;
    case QEvent::ChildAdded: {
        // A child window stays under the scroll bars the control lays over its window, as
        // a window's children stay inside its client area, clear of its bars: a click on
        // a bar reaches the bar.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (!FWidget->property(kHasOverlayBars).toBool() || !child->isWidgetType() ||
            child->property(kOverlayBar).toBool())
            return false;
        // A copy of the children list is walked, because raise() reorders the live list during the
        // loop.
        for (QObject* sibling : QObjectList(FWidget->children()))
            if (auto* bar = qobject_cast<QScrollBar*>(sibling);
                bar && bar != child && bar->property(kOverlayBar).toBool())
                bar->raise();
        return false;
    }
    default:
        return false;
    }
}

bool TWindowBridge::MouseEvent(QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    // Consumed rather than passed on, so a disabled window's parents do not get the click either.
    if (!FWidget->isEnabled()) {
        // A disabled window gets no mouse input.
        event->accept();
        return true;
    }
    QPoint global = me->globalPosition().toPoint();
    WindowSystemDetail::SetLastCursorPos(global.x(), global.y());
    // A true result means the drag used the event; the control does not see it.
    if (WindowSystemDetail::DragMouseEvent(event)) // a drag sees the mouse first
        return true;
    TWinControl* target = FControl;
    QPoint local = me->position().toPoint();
    HWND cap = GetCapture();
    // While another window holds the platform capture, the event goes to that window, with the
    // point re-mapped from screen coordinates into its widget.
    if (cap != 0 && cap != FControl->Handle()) {
        if (TWinControl* capControl = FindControl(cap); capControl && capControl->Widget()) {
            target = capControl;
            local = capControl->Widget()->mapFromGlobal(global);
        }
    }
    // Widget-local coordinates include the non-client border; removing it gives client
    // coordinates.
    TRect nc = target->NonClientBorder();
    TPoint pt(local.x() - nc.Left, local.y() - nc.Top);

    const WPARAM flags = WindowSystemDetail::MouseKeyFlags(me->buttons(), me->modifiers());

    // Down, up and double-click messages for the right and middle buttons lie at the same spacing
    // from the left button's. So right press becomes WM_LBUTTONDOWN + (WM_RBUTTONDOWN -
    // WM_LBUTTONDOWN) = WM_RBUTTONDOWN. A move reports no button, leaving base at 0.
    UINT base = 0; // offset from the left-button message
    switch (me->button()) {
    case Qt::RightButton:
        base = WM_RBUTTONDOWN - WM_LBUTTONDOWN;
        break;
    case Qt::MiddleButton:
        base = WM_MBUTTONDOWN - WM_LBUTTONDOWN;
        break;
    default:
        break;
    }
    UINT msg = WM_MOUSEMOVE;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        msg = WM_LBUTTONDOWN + base;
        break;
    case QEvent::MouseButtonDblClick:
        msg = WM_LBUTTONDBLCLK + base;
        break;
    case QEvent::MouseButtonRelease:
        msg = WM_LBUTTONUP + base;
        break;
    default:
        break;
    }

    // A redirected event belongs to another widget, so it is not offered to HandBack.
    void* origin = target == FControl ? event : nullptr;
    bool inClient = PtInRect(target->ClientRect(), pt);
    // A press, release or double click outside the client area with no capture is a non-client
    // action. Only a left press starts one, and every such event is swallowed.
    if (msg != WM_MOUSEMOVE && cap == 0 && !inClient) {
        // The frame or caption strip of a docked form.
        LRESULT hit = target->Perform(WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
        if (msg == WM_LBUTTONDOWN)
            target->Perform(WM_NCLBUTTONDOWN, WPARAM(hit), MAKELPARAM(global.x(), global.y()));
        event->accept();
        return true;
    }
    // Without a capture, the hover mark goes to the graphic child under the point, else to the
    // window itself. During a capture it stays on the target. The cursor is chosen again on every
    // move.
    if (msg == WM_MOUSEMOVE) {
        TControl* under = target;
        if (cap == 0)
            if (TControl* child = target->ControlAtPos(pt, false))
                under = child;
        SetMouseControl(under);
        target->Perform(WM_SETCURSOR, target->Handle(), MAKELPARAM(int(HTCLIENT), WM_MOUSEMOVE));
    }
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) && cap == 0 &&
        target->Parent()) {
        // A child window is asked first whether the press activates and reaches it.
        HWND top = target->Handle();
        // Each pass takes the next ancestor's handle, so after the loop top holds the outermost
        // window's handle.
        for (TWinControl* p = target->Parent(); p; p = p->Parent())
            top = p->Handle();
        LRESULT answer =
            target->Perform(WM_MOUSEACTIVATE, WPARAM(top), MAKELPARAM(int(HTCLIENT), int(msg)));
        // The two eating answers drop the press; any other answer lets it through.
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
            event->accept();
            return true;
        }
    }
    TMessage m{msg, flags, MAKELPARAM(pt.X, pt.Y), 0, origin};
    target->SendToWindowProc(m);
    event->accept();
    return true;
}

bool TWindowBridge::KeyEvent(QKeyEvent* ke) {
    // Zero means no mapping and no text; false leaves the key to Qt's default handling.
    int vk = WindowSystemDetail::VirtualKeyFromQt(ke->key(), ke->text());
    if (vk == 0)
        return false;
    bool down = ke->type() == QEvent::KeyPress;
    // A drag may use a key press, which then goes no further.
    if (down && WindowSystemDetail::DragKey(vk)) {
        ke->accept();
        return true;
    }
    // The modifier keys' state follows the event.
    Qt::KeyboardModifiers mods = ke->modifiers();
    // The global key table is brought into line with the event's modifiers before dispatch, so
    // GetKeyState in handlers agrees with it. Bit 0x80 is the down bit. The event's own key is
    // skipped, so its state is not set from the modifier mask.
    uint8_t state[256];
    GetKeyboardState(state);
    auto sync = [&](int generic, Qt::KeyboardModifier mod) {
        if (vk == generic)
            return;
        if (mods & mod)
            state[generic] |= 0x80;
        else
            state[generic] &= 0x7F;
    };
    sync(VK_SHIFT, Qt::ShiftModifier);
    sync(VK_CONTROL, Qt::ControlModifier);
    sync(VK_MENU, Qt::AltModifier);
    SetKeyboardState(state);
    // RecordKey gives the key's previous down state. That previous state, or Qt's auto-repeat
    // flag, sets the repeat bit of the key data, and a release sets the transition flag.
    bool was = WindowSystemDetail::RecordKey(vk, down);
    LPARAM data = MakeKeyData(vk, !down, was || ke->isAutoRepeat());
    if (WindowSystemDetail::RunKeyboardHooks(vk, data)) {
        ke->accept();
        return true;
    }
    TWinControl* c = FControl;
    bool alt = (mods & Qt::AltModifier) != 0;
    if (down) {
        // CN_KEYDOWN goes out first. A nonzero result, or the bridge losing its control during it,
        // ends the press before any WM_KEYDOWN.
        TMessage pre{CN_KEYDOWN, WPARAM(vk), data, 0, nullptr};
        c->SendToWindowProc(pre);
        if (pre.Result != 0 || !FControl) {
            ke->accept();
            return true;
        }
        // The handle is taken before dispatch. Characters are posted only if that window still
        // exists after the key-down handling.
        HWND h = c->Handle();
        TMessage m{alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), data, 0, ke};
        c->SendToWindowProc(m);
        // The typed characters follow as their own messages, after this one.
        QString text = ke->text();
        // One message per UCS-4 code point, so a character outside the basic plane arrives as a
        // single WM_CHAR. Being posted, the characters arrive after this key-down returns. With
        // Alt held, the system variants are used.
        if (!text.isEmpty() && IsWindow(h))
            for (char32_t ch : text.toUcs4())
                PostMessage(h, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(ch), data);
    } else {
        TMessage m{alt ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), data, 0, ke};
        c->SendToWindowProc(m);
    }
    ke->accept();
    return true;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
    // The default procedure calls HandleMessage; FWindowProc starts as it and can be replaced to
    // intercept messages.
    FDefaultWindowProc = TWndMethod([this](TMessage& m) { HandleMessage(m); });
    FWindowProc = FDefaultWindowProc;
    FFont->SetOnChange(TNotifyEvent([this](TObject* s) { FontChanged(s); }));
}

TControl::~TControl() {
    // The control leaves the dock site, the globals and its parent, in that order; ForgetControl
    // keeps capture and hover from pointing at the freed control.
    Destroying();
    if (FHostDockSite)
        FHostDockSite->RemoveDockClient(this);
    WindowSystemDetail::ForgetControl(this);
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::Publish(TPublisher<TControl>& p) {
    // Built once and shared by every call. Left, Top, Width and Height get no default, so their
    // values are always stored.
    static const TTypeInfo alignType = MakeEnumType(
        "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
    p.Integer("Left", &TControl::Left, &TControl::SetLeft);
    p.Integer("Top", &TControl::Top, &TControl::SetTop);
    p.Integer("Width", &TControl::Width, &TControl::SetWidth);
    p.Integer("Height", &TControl::Height, &TControl::SetHeight);
    p.Enum("Align", &alignType, &TControl::Align, &TControl::SetAlign).Default(alNone);
    p.Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    p.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    p.String("Hint", &TControl::Hint, &TControl::SetHint);
    p.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
    p.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
    p.Event("OnClick", &TControl::OnClick, &TControl::SetOnClick);
    p.Event("OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick);
    p.Event("OnResize", &TControl::OnResize, &TControl::SetOnResize);
    p.Event("OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown);
    p.Event("OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove);
    p.Event("OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp);
}

TComponent* TControl::ParentComponent() const {
    return FParent;
}

void TControl::SetParentComponent(TComponent* value) {
    // Only a windowed control can be a parent; any other component is ignored.
    if (auto* w = dynamic_cast<TWinControl*>(value))
        SetParent(w);
}

// A no-op for the current parent and an error for the control itself. It never writes FParent
// itself, and the control is removed from the old parent before it is inserted into the new one.
void TControl::AttachParent(TWinControl* parent) {
    if (parent == FParent)
        return;
    if (parent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes are clamped to zero before the comparison, so SetBounds(l, t, -5, h) on a
    // control of width 0 changes nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    TRect old = BoundsRect();
    bool sized = width != FWidth || height != FHeight;
    bool moved = left != FLeft || top != FTop;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // A windowed control moves its widget; a visible graphic control instead invalidates both its
    // old and its new rectangle in the parent, so the area it left and the area it now covers are
    // repainted.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        w->UpdateWidgetGeometry();
    else if (FParent && FVisible) {
        FParent->InvalidateRect(&old);
        TRect now = BoundsRect();
        FParent->InvalidateRect(&now);
    }
    // Notifications come in a fixed order: WM_WINDOWPOSCHANGED always, then WM_SIZE with the
    // client size only on a size change, then WM_MOVE only on a move.
    Perform(WM_WINDOWPOSCHANGED);
    if (sized)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
    if (moved)
        Perform(WM_MOVE, 0, MAKELPARAM(FLeft, FTop));
    // An aligned control's new bounds can change its siblings, so the parent lays out again.
    if (FAlign != alNone)
        RequestAlign();
}

TRect TControl::ClientRect() const {
    return TRect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int value) {
    // Adds the difference between the wanted and the current client width to the outer width. For
    // example, width 100 with client width 92 and SetClientWidth(200) gives SetWidth(208).
    SetWidth(FWidth + value - ClientWidth());
}

void TControl::SetClientHeight(int value) {
    SetHeight(FHeight + value - ClientHeight());
}

// The offsets are summed up the parent chain; a control with no parent uses its own Left and Top.
TPoint TControl::ClientOrigin() const {
    if (!FParent)
        return TPoint(FLeft, FTop);
    TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& p) const {
    TPoint o = ClientOrigin();
    return TPoint(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& p) const {
    TPoint o = ClientOrigin();
    return TPoint(p.X - o.X, p.Y - o.Y);
}

void TControl::SetAlign(TAlign value) {
    if (value == FAlign)
        return;
    FAlign = value;
    // An aligned control other than alCustom is pinned to left and top, so ApplyAnchors never
    // moves it.
    if (value != alNone && value != alCustom)
        FAnchors = TAnchors{akLeft, akTop};
    RequestAlign();
}

// Only stores the anchors: nothing is laid out again until the parent next resizes.
void TControl::SetAnchors(TAnchors value) {
    FAnchors = value;
}

void TControl::RequestAlign() {
    if (FParent)
        FParent->Realign();
}

// dw and dh are the parent's size change. Anchored right only, the control moves by dw; anchored
// left and right, it grows by dw; anchored neither way, it moves by half. For example dw = 20
// gives 20, 20 and 10, and dw = -5 gives a move of -2, since integer division truncates. Aligned
// controls are skipped.
void TControl::ApplyAnchors(int dw, int dh) {
    if (FAlign != alNone)
        return;
    int l = FLeft, t = FTop, w = FWidth, h = FHeight;
    if (FAnchors.Contains(akRight)) {
        if (FAnchors.Contains(akLeft))
            w += dw;
        else
            l += dw;
    } else if (!FAnchors.Contains(akLeft)) {
        l += dw / 2;
    }
    if (FAnchors.Contains(akBottom)) {
        if (FAnchors.Contains(akTop))
            h += dh;
        else
            t += dh;
    } else if (!FAnchors.Contains(akTop)) {
        t += dh / 2;
    }
    SetBounds(l, t, w, h);
}

void TControl::SetVisible(bool value) {
    if (value == FVisible)
        return;
    FVisible = value;
    // Only a graphic control invalidates the parent area it covers.
    if (FParent && !dynamic_cast<TWinControl*>(this)) {
        TRect r = BoundsRect();
        FParent->InvalidateRect(&r);
    }
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    // Visibility changes the parent's layout, so it aligns again.
    RequestAlign();
}

void TControl::Show() {
    SetVisible(true);
}
void TControl::Hide() {
    SetVisible(false);
}

bool TControl::Showing() const {
    // A control with no parent is never showing here; it needs every ancestor to be showing as
    // well.
    return FVisible && FParent && FParent->Showing();
}

void TControl::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    FEnabled = value;
    // While covered, the new value is stored without a notification; the last Uncover reports it.
    if (FCovers == 0)
        EnabledChanged();
}

void TControl::Cover() {
    // Covers nest. Only the first one notifies, and only if the control is enabled, since a
    // disabled control's state does not change.
    if (FCovers++ == 0 && FEnabled)
        EnabledChanged();
}

void TControl::Uncover() {
    // Every Uncover ends a Cover: one more is a fault of the caller, which would otherwise
    // give back what a cover still there holds.
    assert(FCovers > 0 && "Uncover without a Cover");
    // Only the cover that brings the count back to zero notifies.
    if (FCovers > 0 && --FCovers == 0 && FEnabled)
        EnabledChanged();
}

void TControl::EnabledChanged() {
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
    // An explicit colour stops following the parent, even when the value is unchanged.
    FParentColor = false;
    if (value == FColor)
        return;
    FColor = value;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    if (value == FParentColor)
        return;
    FParentColor = value;
    if (value)
        ParentColorChanged();
}

void TControl::ParentColorChanged() {
    // A control that does not follow its parent, or has none, keeps its colour; the colour
    // notification is sent only when the value changes.
    if (!FParentColor || !FParent)
        return;
    if (FParent->Color() != FColor) {
        FColor = FParent->Color();
        Perform(CM_COLORCHANGED);
    }
}

namespace {
// Set while ParentFontChanged copies the parent's font, so FontChanged can tell that copy from a
// change made by the user.
bool gFontFromParent = false;
}

void TControl::FontChanged(TObject*) {
    // A font change that did not come from the parent ends ParentFont.
    if (!gFontFromParent)
        FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (value == FParentFont)
        return;
    FParentFont = value;
    if (value)
        ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent)
        return;
    // The flag is saved and restored, not just cleared, so nested copies and a throwing assignment
    // leave it as it was.
    bool saved = gFontFromParent;
    gFontFromParent = true;
    try {
        FFont->AssignFrom(FParent->Font());
    } catch (...) {
        gFontFromParent = saved;
        throw;
    }
    gFontFromParent = saved;
}

void TControl::SetText(const std::string& value) {
    if (value == FText)
        return;
    FText = value;
    TextChanged();
}

void TControl::TextChanged() {
    Perform(CM_TEXTCHANGED);
}

bool TControl::ShowHint() const {
    // While following the parent, the parent's live value is read; the stored value is only used
    // otherwise.
    if (FParentShowHint && FParent)
        return FParent->ShowHint();
    return FShowHint;
}

void TControl::SetShowHint(bool value) {
    FParentShowHint = false;
    FShowHint = value;
}

void TControl::SetParentShowHint(bool value) {
    FParentShowHint = value;
    // Stores the parent's current value, so it stays if ParentShowHint is later turned off.
    if (value && FParent)
        FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor value) {
    if (value == FCursor)
        return;
    FCursor = value;
    Perform(CM_CURSORCHANGED);
}

bool TControl::MouseCapture() const {
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool value) {
    if (value == MouseCapture())
        return;
    SetCaptureControl(value ? this : nullptr);
}

TCustomForm* TControl::ParentForm() const {
    return GetParentForm(this);
}

// Synchronous: the message goes through the window procedure now. It has no origin, so HandBack
// does nothing for it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0, nullptr};
    SendToWindowProc(m);
    return m.Result;
}

void TControl::SendToWindowProc(TMessage& message) {
    // Copied, so replacing FWindowProc during the call does not destroy the function that is
    // running. An empty procedure falls back to HandleMessage.
    TWndMethod proc = FWindowProc; // the procedure may be replaced while it runs
    if (proc)
        proc(message);
    else
        HandleMessage(message);
}

void TControl::DefaultHandler(TMessage& message) {}

bool TControl::DoMouseWheel(const TMessage& message) {
    // The high word's sign picks the handler. A zero delta, or no handler for that direction,
    // returns false.
    const int delta = int16_t(HIWORD(message.WParam));
    const TMouseWheelUpDownEvent& handler = delta > 0 ? FOnMouseWheelUp : FOnMouseWheelDown;
    if (delta == 0 || !handler)
        return false;
    bool handled = false;
    // The point is passed as the message carries it; the bridge's wheel message carries screen
    // coordinates.
    handler(this, ShiftStateFromMouseFlags(LOWORD(message.WParam)),
            TPoint(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)), handled);
    return handled;
}

void TControl::HandleMessage(TMessage& message) {
    // Every client mouse message goes to MouseMessage, which calls DefaultHandler itself.
    if (IsMouseMessage(message.Msg)) {
        MouseMessage(message);
        return;
    }
    switch (message.Msg) {
    case WM_SIZE:
        HandleResize();
        break;
    case WM_PAINT:
        // Only a graphic control paints itself here, and only for a nonzero WParam; the bridge's
        // own WM_PAINT carries 0.
        if (message.WParam != 0 && !dynamic_cast<TWinControl*>(this)) {
            PaintControl();
            return;
        }
        break;
    case CM_MOUSEENTER:
        if (FOnMouseEnter)
            FOnMouseEnter(this);
        // An LParam of zero is the condition for notifying Application.
        if (Application && message.LParam == 0)
            Application->ControlMouseEntered(this);
        return;
    case CM_MOUSELEAVE:
        if (FOnMouseLeave)
            FOnMouseLeave(this);
        if (Application && message.LParam == 0)
            Application->ControlMouseLeft(this);
        return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_FONTCHANGED:
        Invalidate();
        return;
    case CM_CANCELMODE:
    case WM_CANCELMODE:
        if (MouseCapture())
            SetMouseCapture(false);
        break;
    case CM_HITTEST:
        message.Result = HTCLIENT;
        return;
    case WM_CONTEXTMENU:
        // The popup is any component implementing IPopupMenu. The coordinates are signed 16-bit
        // halves, so 0xFFF6 reads as -10.
        if (auto* menu = dynamic_cast<IPopupMenu*>(FPopupMenu)) {
            int x = int16_t(message.LParam & 0xFFFF);
            int y = int16_t((message.LParam >> 16) & 0xFFFF);
            if (message.LParam == LPARAM(-1)) {
                // Asked by the keyboard: the menu comes up at the control's corner.
                const TPoint corner = ClientToScreen(TPoint(0, 0));
                x = corner.X;
                y = corner.Y;
            }
            menu->PopupFor(this, x, y);
            message.Result = 1;
            return;
        }
        // Without a menu of its own, the request climbs to the parent; at the root it falls
        // through to DefaultHandler.
        if (Parent()) {
            message.Result = Parent()->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
            return;
        }
        break;
    default:
        break;
    }
    DefaultHandler(message);
}

void TControl::SetPopupMenu(TComponent* value) {
    SetComponentReference(this, FPopupMenu, value);
}

void TControl::ComponentNotification(TComponent* component, TOperation operation) {
    TComponent::ComponentNotification(component, operation);
    // A removed popup menu is forgotten, and the action link gets a chance to drop the removed
    // component.
    if (operation == opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
    if (operation == opRemove && FActionLink)
        FActionLink->ActionRemoved(component);
}

void TControl::MouseMessage(TMessage& message) {
    // Without double clicks, a double click is a second press.
    if (!HasStyle(csDoubleClicks)) {
        // Double-click messages sit at the same spacing from their down messages for all three
        // buttons, so the subtraction gives the matching press.
        if (message.Msg == WM_LBUTTONDBLCLK || message.Msg == WM_RBUTTONDBLCLK ||
            message.Msg == WM_MBUTTONDBLCLK)
            message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    DefaultHandler(message);
    TPoint pt = MessagePoint(message);
    TShiftState shift = ShiftStateFromMouseFlags(message.WParam);
    // Any message other than a move cancels the hint.
    if (message.Msg != WM_MOUSEMOVE && Application)
        Application->CancelHint(); // a click ends the hint
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        HandleMouseMove(shift, pt.X, pt.Y);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        bool dbl = message.Msg == WM_LBUTTONDBLCLK;
        // The capture keeps the matching release here even when the mouse leaves. csClicked marks
        // a press that a release may turn into Click.
        if (HasStyle(csCaptureMouse))
            SetMouseCapture(true);
        if (HasStyle(csClickEvents))
            FControlState.Include(csClicked);
        if (dbl) {
            shift.Include(ssDouble);
            if (HasStyle(csClickEvents))
                DblClick();
        }
        // An automatic drag waits for the mouse to move; the control's own press
        // handling may still call it off (EndDrag).
        if (FDragMode == dmAutomatic && !dbl)
            BeginDrag(false);
        HandleMouseDown(mbLeft, shift, pt.X, pt.Y);
        break;
    }
    case WM_LBUTTONUP:
        if (HasStyle(csCaptureMouse))
            SetMouseCapture(false);
        // A click needs both the press and the release on this control, with the release inside
        // the client rectangle.
        if (FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            if (PtInRect(ClientRect(), pt))
                Click();
        }
        HandleMouseUp(mbLeft, shift, pt.X, pt.Y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (message.Msg == WM_RBUTTONDBLCLK)
            shift.Include(ssDouble);
        HandleMouseDown(mbRight, shift, pt.X, pt.Y);
        break;
    case WM_RBUTTONUP: {
        HandleMouseUp(mbRight, shift, pt.X, pt.Y);
        // As the platform's default processing does: a right click asks for a context menu.
        const TPoint screen = ClientToScreen(pt);
        // Screen coordinates are packed into 16 bits each; HandleMessage reads them back as
        // signed, so x = -10 packs as 0xFFF6 and returns as -10.
        Perform(WM_CONTEXTMENU, 0, LPARAM((screen.X & 0xFFFF) | ((screen.Y & 0xFFFF) << 16)));
        break;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (message.Msg == WM_MBUTTONDBLCLK)
            shift.Include(ssDouble);
        HandleMouseDown(mbMiddle, shift, pt.X, pt.Y);
        break;
    case WM_MBUTTONUP:
        HandleMouseUp(mbMiddle, shift, pt.X, pt.Y);
        break;
    default:
        break;
    }
}

void TControl::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (FOnMouseDown)
        FOnMouseDown(this, button, shift, x, y);
}

void TControl::HandleMouseMove(TShiftState shift, int x, int y) {
    if (FOnMouseMove)
        FOnMouseMove(this, shift, x, y);
}

void TControl::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FOnMouseUp)
        FOnMouseUp(this, button, shift, x, y);
}

void TControl::HandleResize() {
    if (FOnResize)
        FOnResize(this);
}

void TControl::Click() {
    // With no OnClick handler, the click runs the linked action instead.
    if (FOnClick)
        FOnClick(this);
    else
        ExecuteAction();
}

void TControl::DblClick() {
    if (FOnDblClick)
        FOnDblClick(this);
}

void TControl::RequestRepaint() {
    // A graphic control is repainted by invalidating its rectangle in the parent; a hidden one is
    // skipped.
    if (FParent && FVisible) {
        TRect r = BoundsRect();
        FParent->InvalidateRect(&r);
    }
}

void TControl::Update() {
    if (FParent)
        FParent->Update();
}

void TControl::Repaint() {
    // Invalidating first means the update that follows paints the area now, not later.
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (!FParent)
        return;
    // The control is moved to the end of the parent's list. A windowed control's widget is also
    // raised, so the list and Qt's stacking order agree.
    auto& list = FParent->FControls;
    std::erase(list, this);
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->FWidget)
        w->FWidget->raise();
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent)
        return;
    // The mirror of BringToFront: the control goes to the start of the parent's list, and its
    // widget is lowered.
    auto& list = FParent->FControls;
    std::erase(list, this);
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->FWidget)
        w->FWidget->lower();
    Invalidate();
}
