/*
 * Implements forms, data modules, the Screen and Application singletons, keyboard shortcut
 * conversion, and the exit-time settings save on top of Qt widgets and window-style messages.
 * Screen and Application are created lazily on first use, and every form or data module registers
 * with Screen when constructed and unregisters when destroyed. A form's life runs through
 * SetVisible (position, OnShow, fit, show), HandleMessage (close, release, activation, dialog
 * keys, caption dragging) and Close or ShowModal, which drives Application's message loop until a
 * modal result survives CloseQuery and OnClose. Application pumps Qt events in HandleMessage and
 * ProcessMessages, runs idle handlers after each wait, and routes uncaught errors through
 * HandleException.
 */
#include "framework/gui/Forms.h"

#include "framework/core/FrameworkTexts.h"
#include "framework/core/Registry.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ToolkitStyle.h"
#include "framework/gui/Translations.h"
#include "framework/gui/WindowBridge.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>

// Both globals resolve through the Get specialisations below, so reading either one creates both
// objects.
const TGlobalObject<TApplication> Application;
const TGlobalObject<TScreen> Screen;

namespace {
TApplication* gApplication = nullptr;
TScreen* gScreen = nullptr;
} // namespace

// Screen is made before Application, and each only while its pointer is still null. Both have no
// owner. Form and data module constructors call this first so that Screen->AddForm has an object
// to use.
void EnsureApplicationObjects() {
    if (!gScreen)
        gScreen = new TScreen(nullptr);
    if (!gApplication)
        gApplication = new TApplication(nullptr);
}

template <> TApplication* TGlobalObject<TApplication>::Get() const {
    EnsureApplicationObjects();
    return gApplication;
}

template <> TScreen* TGlobalObject<TScreen>::Get() const {
    EnsureApplicationObjects();
    return gScreen;
}

namespace {
// Installed by the TApplication constructor as the window system's quit handler; a quit request
// becomes Terminate, so the running loops end at their next check.
void QuitHandler(int exitCode) {
    if (Application) {
        Application->Terminate();
        (void)exitCode;
    }
}
} // namespace

namespace WindowSystemDetail {
// Called by the window-system bridge from inside a catch, so HandleException can pick up the
// current exception.
void HandleEventException() {
    if (Application)
        Application->HandleException(nullptr);
}
} // namespace WindowSystemDetail

// The text before the first '|'. For "Save|Writes the file to disk" this gives "Save", and
// GetLongHint gives "Writes the file to disk". A hint without '|' is returned whole by both.
std::string GetShortHint(const std::string& hint) {
    size_t p = hint.find('|');
    return p == std::string::npos ? hint : hint.substr(0, p);
}

std::string GetLongHint(const std::string& hint) {
    size_t p = hint.find('|');
    return p == std::string::npos ? hint : hint.substr(p + 1);
}

// ---------------------------------------------------------------------------
// Shortcuts

TShortCut ShortCut(uint16_t key, TShiftState shift) {
    // Keys above the low byte are refused, because ShortCutToKey and ShortCutToText read only the
    // low byte and the modifier flags are ORed into the same value.
    if (key & 0xFF00)
        return scNone;
    TShortCut s = key;
    if (shift.Contains(ssShift))
        s |= scShift;
    if (shift.Contains(ssCtrl))
        s |= scCtrl;
    if (shift.Contains(ssAlt))
        s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
    // The inverse of ShortCut: the low byte is the key, and each modifier flag found adds its
    // shift state. Other shift states, such as mouse buttons, are never restored.
    key = shortCut & 0xFF;
    shift = TShiftState();
    if (shortCut & scShift)
        shift.Include(ssShift);
    if (shortCut & scCtrl)
        shift.Include(ssCtrl);
    if (shortCut & scAlt)
        shift.Include(ssAlt);
}

namespace {
// Closes the pop-up menus on screen. A menu the toolkit shows by itself (a scroll bar's)
// runs a nested loop that would hold a close of the window, or the end of the program,
// until the menu went.
void ClosePopups() {
    // At most 16 pop-ups are closed; the bound ends the loop even if a pop-up stays active after
    // close.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

struct TKeyName {
    uint16_t Key;
    const char* Name;
};
// Names of non-alphanumeric keys for ShortCutToText; TextToShortCut finds them again by trying
// every key code through ShortCutToText.
constexpr TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};
} // namespace

// Letters and digits name themselves and F1..F12 become "F1".."F12"; any other key must be in
// kKeyNames or the result is empty. Modifiers come first in the fixed order Shift, Ctrl, Alt, so
// Ctrl+Shift on 'S' gives "Shift+Ctrl+S".
std::string ShortCutToText(TShortCut shortCut) {
    uint16_t key = shortCut & 0xFF;
    std::string name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = std::string(1, char(key));
    else if (key >= VK_F1 && key <= VK_F12)
        name = "F" + std::to_string(key - VK_F1 + 1);
    else
        for (const TKeyName& k : kKeyNames)
            if (k.Key == key)
                name = k.Name;
    if (name.empty())
        return "";
    std::string prefix;
    if (shortCut & scShift)
        prefix += "Shift+";
    if (shortCut & scCtrl)
        prefix += "Ctrl+";
    if (shortCut & scAlt)
        prefix += "Alt+";
    return prefix + name;
}

// Strips leading modifier prefixes in any order and case, then looks for the key code whose name
// matches what remains. "ctrl+shift+del" takes Ctrl, then Shift, leaves "del", and matches
// VK_DELETE's "Del". Unknown names give scNone.
TShortCut TextToShortCut(const std::string& text) {
    std::string rest = text;
    TShortCut mods = 0;
    for (;;) {
        auto take = [&](const char* p, TShortCut flag) {
            size_t n = std::char_traits<char>::length(p);
            // The size check demands text after the prefix, so "Shift+" alone keeps its prefix and
            // then fails the name search.
            if (rest.size() > n && SameText(rest.substr(0, n), p)) {
                rest = rest.substr(n);
                mods |= flag;
                return true;
            }
            return false;
        };
        if (!take("Shift+", scShift) && !take("Ctrl+", scCtrl) && !take("Alt+", scAlt))
            break;
    }
    // ShortCutToText of a bare key code carries no modifiers, so the first code whose name matches
    // is the one returned.
    for (int k = 1; k < 256; ++k) {
        std::string name = ShortCutToText(TShortCut(k));
        if (!name.empty() && SameText(name, rest))
            return TShortCut(k) | mods;
    }
    return scNone;
}

// WParam carries the virtual key; the modifiers come from the keyboard's state now, not from the
// message.
TShortCut ShortCutFromMessage(const TMessage& message) {
    return ShortCut(uint16_t(message.WParam), KeyboardShiftState());
}

// ---------------------------------------------------------------------------
// TCustomForm

struct TCustomForm::TMenuBarRef {
    QPointer<QWidget> Bar;
};

// The form starts hidden at 0,0 with a 320x240 size and the button-face colour, without its
// parent's colour or font. It is added to Screen's form list before any caller can show it.
TCustomForm::TCustomForm(TComponent* owner)
    : TWinControl(owner), FMenuBar(std::make_unique<TMenuBarRef>()) {
    EnsureApplicationObjects();
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csDoubleClicks};
    TControl::SetVisible(false);
    SetParentColor(false);
    SetParentFont(false);
    FColor = clBtnFace;
    SetBounds(0, 0, 320, 240);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // OnDestroy fires here unless it has already fired; FireDestroyOnce's flag keeps a second call
    // quiet.
    BeforeDestruction();
    Screen->RemoveForm(this);
    // Application forgets the main form, so Run and Close never reach a destroyed form.
    if (Application->FMainForm == this)
        Application->FMainForm = nullptr;
}

void TCustomForm::Publish(TPublisher<TCustomForm>& p) {
    p.String(
        "Caption", [](const TCustomForm* f) { return f->Caption(); },
        [](TCustomForm* f, const std::string& v) { f->SetCaption(v); });
    p.Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    p.Integer("HelpContext", &TCustomForm::HelpContext, &TCustomForm::SetHelpContext).Default(0);
    p.Event("OnCreate", &TCustomForm::OnCreate, &TCustomForm::SetOnCreate);
    p.Event("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::SetOnDestroy);
    p.Event("OnShow", &TCustomForm::OnShow, &TCustomForm::SetOnShow);
    p.Event("OnHide", &TCustomForm::OnHide, &TCustomForm::SetOnHide);
    p.Event("OnClose", &TCustomForm::OnClose, &TCustomForm::SetOnClose);
    p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::SetOnCloseQuery);
    p.Event("OnActivate", &TCustomForm::OnActivate, &TCustomForm::SetOnActivate);
    p.Event("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::SetOnDeactivate);
    p.Event("OnPaint", &TCustomForm::OnPaint, &TCustomForm::SetOnPaint);
}

// OnCreate runs after construction, when a derived form's members exist and its properties are
// set.
void TCustomForm::AfterConstruction() {
    if (FOnCreate)
        FOnCreate(this);
}

namespace {

// OnDestroy of a form or data module: fired once; an error it raises goes to the
// application's handler, since the object is on its way out whatever happens.
void FireDestroyOnce(TObject* sender, bool& fired, const TNotifyEvent& handler) {
    // The flag is set before the handler runs, so a handler that leads back here, or a throwing
    // handler, never fires twice.
    if (fired)
        return;
    fired = true;
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (...) {
        if (Application)
            Application->HandleException(sender);
    }
}

} // namespace

void TCustomForm::BeforeDestruction() {
    FireDestroyOnce(this, FDestroyFired, FOnDestroy);
}

// Border thickness and caption height from system metrics: dialog-frame width for fixed styles and
// thick-frame width for sizeable ones, with the small caption for tool windows. bsNone leaves both
// at zero.
void TCustomForm::FrameSizes(int& border, int& caption) const {
    border = 0;
    caption = 0;
    switch (FBorderStyle) {
    case bsNone:
        return;
    case bsSingle:
    case bsDialog:
        border = GetSystemMetrics(SM_CXDLGFRAME);
        caption = GetSystemMetrics(SM_CYCAPTION);
        return;
    case bsSizeable:
        border = GetSystemMetrics(SM_CXFRAME);
        caption = GetSystemMetrics(SM_CYCAPTION);
        return;
    case bsToolWindow:
        border = GetSystemMetrics(SM_CXDLGFRAME);
        caption = GetSystemMetrics(SM_CYSMCAPTION);
        return;
    case bsSizeToolWin:
        border = GetSystemMetrics(SM_CXFRAME);
        caption = GetSystemMetrics(SM_CYSMCAPTION);
        return;
    }
}

TRect TCustomForm::NonClientBorder() const {
    // A top-level form is framed by the window system, so only a menu bar takes room from the
    // client area. A form placed inside another control draws its own frame, so it reserves b on
    // three sides and b + c on top.
    if (!Parent())
        return TRect(0, MenuBarHeight(), 0, 0);
    int b, c;
    FrameSizes(b, c);
    return TRect(b, b + c, b, b);
}

// The counterpart of NonClientBorder: only a top-level window has an outer frame beyond its
// widget.
TRect TCustomForm::WindowFrame() const {
    if (Parent())
        return TRect();
    int b, c;
    FrameSizes(b, c);
    return TRect(b, b + c, b, b);
}

TRect TCustomForm::CaptionRect() const {
    int b, c;
    FrameSizes(b, c);
    if (c == 0)
        return TRect();
    // The caption band sits inside the border. With b = 3 and c = 18 on a 200-wide form this is
    // (3, 3, 197, 20); the bottom stops one pixel short of b + c.
    return TRect(b, b, Width() - b, b + c - 1);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == FBorderStyle)
        return;
    TRect oldClient = ClientRect();
    FBorderStyle = value;
    // The window styles are chosen in PrepareWindowParams, so a live window has to be rebuilt to
    // take the new frame.
    if (HandleAllocated())
        RecreateWnd();
    // The window keeps its outer size; the client area changes with the frame.
    TRect newClient = ClientRect();
    if (newClient != oldClient) {
        // A WM_SIZE with the new client size lets the size handlers see the change, and Realign
        // places aligned children in it.
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(newClient.Width(), newClient.Height()));
        Realign();
    }
    Invalidate();
}

int TCustomForm::MenuBarHeight() const {
    // Only a top-level form whose menu component provides IFormMenu shows a bar. A child form, or
    // any other menu kind, reserves nothing.
    return !Parent() && dynamic_cast<IFormMenu*>(FMenu) ? GetSystemMetrics(SM_CYMENU) : 0;
}

void TCustomForm::SetMenu(TComponent* value) {
    // The client rect is taken before the change because MenuBarHeight already follows the new
    // menu once FMenu changes.
    const TRect oldClient = ClientRect();
    if (!SetComponentReference(this, FMenu, value))
        return;
    // The old bar widget goes whatever the new menu is; the QPointer gives null if the widget has
    // already gone.
    delete FMenuBar->Bar.data();
    // AfterWindowCreated builds the new bar only while a window exists; otherwise it is built when
    // the window is created.
    if (HandleAllocated())
        AfterWindowCreated();
    MenuBarChanged(oldClient);
}

void TCustomForm::MenuBarChanged(const TRect& oldClient) {
    // The window keeps its outer size; the bar takes its height from the client area, and
    // the child windows move down or up with the client area's origin.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(Controls(i)))
            child->UpdateWidgetGeometry();
    TRect newClient = ClientRect();
    if (newClient != oldClient) {
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(newClient.Width(), newClient.Height()));
        Realign();
    }
    Invalidate();
}

void TCustomForm::ComponentNotification(TComponent* component, TOperation operation) {
    TWinControl::ComponentNotification(component, operation);
    // The bar is dropped and FMenu cleared before the menu finishes going, since the bar's actions
    // come from that menu.
    if (operation == opRemove && component == FMenu) {
        // The bar's actions belong to the menu that is going away.
        const TRect oldClient = ClientRect();
        delete FMenuBar->Bar.data();
        FMenu = nullptr;
        // A form that is itself being destroyed skips the relayout.
        if (!ComponentState().Contains(csDestroying))
            MenuBarChanged(oldClient);
    }
}

void TCustomForm::AfterWindowCreated() {
    TWinControl::AfterWindowCreated();
    auto* menu = dynamic_cast<IFormMenu*>(FMenu);
    // One bar per form, and only for a top-level form with a menu that can build one.
    if (!menu || Parent() || FMenuBar->Bar)
        return;
    FMenuBar->Bar = menu->CreateMenuBarFor(Widget());
    PlaceMenuBar();
    FMenuBar->Bar->show();
}

// Enters the bar by making its first visible, enabled action the active one. False when there is
// no visible bar or no such action.
bool TCustomForm::EnterMenuBar() {
    auto* bar = qobject_cast<QMenuBar*>(FMenuBar->Bar.data());
    if (!bar || !bar->isVisible())
        return false;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled()) {
            bar->setActiveAction(a);
            return true;
        }
    return false;
}

void TCustomForm::PlaceMenuBar() {
    // The bar spans the client width at the top, with the height MenuBarHeight reserves; WM_SIZE
    // calls this again.
    if (FMenuBar->Bar)
        FMenuBar->Bar->setGeometry(0, 0, ClientWidth(), MenuBarHeight());
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (value == FBorderIcons)
        return;
    FBorderIcons = value;
    Invalidate();
}

void TCustomForm::SetWindowState(TWindowState value) {
    if (value == FWindowState)
        return;
    // The normal bounds are kept only when leaving wsNormal, so going from minimised to maximised
    // keeps the earlier normal bounds.
    if (FWindowState == wsNormal)
        FNormalBounds = BoundsRect();
    FWindowState = value;
    // Maximising a top-level form fills Screen's work area; a child form keeps its bounds.
    if (value == wsMaximized && !Parent()) {
        TRect area = Screen->WorkAreaRect();
        SetBounds(area.Left, area.Top, area.Width(), area.Height());
    } else if (value == wsNormal && !FNormalBounds.IsEmpty()) {
        SetBoundsRect(FNormalBounds);
        if (Visible())
            FitIntoAvailableArea();
    }
    if (QWidget* w = WidgetIfAllocated(); w && w->isWindow() && Visible()) {
        if (value == wsMinimized)
            w->showMinimized();
        else if (value == wsMaximized)
            w->showNormal();
        else
            w->showNormal();
    }
}

TWindowPlacement TCustomForm::GetWindowPlacement() const {
    TWindowPlacement p;
    // While minimised or maximised, the bounds to restore are the saved ones, not the current
    // ones.
    p.NormalPosition = FWindowState == wsNormal ? BoundsRect() : FNormalBounds;
    switch (FWindowState) {
    case wsNormal:
        // A normal form that is hidden reports SW_HIDE; the other states report their show command
        // whatever the visibility.
        p.ShowCmd = Visible() ? SW_SHOWNORMAL : SW_HIDE;
        break;
    case wsMinimized:
        p.ShowCmd = SW_SHOWMINIMIZED;
        break;
    case wsMaximized:
        p.ShowCmd = SW_SHOWMAXIMIZED;
        break;
    }
    return p;
}

void TCustomForm::SetWindowPlacement(const TWindowPlacement& placement) {
    // While not normal, the placement becomes the bounds a later restore returns to; the current
    // bounds stay.
    if (FWindowState != wsNormal)
        FNormalBounds = placement.NormalPosition;
    else {
        SetBoundsRect(placement.NormalPosition);
        if (Visible())
            FitIntoAvailableArea();
    }
    // FPositioned stops ApplyPosition from centring the form over the placement when it is next
    // shown.
    FPositioned = true;
    switch (placement.ShowCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SetWindowState(wsMinimized);
        break;
    case SW_SHOWMAXIMIZED:
        SetWindowState(wsMaximized);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        SetWindowState(wsNormal);
        break;
    // Other show commands, SW_HIDE among them, leave the window state as it is.
    default:
        break;
    }
}

void TCustomForm::PrepareWindowParams(TCreateParams& params) {
    TWinControl::PrepareWindowParams(params);
    // Child forms keep the base parameters; the style is replaced here only for top-level windows.
    if (!Parent()) {
        params.Style = WS_CLIPCHILDREN;
        switch (FBorderStyle) {
        case bsNone:
            params.Style |= WS_POPUP;
            break;
        case bsSingle:
        case bsToolWindow:
            params.Style |= WS_CAPTION | WS_BORDER;
            break;
        case bsSizeable:
        case bsSizeToolWin:
            params.Style |= WS_CAPTION | WS_THICKFRAME;
            break;
        case bsDialog:
            params.Style |= WS_POPUP | WS_CAPTION;
            params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
            break;
        }
        if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
            params.ExStyle |= WS_EX_TOOLWINDOW;
        if (FBorderIcons.Contains(biSystemMenu))
            params.Style |= WS_SYSMENU;
    }
}

void TCustomForm::PaintWindowContent(TCanvas* canvas) {
    if (FOnPaint)
        FOnPaint(this);
}

void TCustomForm::PaintNonClient(TCanvas* canvas) {
    // The frame is drawn with its own tools; the canvas keeps those of the client area.
    TFont savedFont;
    savedFont.AssignFrom(canvas->Font());
    TBrush savedBrush;
    savedBrush.AssignFrom(canvas->Brush());
    TPen savedPen;
    savedPen.AssignFrom(canvas->Pen());
    DrawFrameAndCaption(canvas);
    canvas->SetFont(&savedFont);
    canvas->SetBrush(&savedBrush);
    canvas->SetPen(&savedPen);
}

void TCustomForm::DrawFrameAndCaption(TCanvas* canvas) {
    int b, c;
    FrameSizes(b, c);
    // Borderless forms draw no frame.
    if (b == 0 && c == 0)
        return;
    TRect r(0, 0, Width(), Height());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    // Four strips fill the frame: the top band (border plus caption) and the left, right and
    // bottom borders. The client area is left untouched.
    canvas->FillRect(TRect(0, 0, Width(), b + c));
    canvas->FillRect(TRect(0, 0, b, Height()));
    canvas->FillRect(TRect(Width() - b, 0, Width(), Height()));
    canvas->FillRect(TRect(0, Height() - b, Width(), Height()));
    TRect edge = r;
    DrawEdge(canvas, edge, EDGE_RAISED, BF_RECT);
    TRect cap = CaptionRect();
    bool active = true;
    canvas->GradientFillRect(cap, active ? clActiveCaption : clInactiveCaption,
                             active ? clGradientActiveCaption : clGradientInactiveCaption,
                             gfdHorizontal);
    TFont font;
    font.AssignFrom(Font());
    font.SetStyle(TFontStyles{fsBold});
    font.SetColor(active ? clCaptionText : clInactiveCaptionText);
    canvas->SetFont(&font);
    canvas->Brush()->SetStyle(bsClear);
    TRect text = cap;
    text.Left += 4;
    // The caption text stops short of the close box, which takes cap.Height() + 2 pixels at the
    // right.
    if (FBorderIcons.Contains(biSystemMenu))
        text.Right -= cap.Height() + 2;
    canvas->DrawText(Caption(), text,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (FBorderIcons.Contains(biSystemMenu)) {
        // The close box.
        int s = cap.Height() - 4;
        TRect box(cap.Right - s - 2, cap.Top + 2, cap.Right - 2, cap.Top + 2 + s);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(box);
        TRect e = box;
        DrawEdge(canvas, e, EDGE_RAISED, BF_RECT);
        canvas->Pen()->SetColor(clBtnText);
        canvas->Pen()->SetWidth(1);
        int m = 4;
        canvas->MoveTo(box.Left + m, box.Top + m - 1);
        canvas->LineTo(box.Right - m + 1, box.Bottom - m);
        canvas->MoveTo(box.Right - m, box.Top + m - 1);
        canvas->LineTo(box.Left + m - 1, box.Bottom - m);
    }
    canvas->Brush()->SetStyle(bsSolid);
}

void TCustomForm::AttachParent(TWinControl* parent) {
    if (parent == Parent())
        return;
    TRect oldClient = ClientRect();
    // Whether the form was top-level is read before the base call changes Parent().
    bool wasTop = Parent() == nullptr;
    TWinControl::AttachParent(parent);
    // A form that was top-level and visible has its widget set visible again after the base
    // reparenting.
    if (parent && wasTop && Visible() && WidgetIfAllocated())
        WidgetIfAllocated()->setVisible(true);
    // The client area changes size here because a child form draws its own frame while a top-level
    // one does not.
    TRect newClient = ClientRect();
    if (newClient != oldClient) {
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(newClient.Width(), newClient.Height()));
        Realign();
    }
}

bool TCustomForm::Showing() const {
    // A top-level form counts as showing only when its widget exists and is visible, not from the
    // Visible flag alone.
    if (Parent())
        return TWinControl::Showing();
    QWidget* w = WidgetIfAllocated();
    return Visible() && w && w->isVisible();
}

void TCustomForm::ApplyPosition() {
    // Positioning happens once per form, and only for top-level forms; SetWindowPlacement also
    // marks the form positioned.
    if (FPositioned || Parent())
        return;
    FPositioned = true;
    auto center = [this](const TRect& area) {
        // Centring keeps the size. A 320x240 form in a work area of (0, 0, 1920, 1040) goes to
        // left 800, top 400.
        SetBounds(area.Left + (area.Width() - Width()) / 2,
                  area.Top + (area.Height() - Height()) / 2, Width(), Height());
    };
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        center(Screen->WorkAreaRect());
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* ref = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner())
                                                          : Application->MainForm();
        // The form centres on the work area when the owner is not a form, there is no main form,
        // or the form is its own reference.
        if (ref && ref != this)
            center(ref->BoundsRect());
        else
            center(Screen->WorkAreaRect());
        break;
    }
    default:
        break;
    }
}

void TCustomForm::FitIntoAvailableArea() {
    // Only a normal, non-aligned form is fitted; aligned children are placed by their parent's
    // layout.
    if (FWindowState != wsNormal || (Parent() && Align() != alNone))
        return;
    const TRect area = Parent() ? Parent()->ClientRect() : Screen->WorkAreaRect();
    if (area.IsEmpty())
        return;
    // The size shrinks to the area first, then the position is clamped so the form lies wholly
    // inside. In an area 1024 wide, a 300-wide form at left 900 moves to left 724.
    const int width = std::min(Width(), area.Width());
    const int height = std::min(Height(), area.Height());
    const int left = std::clamp(Left(), area.Left, area.Right - width);
    const int top = std::clamp(Top(), area.Top, area.Bottom - height);
    if (left != Left() || top != Top() || width != Width() || height != Height())
        SetBounds(left, top, width, height);
}

void TCustomForm::SetVisible(bool value) {
    if (value == Visible())
        return;
    if (value) {
        // Order on show: position, OnShow (which may restore a placement), fit, then the flag and
        // the window. The window appears only after OnShow has set its bounds.
        ApplyPosition();
        // The placement restored while showing (OnShow) is fitted as well as the default.
        HandleShow();
        FitIntoAvailableArea();
        TWinControl::SetVisible(true);
        ShowWindow();
    } else {
        // On hide, the window goes before the flag and OnHide, so OnHide runs with the form
        // already hidden.
        if (QWidget* w = WidgetIfAllocated(); w && w->isWindow())
            w->hide();
        TWinControl::SetVisible(false);
        HandleHide();
    }
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
    QWidget* w = WidgetIfAllocated();
    // The minimum and maximum are lifted so that the size set here is not clamped by the
    // user-sizing limits. UpdateSizeLimits sets them again afterwards.
    if (w && w->isWindow()) {
        // The program may set any size; the limits are for the user's sizing.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    TWinControl::SetBounds(left, top, width, height);
    UpdateSizeLimits();
}

void TCustomForm::UpdateSizeLimits() {
    QWidget* w = WidgetIfAllocated();
    // Limits are applied only to a visible top-level window.
    if (!w || !w->isWindow() || !Visible())
        return;
    TRect area = Screen->WorkAreaRect();
    TRect f = WindowFrame();
    int fw = f.Left + f.Right, fh = f.Top + f.Bottom;
    // Defaults are built from the work area and system metrics, then handlers of WM_GETMINMAXINFO
    // may change them before they apply.
    TMinMaxInfo info;
    info.MaxSize = TPoint(area.Width() + fw, area.Height() + fh);
    info.MaxPosition = TPoint(-f.Left, -f.Left);
    info.MinTrackSize = TPoint(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN));
    info.MaxTrackSize = TPoint(Screen->Width() + 12, Screen->Height() + 12);
    Perform(WM_GETMINMAXINFO, 0, LPARAM(&info));
    auto clampSize = [](int v) { return std::clamp(v, 0, QWIDGETSIZE_MAX); };
    // The track sizes describe the outer window, so the frame is subtracted to get client-widget
    // limits. Values are clamped to what Qt accepts, and the maximum is never below the minimum.
    w->setMinimumSize(clampSize(info.MinTrackSize.X - fw), clampSize(info.MinTrackSize.Y - fh));
    w->setMaximumSize(std::max(clampSize(info.MaxTrackSize.X - fw), w->minimumWidth()),
                      std::max(clampSize(info.MaxTrackSize.Y - fh), w->minimumHeight()));
}

void TCustomForm::ShowWindow() {
    QWidget* w = Widget();
    // Child forms are shown by their parent; only a top-level window is raised and activated.
    if (!w->isWindow())
        return;
    UpdateSizeLimits();
    if (FWindowState == wsMinimized)
        w->showMinimized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Focus goes to the active control if it can take it; with none set, the first control in tab
    // order gets it.
    if (FActiveControl && FActiveControl->CanFocus())
        FActiveControl->SetFocus();
    else if (!FActiveControl)
        SelectFirst();
}

void TCustomForm::HandleShow() {
    if (FOnShow)
        FOnShow(this);
}

void TCustomForm::HandleHide() {
    if (FOnHide)
        FOnHide(this);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl)
        return;
    // Only a control inside this form may become active.
    if (control && !ContainsControl(control))
        throw EInvalidOperation("Invalid control in ActiveControl");
    FActiveControl = control;
    // Focus moves at once only when the form shows and the control can focus; otherwise the
    // control just becomes the one focused when the form is shown.
    if (control && Showing() && control->CanFocus())
        control->SetFocus();
}

void TCustomForm::SelectFirst() {
    SelectNext(nullptr, true, true);
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
    // Every form that contains the control, outer forms of nested forms included, records it as
    // its active control.
    for (TControl* c = control; c; c = c->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(c); f && f != control)
            f->FActiveControl = control;
    if (control == FFocusedControl)
        return;
    // CM_EXIT goes to the old control before CM_ENTER goes to the new one.
    TWinControl* old = FFocusedControl;
    FFocusedControl = control;
    if (old)
        old->Perform(CM_EXIT);
    // An exit handler may move the focus again; CM_ENTER goes out only if the control still has
    // it.
    if (control && FFocusedControl == control)
        control->Perform(CM_ENTER);
    // Every control of the form hears which control has the focus now (buttons that answer
    // Enter follow it).
    std::function<void(TWinControl*)> tell = [&](TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            c->Perform(CM_FOCUSCHANGED, 0, LPARAM(control));
            if (auto* w = dynamic_cast<TWinControl*>(c))
                tell(w);
        }
    };
    tell(this);
}

void TCustomForm::ControlRemoved(TControl* control) {
    // Walked up from the live active and focused controls and compared by address: the
    // control leaving may be inside its own destructor already, no longer of its class.
    auto within = [control](TWinControl* c) {
        for (TControl* p = c; p; p = p->Parent())
            if (p == control)
                return true;
        return false;
    };
    if (within(FActiveControl))
        FActiveControl = nullptr;
    if (within(FFocusedControl))
        FFocusedControl = nullptr;
}

TModalResult TCustomForm::ShowModal() {
    // A visible, disabled or already modal form cannot be shown modally.
    if (Visible() || !Enabled() || FFormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    FModalResult = mrNone;
    FFormState.Include(fsModal);
    ++Application->FModalLevel;
    // The guard clears fsModal and lowers the modal level on every way out, an exception included.
    struct TModalGuard {
        TCustomForm* Form;
        ~TModalGuard() {
            Form->FFormState.Exclude(fsModal);
            --Application->FModalLevel;
        }
    } guard{this};
    // A drag or press in progress elsewhere ends before the modal form takes over.
    WindowSystemDetail::CancelMouseMode();
    Widget()->setWindowModality(Qt::ApplicationModal);
    Show();
    bool handlerRan = false;
    for (;;) {
        // The modal handler runs at most once, in place of a user, and must set a modal result or
        // hide the form. A form it leaves open with no result is cancelled.
        if (!handlerRan && Application->ModalHandler()) {
            handlerRan = true;
            try {
                Application->ModalHandler()(this);
            } catch (...) {
                Application->HandleException(this);
            }
            if (FModalResult == mrNone && Visible())
                FModalResult = mrCancel; // nobody there to answer
        }
        // Termination of the program or hiding the form ends the modal loop with mrCancel unless a
        // result was already set.
        if (Application->Terminated() && FModalResult == mrNone)
            FModalResult = mrCancel;
        if (!Visible() && FModalResult == mrNone)
            FModalResult = mrCancel;
        // A result ends the loop only after CloseQuery agrees and OnClose does not answer caNone.
        // A refused close clears the result and the loop waits again.
        if (FModalResult != mrNone) {
            // Closing a modal form asks it first, as Close does.
            if (!CloseQuery()) {
                FModalResult = mrNone;
            } else {
                TCloseAction action = caHide;
                if (FOnClose)
                    FOnClose(this, action);
                if (action == caNone)
                    FModalResult = mrNone;
                else
                    break;
            }
            // After the modal handler has run nothing else would set a result, so a refused close
            // is overridden with mrCancel to keep the loop from spinning.
            if (handlerRan && FModalResult == mrNone) {
                // Nobody is there to try again: the form closes all the same.
                FModalResult = mrCancel;
                break;
            }
            continue;
        }
        // Waits for and handles at least one event, then runs idle processing, before the checks
        // are made again.
        Application->HandleMessage();
    }
    // Hide first: Qt takes a window off its modal list only while it is still modal, and
    // a window left on that list would be asked about after it is gone.
    Hide();
    if (QWidget* w = WidgetIfAllocated())
        w->setWindowModality(Qt::NonModal);
    return FModalResult;
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (FOnCloseQuery)
        FOnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form's close only sets mrCancel; ShowModal's loop then asks CloseQuery and OnClose.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    if (FOnClose)
        FOnClose(this, action);
    if (action == caNone)
        return;
    // Closing the main form ends the program instead of carrying out the close action; Run returns
    // once its loop sees Terminated.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        // caFree posts a release, so the form is deleted later from the message loop, not inside
        // the handler that asked for the close.
        Release();
        break;
    default:
        break;
    }
}

void TCustomForm::Release() {
    PostMessage(Handle(), CM_RELEASE);
}

bool TCustomForm::IsShortCut(TMessage& message) {
    bool handled = false;
    // OnShortCut answers first. Otherwise each owned component that handles shortcuts is tried in
    // component order, and the first to accept the shortcut wins.
    if (FOnShortCut)
        FOnShortCut(message, handled);
    if (handled)
        return true;
    TShortCut sc = ShortCutFromMessage(message);
    if (sc == scNone)
        return false;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* h = dynamic_cast<IShortCutHandler*>(Components(i)))
            if (h->HandleShortCut(sc))
                return true;
    return false;
}

void TCustomForm::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        // Keeps the menu bar as wide as the client area on each resize; the message still goes to
        // the base handler.
        PlaceMenuBar();
        break;
    case WM_CLOSE:
        // Pop-ups are closed first because one running its own nested loop would hold the close
        // back.
        ClosePopups();
        Close();
        return;
    case CM_RELEASE:
        // The form deletes itself and returns at once; nothing after this point may touch a
        // member.
        delete this;
        return;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off, as the message convention
        // requires.
        switch (message.WParam & 0xFFF0) {
        case SC_MINIMIZE:
            SetWindowState(wsMinimized);
            break;
        case SC_MAXIMIZE:
            SetWindowState(wsMaximized);
            break;
        case SC_RESTORE:
            SetWindowState(wsNormal);
            break;
        case SC_CLOSE:
            ClosePopups();
            Close();
            break;
        default:
            break;
        }
        return;
    case WM_ACTIVATE:
        if (message.WParam != WA_INACTIVE) {
            FActive = true;
            // Activation records this form as Screen's active form; deactivation leaves Screen's
            // record as it is.
            Screen->SetActiveForm(this);
            if (FOnActivate)
                FOnActivate(this);
        } else {
            FActive = false;
            if (FOnDeactivate)
                FOnDeactivate(this);
        }
        return;
    case CM_DIALOGKEY: {
        int key = int(message.WParam);
        TShiftState shift = KeyboardShiftState();
        // Tab and Shift+Tab, without Ctrl or Alt, move the focus forward or back from the focused
        // control, or from the active one when nothing has focus.
        if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
            SelectNext(FFocusedControl ? FFocusedControl : FActiveControl, !shift.Contains(ssShift),
                       true);
            message.Result = 1;
            return;
        }
        // Enter and Escape go to the default and cancel buttons.
        Broadcast(message);
        return;
    }
    case WM_NCHITTEST: {
        // The screen point is turned into form coordinates: minus the client origin, plus the
        // non-client offset. With the client origin at (100, 150) and nc.Top = 21, the point (110,
        // 160) becomes (10 + nc.Left, 31).
        TPoint p(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
        TPoint origin = ClientOrigin();
        TRect nc = NonClientBorder();
        TPoint w(p.X - origin.X + nc.Left, p.Y - origin.Y + nc.Top);
        if (PtInRect(CaptionRect(), w))
            message.Result = HTCAPTION;
        else if (PtInRect(TRect(nc.Left, nc.Top, Width() - nc.Right, Height() - nc.Bottom), w))
            message.Result = HTCLIENT;
        else
            message.Result = HTBORDER;
        return;
    }
    case WM_NCLBUTTONDOWN:
        // Only a form inside another control is dragged by its caption here; a top-level window is
        // moved by the window system.
        if (message.WParam == WPARAM(HTCAPTION) && Parent()) {
            FDragging = true;
            FDragStart = TPoint(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            FDragOrigin = TPoint(Left(), Top());
            SetCapture(Handle());
        }
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (FDragging) {
            TPoint p;
            // The cursor position is read directly, so the move follows the screen point whatever
            // window the message came from. An aligned form is not moved, but the drag still ends
            // on button release.
            GetCursorPos(p);
            if (Align() == alNone)
                SetBounds(FDragOrigin.X + p.X - FDragStart.X, FDragOrigin.Y + p.Y - FDragStart.Y,
                          Width(), Height());
            if (message.Msg == WM_LBUTTONUP) {
                FDragging = false;
                ReleaseCapture();
            }
            return;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture, for instance to a modal window, ends a caption drag without a final
        // move.
        FDragging = false;
        break;
    default:
        break;
    }
    TWinControl::HandleMessage(message);
}

// ---------------------------------------------------------------------------
// TDataModule

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {
    // Like forms, data modules make sure Screen exists and register with it for their lifetime.
    EnsureApplicationObjects();
    Screen->AddDataModule(this);
}

TDataModule::~TDataModule() {
    BeforeDestruction();
    Screen->RemoveDataModule(this);
}

void TDataModule::AfterConstruction() {
    if (FOnCreate)
        FOnCreate(this);
}

void TDataModule::BeforeDestruction() {
    FireDestroyOnce(this, FDestroyFired, FOnDestroy);
}

// ---------------------------------------------------------------------------
// TScreen

struct TScreen::TCursorTable : std::map<TCursor, QCursor> {};

TScreen::TScreen(TComponent* owner)
    : TComponent(owner), FCustomCursors(std::make_unique<TCursorTable>()) {}

TScreen::~TScreen() = default;

int TScreen::Width() const {
    return GetSystemMetrics(SM_CXSCREEN);
}
int TScreen::Height() const {
    return GetSystemMetrics(SM_CYSCREEN);
}

TRect TScreen::WorkAreaRect() const {
    // Without a Qt application or primary screen the whole screen from system metrics is used.
    QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!s)
        return TRect(0, 0, Width(), Height());
    QRect a = s->availableGeometry();
    // Qt's rect is turned into one whose right and bottom lie one past the last pixel: left +
    // width, top + height.
    return TRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height());
}

TWinControl* TScreen::ActiveControl() const {
    return FActiveForm ? FActiveForm->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor value) {
    if (value == FCursor)
        return;
    FCursor = value;
    if (!QGuiApplication::instance())
        return;
    // Every override cursor Qt has stacked is removed, so at most one from Screen is ever in
    // force; crDefault leaves none.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (value != crDefault)
        QGuiApplication::setOverrideCursor(CursorShape(value));
}

QCursor TScreen::CursorShape(TCursor cursor) const {
    // Shapes registered through SetCursorShape take precedence over the built-in mapping; cursors
    // not listed fall back to the arrow.
    auto it = FCustomCursors->find(cursor);
    if (it != FCustomCursors->end())
        return it->second;
    switch (cursor) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    case crUpArrow:
        return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
        return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
        return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
        return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
        return QCursor(Qt::SplitHCursor);
    case crVSplit:
        return QCursor(Qt::SplitVCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHelp:
        return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void TScreen::SetCursorShape(TCursor cursor, const QCursor& shape) {
    (*FCustomCursors)[cursor] = shape;
}

bool TScreen::SetCursorShape(TCursor cursor, TBitmap* image, int hotX, int hotY) {
    if (!QGuiApplication::instance())
        return false;
    QImage shape = image->ToImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb see = QRgb(ColorToRGB(image->TransparentColor()));
    // The bitmap's transparent colour arrives with red and blue in the opposite byte order to
    // QRgb, so they are swapped before comparing. Alpha is ignored on both sides.
    const QRgb transparent = qRgb(qBlue(see), qGreen(see), qRed(see)) & 0xFFFFFF;
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            if ((shape.pixel(x, y) & 0xFFFFFF) == transparent)
                shape.setPixel(x, y, 0);
    (*FCustomCursors)[cursor] = QCursor(QPixmap::fromImage(shape), hotX, hotY);
    return true;
}

bool TScreen::HasCursor(TCursor cursor) const {
    return FCustomCursors->count(cursor) != 0 || (cursor <= 0 && cursor >= crHandPoint);
}

void TScreen::AddForm(TCustomForm* form) {
    FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
    std::erase(FForms, form);
    // A form that goes while active leaves Screen with no active form rather than a dangling one.
    if (FActiveForm == form)
        FActiveForm = nullptr;
}

void TScreen::AddDataModule(TDataModule* module) {
    FDataModules.push_back(module);
}

void TScreen::RemoveDataModule(TDataModule* module) {
    std::erase(FDataModules, module);
}

void TScreen::SetActiveForm(TCustomForm* form) {
    FActiveForm = form;
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
    // From here on, a quit request from the window system terminates the application.
    WindowSystemDetail::SetQuitHandler(&QuitHandler);
}

TApplication::~TApplication() {
    // The hint is cancelled and the hint control cleared before the timer window that drives hints
    // is released.
    CancelHint();
    SetHintControl(nullptr);
    if (FHintTimers)
        DeallocateHWnd(FHintTimers);
    FHintTimers = 0;
}

void TApplication::Initialize() {
    if (!QCoreApplication::instance()) {
        // QApplication keeps references to argc and argv for its whole life, so they are static.
        // argv[0] is the program's path.
        static int argc = 1;
        static std::string name = ParamStr0();
        static char* argv[] = {name.data(), nullptr};
        new QApplication(argc, argv);
    }
    // The toolkit's dialogs speak the program's language, whatever the environment's.
    InstallToolkitTranslations();
    InstallToolkitStyle();
    // Without a title, the executable's file name without extension is used:
    // "/opt/tools/editor.bin" gives "editor".
    if (FTitle.empty())
        FTitle = ChangeFileExt(ExtractFileName(ParamStr0()), "");
}

std::string TApplication::ExeName() const {
    return ParamStr0();
}

int TApplication::Run() {
    // Run shows the main form, then loops until Terminate; hiding the main form by other means
    // also ends the program.
    if (FMainForm)
        FMainForm->Show();
    while (!FTerminated) {
        HandleMessage();
        if (FMainForm && !FMainForm->Visible() && !FTerminated)
            Terminate();
    }
    return FExitCode;
}

void TApplication::ProcessMessages() {
    if (!QCoreApplication::instance())
        return;
    // Up to eight rounds, each delivering posted events, processing pending events and running
    // deferred deletions. It stops early once no queued messages are left, so events posted by
    // handlers are also delivered.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QueuedMessageCount() == 0)
            break;
    }
}

void TApplication::HandleMessage() {
    if (!QCoreApplication::instance())
        return;
    // Blocks until at least one event arrives; Terminate wakes the dispatcher so this returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // Objects scheduled with deleteLater are deleted now, before idle handlers run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Idle();
}

void TApplication::Idle() {
    bool done = true;
    try {
        if (FOnIdle)
            FOnIdle(this, done);
        // The handlers run from a copy, so a handler may add or remove handlers without disturbing
        // the loop.
        for (auto handlers = FIdleHandlers; auto& h : handlers)
            h.second();
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::AddIdleHandler(const void* key, std::function<void()> handler) {
    // One handler per key: adding again replaces the old one and moves it to the end of the order.
    RemoveIdleHandler(key);
    FIdleHandlers.emplace_back(key, std::move(handler));
}

void TApplication::RemoveIdleHandler(const void* key) {
    std::erase_if(FIdleHandlers, [key](const auto& h) { return h.first == key; });
}

void TApplication::Terminate() {
    FTerminated = true;
    ClosePopups();
    // Loops check Terminated after each event; wake one that is waiting.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

void TApplication::SetHint(const std::string& value) {
    if (value == FHint)
        return;
    FHint = value;
    if (FOnHint) {
        try {
            FOnHint(this);
        } catch (...) {
            HandleException(this);
        }
    }
}

bool TApplication::IsShortCut(TMessage& message) {
    bool handled = false;
    if (FOnShortCut)
        FOnShortCut(message, handled);
    return handled;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    // An empty caption falls back to the application title.
    return DialogService().MessageBox(text, caption.empty() ? FTitle : caption, flags);
}

void TApplication::ShowException(const std::exception& e) {
    std::string msg = e.what();
    // The message reads as a sentence.
    if (!msg.empty() && msg.back() != '.' && uint8_t(msg.back()) > '.')
        msg += '.';
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject* sender) {
    // A nested call while an error is already being reported does nothing, and the guard clears
    // the flag however this returns.
    if (FHandlingException)
        return;
    FHandlingException = true;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FHandlingException};
    std::exception_ptr ep = std::current_exception();
    // This must be called from inside a catch; with no current exception it does nothing.
    if (!ep)
        return;
    try {
        std::rethrow_exception(ep);
    } catch (const std::exception& e) {
        // Errors raised by OnException or by the message box are swallowed so that reporting
        // cannot throw again.
        try {
            if (FOnException)
                FOnException(sender, e);
            else
                ShowException(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            ShowException(Exception(FrameworkTexts::UnknownError));
        } catch (...) {
        }
    }
}

namespace {

// Watches the paint events of one window and its children; lives as a child of the
// window, so it goes with it.
class TFirstPaintWatch : public QObject {
public:
    // The watch is a child of the window, so Qt deletes it with the window.
    TFirstPaintWatch(QWidget* window, std::function<void()> action)
        : QObject(window), FWindow(window), FAction(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && FAction) {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Paint events of any widget in the window count, so the first paint of a child also
            // triggers the action. The action is moved out before it runs, so it runs only once.
            if (widget && widget->window() == FWindow) {
                auto action = std::move(FAction);
                FAction = nullptr;
                action();
            }
        }
        // The filter never consumes the event; painting goes on as usual.
        return false;
    }

private:
    QWidget* FWindow;
    std::function<void()> FAction;
};

} // namespace

void WhenFirstPainted(TCustomForm* form, std::function<void()> action) {
    QWidget* window = form->Widget();
    // Installed on the whole application, since child widgets paint too. Without a Qt application
    // the action is dropped and never runs.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(
            new TFirstPaintWatch(window, std::move(action)));
}

// ---------------------------------------------------------------------------
// The program's exit save

namespace {

// The settings update gathered while the main form is asked to close; it stays set until a refused
// close or the final save takes it.
std::unique_ptr<TSettingsStoreUpdate> gExitSave;

void CommitExitSave(std::unique_ptr<TSettingsStoreUpdate> save) {
    try {
        save->Commit();
    } catch (...) {
        // A failing commit is reported through the application's handler rather than thrown to the
        // caller.
        Application->HandleException(nullptr);
    }
}

} // namespace

bool CloseQueryGatheringExitSave(TCustomForm* form, const std::function<bool()>& inherited) {
    // Only the main form's close query gathers an exit save; other forms just run the inherited
    // query.
    const bool ending = Application->MainForm() == form;
    if (ending && !gExitSave)
        gExitSave = std::make_unique<TSettingsStoreUpdate>();
    const bool canClose = inherited();
    // The program goes on: what was saved meanwhile is written now.
    if (!canClose && ending && gExitSave)
        CommitExitSave(std::move(gExitSave));
    return canClose;
}

void FreeWindowsSavingOnce(const std::function<void()>& freeWindows) {
    // Takes the save gathered during the close query, or starts a new one, so that whatever is
    // saved while the windows are freed is committed once, afterwards.
    std::unique_ptr<TSettingsStoreUpdate> save = std::move(gExitSave);
    if (!save)
        save = std::make_unique<TSettingsStoreUpdate>();
    freeWindows();
    CommitExitSave(std::move(save));
}
