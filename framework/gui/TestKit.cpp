/*
 * Drives the application under test the way a user and the window system would. Mouse helpers turn
 * client points into screen points and pass each press, move and release through SendMouseAt,
 * which imitates the window system's implicit grab with gPressWidget, gButtons and gPressPopup.
 * Key helpers either synthesize virtual keys or send key events straight to the focused widget, a
 * menu or the menu bar. TScriptedDialogs answers dialogs from its queue, or lets a real toolkit
 * dialog run while a polling timer acts inside its nested loop. StartTestApplication sets up the
 * environment, font, manual clock and formats once, and resets dialogs and input state on every
 * call.
 */
#include "framework/gui/TestKit.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/Menus.h"
#include "framework/gui/Snapshot.h"
#include "framework/gui/WindowBridge.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace TestKit {

namespace {

// Raw view of the TScriptedDialogs owned by the dialog service; set by StartTestApplication, which
// replaces both together.
TScriptedDialogs* gDialogs = nullptr;
// The widget a button press went to: it receives the moves and the release, as the
// window system's implicit grab does.
QPointer<QWidget> gPressWidget;
// Buttons held down across SendMouseAt calls; a release clears its bit, and when none is left the
// grab ends.
Qt::MouseButtons gButtons;
// The menu or list open once the press was handled (one the press itself opened).
QPointer<QWidget> gPressPopup;
// Now() reports this value plus the manual clock's elapsed time since gClockBase, in days.
const TDateTime kClockStart = 45292.5; // 2024-01-01 12:00

// Tick count when the clock provider was installed, so Now() starts at kClockStart: after
// AdvanceClock(43200000) it reports kClockStart + 0.5.
uint32_t gClockBase = 0;

// Does nothing before the application object exists, so helpers can be called before
// StartTestApplication.
void Pump() {
    if (Application)
        Application->ProcessMessages();
}

// The key marked up in the key state, its left and right keys too.
void ReleaseKeyState(int virtualKey) {
    // Each entry's high bit marks the key as down, so masking with 0x7F clears only that bit and
    // leaves the lock toggle bit alone.
    uint8_t state[256];
    GetKeyboardState(state);
    state[virtualKey] &= 0x7F;
    // Clearing the generic Shift alone would leave the left or right Shift entry still reading as
    // down.
    if (virtualKey == VK_SHIFT) {
        state[VK_LSHIFT] &= 0x7F;
        state[VK_RSHIFT] &= 0x7F;
    }
    SetKeyboardState(state);
}

} // namespace

// ---------------------------------------------------------------------------
// Dialogs

bool TScriptedDialogs::Take(const TShownDialog& shown, TAnswer& answer) {
    // Every dialog is recorded, answered or not, so Shown() lists them in order.
    FShown.push_back(shown);
    if (FAnswers.empty())
        return false;
    answer = FAnswers.front();
    FAnswers.pop_front();
    // A handler runs after the record is pushed, so it sees the dialog while its Dialog pointer is
    // still set, and its return replaces the queued Value.
    if (answer.Fn)
        answer.Value = answer.Fn(shown);
    return true;
}

namespace {

// Watches for the toolkit's message box, then runs inside while it is shown and closes it
// as the window system does when it is still there. A real-time timer, for the reason
// given at TypeIntoFileDialogWhenShown.
std::unique_ptr<QTimer> RunInMessageBoxWhenShown(std::function<void()> inside) {
    // Polls every 10 ms because the box's nested loop only returns when the box closes.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     [t = timer.get(), inside = std::move(inside)] {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (!box || !box->isVisible())
                             return;
                         // Stopped before inside runs, so inside runs once even if it pumps events
                         // and the timer fires again.
                         t->stop();
                         // inside may close and delete the box; the guarded pointer avoids closing
                         // a freed box.
                         QPointer<QMessageBox> watched = box;
                         QApplication::setActiveWindow(box);
                         inside();
                         if (watched && watched->isVisible())
                             watched->close();
                     });
    timer->start();
    return timer;
}

// Runs show in the toolkit's own dialog service, the scripted one put back after it.
template <class F> auto InRealDialogService(F show) {
    // Taking the scripted service out leaves DialogService() to give the toolkit's own; the
    // scripted object stays alive in this pointer while show runs.
    std::unique_ptr<TDialogService> scripted = SetDialogService(nullptr);
    struct TPutBack {
        std::unique_ptr<TDialogService>& Service;
        // Runs on return and on an exception from show, so the scripted service is always
        // reinstated.
        ~TPutBack() { SetDialogService(std::move(Service)); }
    } putBack{scripted};
    return show(DialogService());
}

} // namespace

int TScriptedDialogs::MessageBox(const std::string& text, const std::string& caption,
                                 unsigned flags) {
    TAnswer a;
    if (Take({"MessageBox", text, caption, flags, nullptr}, a)) {
        if (a.InsideBox) {
            // The timer must outlive the real box's nested loop; freeing it on return ends the
            // watch.
            const std::unique_ptr<QTimer> walker = RunInMessageBoxWhenShown(a.InsideBox);
            return InRealDialogService(
                [&](TDialogService& real) { return real.MessageBox(text, caption, flags); });
        }
        return a.Value;
    }
    // The low four bits select the button set; with no answer queued the choice mirrors a person
    // backing out, e.g. MB_YESNOCANCEL gives IDCANCEL and MB_YESNO gives IDNO.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

int TScriptedDialogs::MessageDlg(const std::string& text, TMsgDlgType type,
                                 TMsgDlgButtons buttons) {
    TAnswer a;
    // The button set is stored in Flags, so a test can check which buttons were offered.
    if (Take({"MessageDlg", text, "", buttons.ToInt(), nullptr}, a)) {
        if (a.InsideBox) {
            const std::unique_ptr<QTimer> walker = RunInMessageBoxWhenShown(a.InsideBox);
            return InRealDialogService(
                [&](TDialogService& real) { return real.MessageDlg(text, type, buttons); });
        }
        return a.Value;
    }
    // Cancel wins over No when both are offered, and OK is the answer for any other button set.
    if (buttons.Contains(mbCancel))
        return mrCancel;
    if (buttons.Contains(mbNo))
        return mrNo;
    return mrOk;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
    TAnswer a;
    if (!Take({"InputQuery", prompt, caption, 0, nullptr}, a))
        return false;
    // A handler's answer decides OK or cancel but leaves value as it was; only a queued text is
    // copied in.
    if (a.Value != 0 && !a.Fn)
        value = a.Text;
    return a.Value != 0;
}

namespace {

// Watches for the toolkit's file dialog, then types text into its name box and presses
// Enter; cancels a dialog that is still shown after that. Runs on a real-time timer, since
// the dialog's own loop runs neither the manual clock's timers nor the idle handlers; the
// watch ends when the timer is freed.
std::unique_ptr<QTimer> TypeIntoFileDialogWhenShown(const std::string& text) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QObject::connect(
        timer.get(), &QTimer::timeout, timer.get(),
        [t = timer.get(), text, typed = QPointer<QFileDialog>(), done = false]() mutable {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (done) {
                // Enter did not close it: a name the dialog refused.
                if (typed && dialog == typed && dialog->isVisible())
                    dialog->reject();
                t->stop();
                return;
            }
            if (!dialog || !dialog->isVisible())
                return;
            typed = dialog;
            done = true;
            // The name box is looked up by its object name; without it the dialog is rejected at
            // once and the next tick stops the timer.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            QApplication::setActiveWindow(dialog);
            // Focus and select-all go first so the typed text replaces the suggested name instead
            // of being added to it.
            name->setFocus(Qt::MouseFocusReason);
            name->selectAll();
            TypeText(text);
            TypeText("\n");
        });
    timer->start();
    return timer;
}

} // namespace

bool TScriptedDialogs::ExecuteDialog(TCommonDialog* dialog) {
    TAnswer a;
    if (!Take({dialog->ClassName(), "", "", 0, dialog}, a))
        return false;
    // The dialog pointer is valid only while Take runs the handler, so it is cleared from the
    // record kept in Shown().
    FShown.back().Dialog = nullptr;
    if (a.Interactive) {
        // Lives until ExecuteInteractive returns, covering the whole nested loop of the real
        // dialog.
        const std::unique_ptr<QTimer> typist = TypeIntoFileDialogWhenShown(a.Text);
        return dialog->ExecuteInteractive();
    }
    // A queued 1 means the dialog was accepted; 0 or a handler returning 0 means it was cancelled.
    return a.Value != 0;
}

TScriptedDialogs& Dialogs() {
    // Lazily starts the test application, so the first call always finds a scripted service
    // installed.
    if (!gDialogs)
        StartTestApplication();
    return *gDialogs;
}

// ---------------------------------------------------------------------------
// The application

void StartBareApplication() {
    // A QApplication already in place is kept, whoever created it.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void StartTestApplication() {
    static bool started = false;
    if (!started) {
        // The flag is set before the work so a nested call from inside the setup does not start it
        // twice.
        started = true;
        // The environment must be set before Initialize creates the platform integration, which
        // reads it then.
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_FONT_DPI", "96", 1);
        setenv("QT_SCALE_FACTOR", "1", 1);
        Application->Initialize();
        // A pixel size fixes glyph height independently of dpi, and no hinting keeps rendering the
        // same across machines.
        QFont font(QString::fromStdString(MapFontFamily("MS Sans Serif")));
        font.setPixelSize(11);
        font.setHintingPreference(QFont::PreferNoHinting);
        QApplication::setFont(font);
        Application->SetTitle("Test");
        // Timers then fire only through AdvanceClock, and Now() follows the same tick count.
        SetManualClock(true);
        gClockBase = GetTickCount();
        SetNowProvider([] { return kClockStart + (GetTickCount() - gClockBase) / 86400000.0; });
    }
    // Format settings are reset on every call, since an earlier test may have changed them.
    DecimalSeparator = '.';
    ThousandSeparator = ',';
    DateSeparator = '/';
    TimeSeparator = ':';
    ShortDateFormat = "dd/mm/yyyy";
    LongTimeFormat = "hh:nn:ss";
    // Each call installs a fresh service, dropping the previous one's queued answers and records;
    // gDialogs must follow the object the service now owns.
    auto dialogs = std::make_unique<TScriptedDialogs>();
    gDialogs = dialogs.get();
    SetDialogService(std::move(dialogs));
    // Clears any exception handler an earlier test set.
    Application->SetOnException(nullptr);
    // Every key and mouse button up and the lock keys off, whatever an earlier test pressed.
    const uint8_t keysUp[256] = {};
    SetKeyboardState(keysUp);
    // Forgets a grab left by an earlier test that ended with a button held.
    gPressWidget = nullptr;
    gButtons = {};
    // No hint left from a control of an earlier test that was under the mouse when freed.
    Application->SetOnHint(nullptr);
    Application->CancelHint();
    Application->SetHint("");
    // A modal form nobody answers closes at once instead of waiting for a person.
    Application->SetModalHandler([](TCustomForm*) {});
}

void ProcessMessages() {
    Pump();
}

void AdvanceClock(uint32_t milliseconds) {
    // Pumping before and after lets events queued by the test settle first, then handles what the
    // fired timers posted.
    Pump();
    AdvanceManualClock(milliseconds);
    Pump();
}

TComponent* FindByPath(TComponent* root, const std::string& path) {
    if (!root)
        return nullptr;
    // Walk state: c is the component reached so far, start the index where the next segment
    // begins.
    TComponent* c = root;
    size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        // Each segment runs up to the next dot or to the end; "Main.Panel1.OK" on a root named
        // Main skips "Main", then finds Panel1 among Main's components and OK among Panel1's.
        std::string name =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Only the first segment can name the root; later segments with the same name are looked
        // up as children.
        if (first && SameText(name, root->Name())) {
            // The path may begin with the root's own name.
        } else {
            c = c->FindComponent(name);
            if (!c)
                return nullptr;
        }
        first = false;
        // The last segment has been handled, so the loop ends here rather than by its condition.
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return c;
}

// ---------------------------------------------------------------------------
// Mouse

namespace {

// The screen point of a client point of the control.
QPoint ScreenPoint(const TControl* control, TPoint at) {
    TPoint p = control->ClientToScreen(at);
    return QPoint(p.X, p.Y);
}

QWidget* WindowOf(TControl* control) {
    // A control without its own window is reached through its parent's widget.
    TWinControl* w = dynamic_cast<TWinControl*>(control);
    if (!w)
        w = control->Parent();
    return w ? w->Widget() : nullptr;
}

// The control's top-level window, kept by the events of one click or drag: the control
// itself may be gone after the press (a button that switches views frees itself).
QPointer<QWidget> TopOf(TControl* control) {
    QWidget* w = WindowOf(control);
    // window() gives the top-level widget, which stays valid after the control itself is freed.
    return w ? w->window() : nullptr;
}

// The widget the window system would give a mouse event at the screen point.
QWidget* WidgetAt(QWidget* top, QPoint global) {
    // A menu or list opened while the button was held (by a key) took the grab: the moves
    // and the release go to it, never to the control pressed.
    QWidget* popup = QApplication::activePopupWidget();
    // A popup opened during the press itself (recorded in gPressPopup) does not take over; a
    // right-click that opens a context menu still releases on the pressed control.
    if (gButtons && popup && popup != gPressPopup.data()) {
        QWidget* child = popup->childAt(popup->mapFromGlobal(global));
        return child ? child : popup;
    }
    // While a button is held, every event goes to the pressed widget whatever lies under the
    // point.
    if (gPressWidget)
        return gPressWidget;
    if (!top)
        return nullptr;
    // With no grab, the deepest child under the point is hit; a point outside any child gives the
    // top window.
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    return child ? child : top;
}

Qt::MouseButton QtButton(TMouseButton b) {
    switch (b) {
    case mbRight:
        return Qt::RightButton;
    case mbMiddle:
        return Qt::MiddleButton;
    default:
        // Any other button value is treated as the left button.
        return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers QtModifiers(TShiftState shift) {
    Qt::KeyboardModifiers m;
    if (shift.Contains(ssShift))
        m |= Qt::ShiftModifier;
    if (shift.Contains(ssCtrl))
        m |= Qt::ControlModifier;
    if (shift.Contains(ssAlt))
        m |= Qt::AltModifier;
    return m;
}

void SendMouseAt(const QPointer<QWidget>& top, QEvent::Type type, QPoint global,
                 Qt::MouseButton button, TShiftState shift) {
    QWidget* w = WidgetAt(top, global);
    if (!w)
        return;
    // A double-click event counts as a press, so it starts a grab like one.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        gButtons |= button;
        gPressWidget = w;
    }
    Qt::MouseButtons buttons = gButtons;
    if (type == QEvent::MouseButtonRelease) {
        // The buttons field of a release excludes the released button, as the window system
        // reports it.
        buttons &= ~Qt::MouseButtons(button);
        // The grab ends with the release, before the control handles it: a click that
        // opens a modal window runs it from inside this release, and the clicks made
        // there go to the window under the mouse, not to the control released here.
        gButtons = buttons;
        if (!gButtons)
            gPressWidget = nullptr;
    }
    // Local coordinates are taken from the chosen receiver, not from the control the caller named.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons,
                  QtModifiers(shift));
    QCoreApplication::sendEvent(w, &e);
    Pump();
    // Recorded after pumping so a popup the press opened is known as the press's own and does not
    // grab the release.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        gPressPopup = QApplication::activePopupWidget();
}

void SendMouse(TControl* control, QEvent::Type type, TPoint at, Qt::MouseButton button,
               TShiftState shift) {
    SendMouseAt(TopOf(control), type, ScreenPoint(control, at), button, shift);
}

} // namespace

TPoint Center(const TControl* control) {
    TRect r = control->ClientRect();
    // Client coordinates: a 75 by 23 client area gives (37, 11), integer division rounding down.
    return TPoint(r.Width() / 2, r.Height() / 2);
}

void MouseDown(TControl* control, TPoint at, TMouseButton button, TShiftState shift) {
    SendMouse(control, QEvent::MouseButtonPress, at, QtButton(button), shift);
}

void MouseMove(TControl* control, TPoint at, TShiftState shift) {
    SendMouse(control, QEvent::MouseMove, at, Qt::NoButton, shift);
}

void MouseUp(TControl* control, TPoint at, TMouseButton button, TShiftState shift) {
    SendMouse(control, QEvent::MouseButtonRelease, at, QtButton(button), shift);
}

void ClickAt(TControl* control, TPoint at, TMouseButton button, TShiftState shift) {
    // The window and point are taken once, so both events of the click go to the same place even
    // if the press frees or moves the control.
    const QPointer<QWidget> top = TopOf(control);
    const QPoint global = ScreenPoint(control, at);
    SendMouseAt(top, QEvent::MouseButtonPress, global, QtButton(button), shift);
    SendMouseAt(top, QEvent::MouseButtonRelease, global, QtButton(button), shift);
}

void Click(TControl* control, TMouseButton button) {
    ClickAt(control, Center(control), button);
}

void DoubleClickAt(TControl* control, TPoint at) {
    const QPointer<QWidget> top = TopOf(control);
    const QPoint global = ScreenPoint(control, at);
    // The same order as the window system's: press, release, then a double-click event in place of
    // the second press, then its release.
    SendMouseAt(top, QEvent::MouseButtonPress, global, Qt::LeftButton, {});
    SendMouseAt(top, QEvent::MouseButtonRelease, global, Qt::LeftButton, {});
    SendMouseAt(top, QEvent::MouseButtonDblClick, global, Qt::LeftButton, {});
    SendMouseAt(top, QEvent::MouseButtonRelease, global, Qt::LeftButton, {});
}

void DoubleClick(TControl* control) {
    DoubleClickAt(control, Center(control));
}

namespace {
// Walks the shown menu's own entries only, skipping separators and submenu entries; the first
// entry whose caption matches is clicked.
bool PickItemOf(QMenu* shown, const std::string& caption) {
    if (!shown)
        return false;
    const std::string wanted = StripHotkey(caption);
    for (QAction* a : shown->actions()) {
        if (a->isSeparator() || a->menu())
            continue;
        // Text after a tab is the shortcut shown beside the caption and takes no part in the
        // match.
        std::string text = a->text().section(QLatin1Char('\t'), 0, 0).toStdString();
        if (StripHotkey(text) != wanted)
            continue;
        const QPoint at = shown->actionGeometry(a).center();
        const QPoint global = shown->mapToGlobal(at);
        // Press and release go straight to the menu at the entry's centre, so the menu triggers
        // the action as on a real click.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(global),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &release);
        Pump();
        return true;
    }
    return false;
}
} // namespace

bool PickMenuItem(TPopupMenu* menu, const std::string& caption) {
    return PickItemOf(menu ? menu->ShownMenu() : nullptr, caption);
}

bool PickShownMenuItem(const std::string& caption) {
    return PickItemOf(qobject_cast<QMenu*>(QApplication::activePopupWidget()), caption);
}

std::vector<std::pair<std::string, bool>> ShownMenuItems() {
    std::vector<std::pair<std::string, bool>> items;
    // Submenu entries are listed too, unlike PickItemOf, which cannot pick them.
    if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* a : shown->actions())
            if (!a->isSeparator())
                items.emplace_back(
                    StripHotkey(a->text().section(QLatin1Char('\t'), 0, 0).toStdString()),
                    a->isEnabled());
    return items;
}

void CloseShownMenu() {
    // Only a QMenu popup is closed; a drop-down list of another kind stays open.
    if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        shown->close();
    Pump();
}

void Drag(TControl* control, TPoint from, TPoint to, TMouseButton button, int steps) {
    // The mouse moves over the screen: points are taken where the control is at the start,
    // even when the drag moves the control.
    const QPointer<QWidget> top = TopOf(control);
    QPoint start = ScreenPoint(control, from);
    QPoint end = ScreenPoint(control, to);
    SendMouseAt(top, QEvent::MouseButtonPress, start, QtButton(button), {});
    // Fewer than one step is treated as one, so the loop always reaches the end point.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        SendMouseAt(top, QEvent::MouseMove, start + (end - start) * i / steps, Qt::NoButton, {});
    SendMouseAt(top, QEvent::MouseButtonRelease, end, QtButton(button), {});
}

void ReleaseMouse() {
    // Drops the grab and held buttons only; no release event is sent.
    gPressWidget = nullptr;
    gButtons = {};
}

// ---------------------------------------------------------------------------
// Keys

void Focus(TWinControl* control) {
    QWidget* w = control->Widget();
    QWidget* top = w->window();
    // A hidden window is shown first, since focus can only go to a widget in a shown, active
    // window.
    if (!top->isVisible())
        top->show();
    QApplication::setActiveWindow(top);
    control->SetFocus();
    Pump();
}

void PressKey(int virtualKey, TShiftState shift) {
    // Modifiers go down in the order Ctrl, Shift, Alt and come up in reverse, so the key sees all
    // of them held.
    if (shift.Contains(ssCtrl))
        SynthesizeKey(VK_CONTROL, 0);
    if (shift.Contains(ssShift))
        SynthesizeKey(VK_SHIFT, 0);
    if (shift.Contains(ssAlt))
        SynthesizeKey(VK_MENU, 0);
    SynthesizeKey(virtualKey, 0);
    // Pumping between press and release lets the press's handlers run before the key is up.
    Pump();
    SynthesizeKey(virtualKey, KEYEVENTF_KEYUP);
    if (shift.Contains(ssAlt))
        SynthesizeKey(VK_MENU, KEYEVENTF_KEYUP);
    if (shift.Contains(ssShift))
        SynthesizeKey(VK_SHIFT, KEYEVENTF_KEYUP);
    if (shift.Contains(ssCtrl))
        SynthesizeKey(VK_CONTROL, KEYEVENTF_KEYUP);
    Pump();
}

bool PressKeyOnMenu(int virtualKey) {
    QWidget* target = QApplication::activePopupWidget();
    // Within a popup, its focus widget (such as the list in a drop-down) gets the key rather than
    // the popup frame.
    if (target && target->focusWidget())
        target = target->focusWidget();
    if (!target)
        target = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    if (!target)
        return false;
    // The press may close the menu and free the receiver, so the release is only sent when it
    // still exists; true is returned either way.
    const QPointer<QWidget> receiver = target;
    const int key = WindowSystemDetail::QtKeyFromVirtualKey(virtualKey);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &press);
    Pump();
    if (receiver) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &release);
        Pump();
    }
    return true;
}

void PressShortCut(const std::string& text) {
    TShortCut sc = TextToShortCut(text);
    // Text that does not parse as a shortcut throws instead of pressing nothing.
    if (sc == scNone)
        throw EConvertError(Format("'%s' is not a shortcut", {text}));
    uint16_t key;
    TShiftState shift;
    ShortCutToKey(sc, key, shift);
    PressKey(key, shift);
}

void TypeText(const std::string& text) {
    // Read once before typing, so Shift added for capitals is undone only when the test did not
    // hold it already.
    const bool shiftWasDown = GetKeyState(VK_SHIFT) < 0;
    QString s = QString::fromUtf8(text.data(), int(text.size()));
    for (char32_t ch : s.toUcs4()) {
        // Focus is read per character, since a key such as Enter can move it; typing stops when
        // nothing has focus.
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return;
        int key = 0;
        Qt::KeyboardModifiers mods;
        // Letter key codes are the upper-case character codes, so 'a' gives the code of 'A' and
        // upper case adds Shift.
        if (ch >= 'a' && ch <= 'z')
            key = int(ch - 32);
        else if (ch >= 'A' && ch <= 'Z') {
            key = int(ch);
            mods |= Qt::ShiftModifier;
        } else if (ch >= '0' && ch <= '9')
            key = int(ch);
        else if (ch == ' ')
            key = Qt::Key_Space;
        else if (ch == '\r' || ch == '\n')
            key = Qt::Key_Return;
        else if (ch == '.')
            key = Qt::Key_Period;
        else if (ch == ',')
            key = Qt::Key_Comma;
        else if (ch == '-')
            key = Qt::Key_Minus;
        else if (ch == '+')
            key = Qt::Key_Plus;
        else
            key = Qt::Key_unknown;
        QString t = QString::fromUcs4(&ch, 1);
        // A newline is delivered as a carriage return, the text the Return key produces.
        if (ch == '\n')
            t = QStringLiteral("\r");
        QKeyEvent press(QEvent::KeyPress, key, mods, t);
        QCoreApplication::sendEvent(focus, &press);
        Pump();
        // The release goes to whatever holds focus after the press, which may be a new widget.
        if (QWidget* f = QApplication::focusWidget()) {
            QKeyEvent release(QEvent::KeyRelease, key, mods, t);
            QCoreApplication::sendEvent(f, &release);
        }
        // A capital is typed with Shift held, and Shift let go after it: the key state the
        // events left behind says it is still down.
        if ((mods & Qt::ShiftModifier) && !shiftWasDown)
            ReleaseKeyState(VK_SHIFT);
        Pump();
    }
}

// ---------------------------------------------------------------------------
// Reading and pictures

std::string TextOf(const TControl* control) {
    return control->Text();
}

int CaptionExtent(TControl* control) {
    auto* w = dynamic_cast<TWinControl*>(control);
    auto* button = w ? qobject_cast<QAbstractButton*>(w->Widget()) : nullptr;
    // Only check boxes and radio buttons qualify; other buttons and controls give 0.
    if (!button || !(button->inherits("QCheckBox") || button->inherits("QRadioButton")))
        return 0;
    // The size hint's width covers the mark, the gap and the caption in the widget's font.
    return button->sizeHint().width();
}

void ResizeWindow(TWinControl* control, int width, int height) {
    // Through the platform window, so the toolkit reports the change as the window system's.
    QWindow* top = control->Widget()->window()->windowHandle();
    // Resizing the platform window delivers the change as an external resize event rather than a
    // widget call.
    top->resize(width, height);
    ProcessMessages();
}

std::unique_ptr<TBitmap> Render(TControl* control) {
    auto bitmap = std::make_unique<TBitmap>();
    SnapshotControl(control, *bitmap);
    return bitmap;
}

bool RenderToPng(TControl* control, const std::string& fileName) {
    return SaveSnapshotToPng(control, fileName);
}

void RenderToBitmap(TControl* control, TBitmap& bitmap) {
    SnapshotControl(control, bitmap);
}

TCustomForm* TopModalForm() {
    TCustomForm* top = nullptr;
    // All forms are scanned and the last shown modal one in the screen's order wins.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->FormState().Contains(fsModal) && form->Showing())
            top = form;
    }
    return top;
}

std::vector<TRect> ShownTopLevelWindows() {
    std::vector<TRect> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            const QRect g = w->geometry();
            // TRect takes right and bottom as left plus width and top plus height: a 200 by 80
            // window at (100,50) gives (100,50,300,130).
            shown.push_back(TRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()));
        }
    return shown;
}

void GrabScreen(const TRect& r, TBitmap& bitmap) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, the bitmap is set to an empty image rather than left with its old picture.
    if (!screen) {
        bitmap.SetImage(QImage());
        return;
    }
    // Window id 0 grabs from the whole screen, cut to r.
    bitmap.SetImage(screen->grabWindow(0, r.Left, r.Top, r.Width(), r.Height()).toImage());
}

bool SamePicture(const TBitmap& a, const TBitmap& b) {
    // Image equality compares size, format and pixels.
    return a.Image() == b.Image();
}

void CursorPicture(TCursor cursor, TBitmap& picture) {
    picture.SetImage(Screen->CursorShape(cursor).pixmap().toImage());
}

bool SaveBitmapToPng(const TBitmap& bitmap, const std::string& fileName) {
    // An empty bitmap gives false without touching the file.
    return !bitmap.Empty() && bitmap.Image().save(QString::fromStdString(fileName), "PNG");
}

} // namespace TestKit
