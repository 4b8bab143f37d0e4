/*
 * Implements labels, static texts, push buttons, check boxes, radio buttons, group boxes, radio
 * groups and scroll bars, drawing some on a canvas and wrapping Qt widgets for the rest.
 * Accelerators travel one path: a keyboard hook, installed once by the first label, static text,
 * button control or group box constructed, turns Alt with a letter or digit into CM_DIALOGCHAR for
 * the focused form, and each control's HandleMessage compares that character with its caption's
 * hotkey through GetHotkey and IsAccel. The Qt button controls report user clicks through
 * ConnectButton to ButtonClicked, while program-side changes are pushed into the widget under a
 * QSignalBlocker, and FClicksDisabled holds back Click. A radio group rebuilds its own radio
 * buttons from its string list, and the scroll bar turns Qt slider actions into scroll codes, with
 * FSetting keeping its own writes to the widget from coming back as user actions.
 */
#include "framework/gui/StandardControls.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Actions.h"
#include "framework/gui/ControlHelpers.h"
#include "framework/gui/WindowSystem.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>

#include <algorithm>

using namespace ControlHelpers;

namespace {

// QChar holds one UTF-16 unit, so characters above the Basic Multilingual Plane come back
// unchanged; the rest are lowercased, e.g. 'A' (0x41) gives 'a' (0x61).
char32_t LowerChar(char32_t ch) {
    if (ch > 0xFFFF)
        return ch;
    return char32_t(QChar(char16_t(ch)).toLower().unicode());
}

// DrawText with DT_CALCRECT in the font.
TRect CalcTextRect(const TFont* font, const std::string& text, TRect rect, unsigned flags) {
    // The 1x1 image only gives the canvas a paint device: with DT_CALCRECT, DrawText measures and
    // writes the text's extent into rect without painting anything.
    QImage img(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&img);
    canvas.Font()->AssignFrom(font);
    canvas.DrawText(text, rect, flags | DT_CALCRECT);
    return rect;
}

// The accelerator keys: Alt with a letter or digit goes to the focused control's form as
// CM_DIALOGCHAR, where a control whose caption marks that character takes it (as the
// platform's dialog manager does). Installed with the first control that has a caption.
HHOOK gAccelHook = 0;

// Runs for every keyboard event the hook sees; only an Alt key press that a form answers is
// swallowed, and everything else goes on down the hook chain.
LRESULT AccelHook(int code, WPARAM wParam, LPARAM lParam) {
    // Bit 31 of lParam is set on key release, so only presses act as accelerators.
    bool up = (uint32_t(lParam) & 0x80000000u) != 0;
    int vk = int(wParam);
    // GetKeyState is negative while a key is down, so this needs Alt held, Ctrl not held, and a
    // virtual key in A-Z or 0-9.
    if (code == HC_ACTION && !up && GetKeyState(VK_MENU) < 0 && GetKeyState(VK_CONTROL) >= 0 &&
        ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
        TWinControl* focused = FindFocusedControl();
        TCustomForm* form = focused ? GetParentForm(focused) : nullptr;
        if (!form && Screen)
            form = Screen->ActiveForm();
        // Letter virtual keys are uppercase ASCII; adding 32 lowercases them ('F' = 70 becomes 'f'
        // = 102) to match GetHotkey's lowercased result, and digits pass unchanged.
        char32_t ch = (vk >= 'A' && vk <= 'Z') ? char32_t(vk + 32) : char32_t(vk);
        // A nonzero answer means some control took the character; returning 1 keeps the key from
        // going further.
        if (form && form->Perform(CM_DIALOGCHAR, WPARAM(ch), lParam) != 0)
            return 1;
    }
    return CallNextHookEx(gAccelHook, code, wParam, lParam);
}

// Installs only once: after the first call gAccelHook is nonzero and is never reset here.
void EnsureAccelHook() {
    if (!gAccelHook)
        gAccelHook = SetKeyboardHook(AccelHook);
}

} // namespace

// ---------------------------------------------------------------------------
// Accelerators

namespace {
// The text as shown, without accelerator marks.
std::string WithoutMarks(const std::string& text) {
    // A doubled mark "&&" becomes one literal '&' and a single '&' is dropped, e.g. "Save &&
    // &Quit" shows as "Save & Quit"; a trailing lone '&' disappears too.
    std::string r;
    r.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += text[i];
    }
    return r;
}
} // namespace

// Finds the first '&' that is not part of "&&" and returns the lowercased first code point after
// it, or 0 when there is none, e.g. "&&Save &As" gives 'a'.
char32_t GetHotkey(const std::string& text) {
    // The bound i + 1 < size means a '&' in the last position never marks anything.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The rest of the string is converted before taking its first element, so a multibyte
        // UTF-8 character after the mark is returned whole.
        QString rest = Q(text.substr(i + 1));
        if (rest.isEmpty())
            return 0;
        return LowerChar(rest.toUcs4().front());
    }
    return 0;
}

// Both sides are compared lowercased, and a zero character or a caption with no hotkey never
// matches.
bool IsAccel(char32_t ch, const std::string& text) {
    char32_t hot = GetHotkey(text);
    return ch != 0 && hot != 0 && LowerChar(ch) == hot;
}

// Walks up through Parent(), so one disabled ancestor makes the control count as disabled even
// while its own Enabled() is true.
bool EffectivelyEnabled(const TControl* control) {
    for (const TControl* c = control; c; c = c->Parent())
        if (!c->Enabled())
            return false;
    return true;
}

// ===========================================================================
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 65, 17);
    // Any label needs the hook, since its accelerator reaches it only as CM_DIALOGCHAR.
    EnsureAccelHook();
}

// The enum type info is static, so it is built once and shared by every call; the defaults given
// here match the constructor's initial values.
void TCustomLabel::Publish(TPublisher<TCustomLabel>& p) {
    static const TTypeInfo layoutType =
        MakeEnumType("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
    p.Enum("Alignment", AlignmentType(), &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
        .Default(taLeftJustify);
    p.Bool("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
    p.String("Caption", &TCustomLabel::Caption, &TCustomLabel::SetCaption);
    p.Class("FocusControl", TWinControl::StaticClass(), &TCustomLabel::FocusControl,
            &TCustomLabel::SetFocusControl);
    p.Enum("Layout", &layoutType, &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
    p.Bool("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
        .Default(true);
    p.Bool("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
    p.Bool("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
}

// StoreChanged reports whether the field took a new value, so setting the same alignment again
// does not repaint.
void TCustomLabel::SetAlignment(TAlignment value) {
    if (StoreChanged(FAlignment, value))
        Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (StoreChanged(FLayout, value))
        Invalidate();
}

// Turning AutoSize off keeps the current bounds, because AdjustBounds returns early when FAutoSize
// is false.
void TCustomLabel::SetAutoSize(bool value) {
    if (StoreChanged(FAutoSize, value))
        AdjustBounds();
}

// Wrapping changes both the measured height and the drawn text, so both a resize and a repaint
// follow.
void TCustomLabel::SetWordWrap(bool value) {
    if (!StoreChanged(FWordWrap, value))
        return;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
    if (StoreChanged(FTransparent, value))
        Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (!StoreChanged(FShowAccelChar, value))
        return;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
    SetComponentReference(this, FFocusControl, value);
}

// Clearing the pointer when the focus control is removed keeps CM_DIALOGCHAR from focusing a
// destroyed control.
void TCustomLabel::ComponentNotification(TComponent* component, TOperation operation) {
    TGraphicControl::ComponentNotification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

// Only horizontal placement and wrapping live in the flags; vertical layout is done in
// PaintControl by offsetting the rectangle.
unsigned TCustomLabel::DrawTextFlags() const {
    unsigned flags = DT_EXPANDTABS;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == taCenter)
        flags |= DT_CENTER;
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    return flags;
}

// With DT_CALCRECT in flags it only measures into rect; otherwise it paints the caption on the
// label's canvas.
void TCustomLabel::DoDrawText(TRect& rect, unsigned flags) {
    std::string text = Caption();
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    if ((flags & DT_CALCRECT) != 0) {
        // An empty caption (or a lone accelerator mark) still measures one line.
        if (text.empty() || (FShowAccelChar && text == "&"))
            text += ' ';
        rect = CalcTextRect(Font(), text, rect, flags);
        return;
    }
    TCanvas* c = Canvas();
    c->Font()->AssignFrom(Font());
    // Disabled text is embossed: a highlight copy offset by one pixel down and right, then the
    // shadow copy in place over it.
    if (!EffectivelyEnabled(this)) {
        TRect r = rect;
        OffsetRect(r, 1, 1);
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(text, r, flags);
        c->Font()->SetColor(clBtnShadow);
        c->DrawText(text, rect, flags);
        return;
    }
    c->DrawText(text, rect, flags);
}

// Fills the background only when not transparent; bsClear afterwards keeps DrawText from painting
// a box behind the text.
void TCustomLabel::PaintControl() {
    TCanvas* c = Canvas();
    TRect client = ClientRect();
    if (!FTransparent) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(client);
    }
    c->Brush()->SetStyle(bsClear);
    TRect r = client;
    unsigned flags = DrawTextFlags();
    // For centred or bottom layout the text is measured first and then shifted, e.g. Height 40
    // with a measured bottom of 16 moves it 12 down when centred and 24 down at the bottom.
    if (FLayout != tlTop) {
        TRect calc = client;
        DoDrawText(calc, flags | DT_CALCRECT);
        int dy = FLayout == tlBottom ? Height() - calc.Bottom : (Height() - calc.Bottom) / 2;
        OffsetRect(r, 0, dy);
    }
    DoDrawText(r, flags);
}

// Nothing happens while the component is loading or reading, so the properties read in one by one
// do not each resize it.
void TCustomLabel::AdjustBounds() {
    if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading))
        return;
    TRect r = ClientRect();
    // Without wrapping, the measuring rectangle is widened to 10000 pixels so the result is the
    // width of the text itself; with wrapping the current width stays and only the height follows
    // the text.
    if (!FWordWrap)
        r.Right = r.Left + 10000;
    DoDrawText(r, (DT_EXPANDTABS | DT_CALCRECT) | (FWordWrap ? DT_WORDBREAK : 0));
    int x = Left();
    // Right-justified labels keep their right edge fixed, e.g. Left 100, Width 65 and a measured
    // width of 40 give x = 125.
    if (FAlignment == taRightJustify)
        x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

// Labels and static texts answer the same notifications: a new text resizes them, and
// their accelerator character moves the focus to their focus control. Answers whether the
// message was handled.
template <class TText> bool HandleCaptionNotification(TText& text, TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        text.Invalidate();
        text.AdjustBounds();
        return true;
    case CM_DIALOGCHAR: {
        TWinControl* target = text.FocusControl();
        // The character must be the caption's hotkey, the label must show accelerators and be
        // enabled, and the target must be able to take focus.
        if (target && text.ShowAccelChar() && EffectivelyEnabled(&text) &&
            IsAccel(char32_t(message.WParam), text.Caption()) && target->CanFocus()) {
            target->SetFocus();
            message.Result = 1;
        }
        // CM_DIALOGCHAR counts as handled even when not taken, so the base class never sees it;
        // Result then keeps the value it came with.
        return true;
    }
    default:
        return false;
    }
}

void TCustomLabel::HandleMessage(TMessage& message) {
    if (HandleCaptionNotification(*this, message))
        return;
    TGraphicControl::HandleMessage(message);
    // The base class handles the font change first, so the new font is in place when the text is
    // measured again.
    if (message.Msg == CM_FONTCHANGED)
        AdjustBounds();
}

// ===========================================================================
// TCustomStaticText

TCustomStaticText::TCustomStaticText(TComponent* owner) : TCustomControl(owner) {
    // Assigns the whole style set, replacing whatever the base constructor put there.
    FControlStyle =
        TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csReplicatable, csDoubleClicks};
    SetBounds(0, 0, 65, 17);
    EnsureAccelHook();
}

void TCustomStaticText::Publish(TPublisher<TCustomStaticText>& p) {
    static const TTypeInfo borderType =
        MakeEnumType("TStaticBorderStyle", {"sbsNone", "sbsSingle", "sbsSunken"});
    p.Enum("Alignment", AlignmentType(), &TCustomStaticText::Alignment,
           &TCustomStaticText::SetAlignment)
        .Default(taLeftJustify);
    p.Bool("AutoSize", &TCustomStaticText::AutoSize, &TCustomStaticText::SetAutoSize).Default(true);
    p.Enum("BorderStyle", &borderType, &TCustomStaticText::BorderStyle,
           &TCustomStaticText::SetBorderStyle)
        .Default(sbsNone);
    p.String("Caption", &TCustomStaticText::Caption, &TCustomStaticText::SetCaption);
    p.Class("FocusControl", TWinControl::StaticClass(), &TCustomStaticText::FocusControl,
            &TCustomStaticText::SetFocusControl);
    p.Bool("ShowAccelChar", &TCustomStaticText::ShowAccelChar, &TCustomStaticText::SetShowAccelChar)
        .Default(true);
}

void TCustomStaticText::SetAlignment(TAlignment value) {
    if (StoreChanged(FAlignment, value))
        Invalidate();
}

void TCustomStaticText::SetAutoSize(bool value) {
    if (StoreChanged(FAutoSize, value))
        AdjustBounds();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle value) {
    if (!StoreChanged(FBorderStyle, value))
        return;
    AdjustBounds();
    Invalidate();
}

void TCustomStaticText::SetShowAccelChar(bool value) {
    if (!StoreChanged(FShowAccelChar, value))
        return;
    AdjustBounds();
    Invalidate();
}

void TCustomStaticText::SetFocusControl(TWinControl* value) {
    SetComponentReference(this, FFocusControl, value);
}

void TCustomStaticText::ComponentNotification(TComponent* component, TOperation operation) {
    TCustomControl::ComponentNotification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

// Unlike the label, it measures a single line with TextSizeIn and adds room for the border.
void TCustomStaticText::AdjustBounds() {
    if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading))
        return;
    // Marks are removed before measuring when they will be shown as underlines, since they take no
    // width on screen.
    std::string text = FShowAccelChar ? WithoutMarks(Caption()) : Caption();
    TSize size = TextSizeIn(Font(), text.empty() ? " " : text);
    // A single frame takes 1 pixel on each side and a sunken edge 2, e.g. 40x15 text with a sunken
    // border gives a 44x19 control.
    int border = FBorderStyle == sbsNone ? 0 : (FBorderStyle == sbsSingle ? 2 : 4);
    int x = Left();
    int w = size.cx + border;
    // As with the label, a right-justified static text grows and shrinks to the left.
    if (FAlignment == taRightJustify)
        x += Width() - w;
    SetBounds(x, Top(), w, size.cy + border);
}

// Always fills its background first, then the border, then the caption centred vertically on one
// line.
void TCustomStaticText::PaintControl() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (FBorderStyle == sbsSingle) {
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        // The frame used one pixel on each side, so the text rectangle shrinks by that much.
        InflateRect(r, -1, -1);
    } else if (FBorderStyle == sbsSunken) {
        // BF_ADJUST makes DrawEdge shrink r by the edge's width, so the text is placed inside it.
        DrawEdge(c, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    c->Brush()->SetStyle(bsClear);
    c->Font()->AssignFrom(Font());
    unsigned flags = DT_SINGLELINE | DT_VCENTER;
    if (FAlignment == taRightJustify) {
        flags |= DT_RIGHT;
        // A glyph reaching past its advance (a final Greek nu) keeps its last column.
        r.Right -= 1;
    } else if (FAlignment == taCenter)
        flags |= DT_CENTER;
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    if (!EffectivelyEnabled(this))
        c->Font()->SetColor(clGrayText);
    c->DrawText(Caption(), r, flags);
}

void TCustomStaticText::HandleMessage(TMessage& message) {
    if (HandleCaptionNotification(*this, message))
        return;
    TCustomControl::HandleMessage(message);
    if (message.Msg == CM_FONTCHANGED)
        AdjustBounds();
}

// ===========================================================================
// TButtonControl

namespace {
// Check boxes and radio buttons react to a click anywhere in their window, as on the
// platform (Qt's own only on the box and the caption).
template <class TBase> class TWholeButton : public TBase {
public:
    using TBase::TBase;

protected:
    // Replaces Qt's hit test so the whole widget rectangle counts as the button.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// The caption shows its accelerator underlined, but the key itself is ours (CM_DIALOGCHAR):
// Qt's own mnemonic shortcut is released.
void SetButtonText(QAbstractButton* button, const std::string& text) {
    // QAbstractButton::setText creates a mnemonic shortcut for a '&' in the text, so the shortcut
    // has to be cleared after setting the text, not before.
    button->setText(Q(text));
    button->setShortcut(QKeySequence());
}
} // namespace

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    // Clicks come from the Qt button (mouse, space, accelerator), not from the mouse
    // messages.
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
    // Every button control starts as a tab stop; TRadioButton changes this from its Checked state.
    SetTabStop(true);
    EnsureAccelHook();
}

// Applies the action's Checked state; the guard keeps FClicksDisabled raised, so the check box and
// radio button setters skip their Click while it holds.
void TButtonControl::ActionChange(TBasicAction* sender) {
    TWinControl::ActionChange(sender);
    if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
        TSettingGuard quiet(FClicksDisabled);
        SetChecked(action->Checked());
    }
}

void TButtonControl::Publish(TPublisher<TButtonControl>& p) {
    p.String("Caption", &TButtonControl::Caption, &TButtonControl::SetCaption);
}

// Clears any mnemonic set when the widget was created with its caption, so only CM_DIALOGCHAR
// answers the accelerator.
void TButtonControl::ConnectButton(QAbstractButton* button) {
    button->setShortcut(QKeySequence());
    UseDisabledGray(button);
    // A click handler that raises is reported here: no exception unwinds through Qt.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] {
        // Qt clicks that come while FClicksDisabled is nonzero are dropped.
        if (FClicksDisabled == 0)
            CallFromQt([this] { ButtonClicked(); });
    });
}

void TButtonControl::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        // With no widget yet there is nothing to update; the caption goes into the widget through
        // the creation parameters instead.
        if (auto* b = dynamic_cast<QAbstractButton*>(WidgetIfAllocated()))
            SetButtonText(b, Text());
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(char32_t(message.WParam), Caption()) && CanFocus()) {
            // Push buttons are clicked by their accelerator without taking the focus; check boxes
            // and radio buttons take the focus first.
            if (!dynamic_cast<TButton*>(this))
                SetFocus();
            // Calls ButtonClicked directly, so the accelerator acts the same as a click on the Qt
            // widget.
            ButtonClicked();
            message.Result = 1;
        }
        return;
    default:
        TWinControl::HandleMessage(message);
    }
}

// ===========================================================================
// TButton

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::Publish(TPublisher<TButton>& p) {
    p.Bool("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
    p.Bool("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    p.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
}

void TButton::SetDefault(bool value) {
    // The flag is stored even before the widget exists; AfterWindowCreated copies it in later.
    FDefault = value;
    if (auto* b = qobject_cast<QPushButton*>(WidgetIfAllocated()))
        b->setDefault(value);
}

// The form's ModalResult is set before the base Click runs the click handlers.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

// While any button has focus, that button is the one Enter clicks; only when no button is focused
// does the Default property decide.
bool TButton::IsActiveDefault() const {
    if (auto* focused = dynamic_cast<TButton*>(FindFocusedControl()))
        return focused == this;
    return FDefault;
}

QWidget* TButton::CreateNativeWidget(const TCreateParams& params, QWidget* parentWidget) {
    auto* b = new QPushButton(Q(params.Caption), parentWidget);
    // Qt's auto-default is off, so Enter is handled only through CM_DIALOGKEY and IsActiveDefault.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    ConnectButton(b);
    return b;
}

void TButton::AfterWindowCreated() {
    if (auto* b = qobject_cast<QPushButton*>(WidgetIfAllocated()))
        b->setDefault(FDefault);
}

void TButton::HandleMessage(TMessage& message) {
    if (message.Msg == CM_DIALOGKEY) {
        int key = int(message.WParam);
        // Enter needs this to be the active default and Escape needs Cancel; either only with no
        // Shift, Ctrl or Alt held and only if the button can take focus.
        if (((key == VK_RETURN && IsActiveDefault()) || (key == VK_ESCAPE && FCancel)) &&
            KeyboardShiftState().Empty() && CanFocus()) {
            Click();
            message.Result = 1;
        }
        // Other dialog keys are not passed to the base class here.
        return;
    }
    TButtonControl::HandleMessage(message);
}

// ===========================================================================
// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::Publish(TPublisher<TCustomCheckBox>& p) {
    static const TTypeInfo stateType =
        MakeEnumType("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
    p.Enum("Alignment", AlignmentType(), &TCustomCheckBox::Alignment,
           &TCustomCheckBox::SetAlignment)
        .Default(taRightJustify);
    p.Bool("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed)
        .Default(false);
    p.Bool("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false);
    p.Enum("State", &stateType, &TCustomCheckBox::State, &TCustomCheckBox::SetState)
        .Default(cbUnchecked);
}

// An unchanged state does nothing; otherwise the widget follows the new state and Click runs
// unless clicks are disabled.
void TCustomCheckBox::SetState(TCheckBoxState value) {
    if (!StoreChanged(FState, value))
        return;
    UpdateWidget();
    if (FClicksDisabled == 0)
        Click();
}

void TCustomCheckBox::SetAllowGrayed(bool value) {
    // Stored always and pushed to the widget only if it exists; AfterWindowCreated applies it to a
    // widget created later.
    FAllowGrayed = value;
    if (auto* b = qobject_cast<QCheckBox*>(WidgetIfAllocated()))
        b->setTristate(value);
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
    if (!StoreChanged(FAlignment, value))
        return;
    // Left-justified means the caption is to the left of the box, which is done by reversing the
    // widget's layout direction.
    if (QWidget* w = WidgetIfAllocated())
        w->setLayoutDirection(value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it the state flips
// between unchecked and checked.
void TCustomCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

// Qt has already changed its own check state on the click, so the widget is rewritten from FState
// afterwards so the two agree.
void TCustomCheckBox::ButtonClicked() {
    Toggle();
    UpdateWidget();
}

void TCustomCheckBox::UpdateWidget() {
    auto* b = qobject_cast<QCheckBox*>(WidgetIfAllocated());
    if (!b)
        return;
    // The blocker keeps the widget's signals from reaching any connection while the program sets
    // its state.
    QSignalBlocker block(b);
    b->setCheckState(FState == cbChecked  ? Qt::Checked
                     : FState == cbGrayed ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
}

QWidget* TCustomCheckBox::CreateNativeWidget(const TCreateParams& params, QWidget* parentWidget) {
    auto* b = new TWholeButton<QCheckBox>(Q(params.Caption), parentWidget);
    b->setFocusPolicy(Qt::StrongFocus);
    ConnectButton(b);
    return b;
}

void TCustomCheckBox::AfterWindowCreated() {
    auto* b = qobject_cast<QCheckBox*>(WidgetIfAllocated());
    if (!b)
        return;
    // Settings made before the widget existed were only stored, so they are all applied here once
    // it is created.
    b->setTristate(FAllowGrayed);
    b->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    UpdateWidget();
}

// ===========================================================================
// TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::Publish(TPublisher<TRadioButton>& p) {
    p.Enum("Alignment", AlignmentType(), &TRadioButton::Alignment, &TRadioButton::SetAlignment)
        .Default(taRightJustify);
    p.Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}

// Only an actual change goes on; a checked button becomes the tab stop, so Tab reaches the checked
// button of a group.
void TRadioButton::SetChecked(bool value) {
    if (!StoreChanged(FChecked, value))
        return;
    SetTabStop(value);
    UpdateWidget();
    // Unchecking a button neither touches its siblings nor clicks, which also ends the recursion
    // when siblings are unchecked from the loop below.
    if (!value)
        return;
    // The other radio buttons of the parent go off.
    if (TWinControl* p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this)
                r->SetChecked(false);
    if (FClicksDisabled == 0)
        Click();
}

void TRadioButton::SetAlignment(TAlignment value) {
    if (!StoreChanged(FAlignment, value))
        return;
    if (QWidget* w = WidgetIfAllocated())
        w->setLayoutDirection(value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TRadioButton::ButtonClicked() {
    SetChecked(true);
    UpdateWidget();
}

// Arrow keys without modifiers move to the previous or next radio button in the parent's tab
// order, wrapping around the ends.
void TRadioButton::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TButtonControl::HandleKeyDown(key, shift);
    const bool back = key == VK_UP || key == VK_LEFT;
    if ((!back && key != VK_DOWN && key != VK_RIGHT) || !shift.Empty() || !Parent())
        return;
    // The group holds this button even when it cannot take focus, together with the siblings that
    // can.
    std::vector<TRadioButton*> group;
    for (TWinControl* c : Parent()->TabList())
        if (auto* r = dynamic_cast<TRadioButton*>(c); r && (r == this || r->CanFocus()))
            group.push_back(r);
    const auto at = std::find(group.begin(), group.end(), this);
    if (group.size() < 2 || at == group.end())
        return;
    const size_t n = group.size();
    const size_t here = size_t(at - group.begin());
    // Indices wrap with modulo, e.g. with three buttons, going back from index 0 gives (0 + 3 - 1)
    // % 3 = 2.
    TRadioButton* next = group[back ? (here + n - 1) % n : (here + 1) % n];
    // Zeroing the key marks it as consumed for whoever reads it after this handler.
    key = 0;
    next->SetFocus();
    // The button reached answers as to a click: its group may refuse the change.
    next->ButtonClicked();
}

void TRadioButton::UpdateWidget() {
    auto* b = qobject_cast<QRadioButton*>(WidgetIfAllocated());
    if (!b)
        return;
    QSignalBlocker block(b);
    b->setChecked(FChecked);
}

QWidget* TRadioButton::CreateNativeWidget(const TCreateParams& params, QWidget* parentWidget) {
    auto* b = new TWholeButton<QRadioButton>(Q(params.Caption), parentWidget);
    // Qt's own exclusivity is off because SetChecked unchecks the sibling radio buttons of the
    // parent itself.
    b->setAutoExclusive(false);
    b->setFocusPolicy(Qt::StrongFocus);
    ConnectButton(b);
    return b;
}

void TRadioButton::AfterWindowCreated() {
    if (!WidgetIfAllocated())
        return;
    WidgetIfAllocated()->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft
                                                                        : Qt::LeftToRight);
    UpdateWidget();
}

// ===========================================================================
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    // Accepts child controls, unlike the radio group that derives from it.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                  csSetCaption,      csDoubleClicks, csReplicatable};
    SetBounds(0, 0, 185, 105);
    EnsureAccelHook();
}

void TCustomGroupBox::Publish(TPublisher<TCustomGroupBox>& p) {
    p.String("Caption", &TCustomGroupBox::Caption, &TCustomGroupBox::SetCaption);
}

void TCustomGroupBox::PaintControl() {
    TCanvas* c = Canvas();
    c->Font()->AssignFrom(Font());
    int h = c->TextHeight("0");
    // The etched frame starts half a text line down so the caption sits across its top edge.
    TRect r(0, h / 2 - 1, Width(), Height());
    DrawEdge(c, r, EDGE_ETCHED, BF_RECT);
    std::string text = Caption();
    if (text.empty())
        return;
    // The caption rectangle begins 8 pixels in with zero width; DT_CALCRECT widens it to the text.
    TRect t(8, 0, 0, h);
    c->DrawText(text, t, DT_SINGLELINE | DT_CALCRECT);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // Filling the caption rectangle with the background cuts the frame line out behind the text.
    c->FillRect(t);
    c->Brush()->SetStyle(bsClear);
    if (!EffectivelyEnabled(this))
        c->Font()->SetColor(clGrayText);
    c->DrawText(text, t, DT_SINGLELINE);
}

void TCustomGroupBox::ArrangeChildren(TControl* control, TRect& rect) {
    // Children are placed below the caption line and 2 pixels in from every side.
    rect.Top += TextHeightOf(Font());
    InflateRect(rect, -2, -2);
    TCustomControl::ArrangeChildren(control, rect);
}

void TCustomGroupBox::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(char32_t(message.WParam), Caption()) && CanFocus()) {
            // The group box itself does not take the focus; SelectNext is called with no starting
            // control to move it.
            SelectNext(nullptr, true, true);
            message.Result = 1;
            return;
        }
        // A character that is not this caption's accelerator goes on to the base class.
        TCustomControl::HandleMessage(message);
        return;
    default:
        TCustomControl::HandleMessage(message);
    }
}

// ===========================================================================
// TCustomRadioGroup

namespace {
// A radio button of a radio group: its clicks count only while the group may change.
class TGroupButton : public TRadioButton {
public:
    // canModify is asked on each click whether the group may change.
    TGroupButton(TCustomRadioGroup* group, std::function<bool()> canModify)
        : TRadioButton(group), FCanModify(std::move(canModify)) {}

protected:
    // When the group refuses, the Qt widget, which has already toggled itself, is set back to the
    // stored Checked state.
    void ButtonClicked() override {
        if (FCanModify())
            TRadioButton::ButtonClicked();
        else
            UpdateWidgetState();
    }

private:
    void UpdateWidgetState() {
        if (auto* b = qobject_cast<QRadioButton*>(WidgetIfAllocated())) {
            QSignalBlocker block(b);
            b->setChecked(Checked());
        }
    }
    std::function<bool()> FCanModify;
};
} // namespace

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), FItems(std::make_unique<TStringList>()) {
    // The group holds only the buttons it builds from Items.
    FControlStyle.Exclude(csAcceptsControls);
    // Any change to the items list rebuilds the buttons through ItemsChanged.
    FItems->SetOnChange(TNotifyEvent([this](TObject* s) { ItemsChanged(s); }));
}

TCustomRadioGroup::~TCustomRadioGroup() {
    // The handler captures this, so it is detached before the members, FItems among them, are
    // destroyed.
    FItems->SetOnChange(TNotifyEvent());
}

void TCustomRadioGroup::Publish(TPublisher<TCustomRadioGroup>& p) {
    p.Integer("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).Default(1);
    p.Class("Items", TStrings::StaticClass(), &TCustomRadioGroup::Items,
            &TCustomRadioGroup::SetItems);
    p.Integer("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex)
        .Default(-1);
}

void TCustomRadioGroup::SetItems(const TStrings* value) {
    AssignStrings(*FItems, value);
}

void TCustomRadioGroup::SetItemIndex(int value) {
    // While loading, the buttons do not exist yet, so the raw value is stored and AfterLoad checks
    // it against the items.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
        FItemIndex = value;
        return;
    }
    // Out-of-range values are clamped, e.g. with 3 buttons, 7 becomes 2 and -5 becomes -1.
    value = std::clamp(value, -1, int(FButtons.size()) - 1);
    if (value == FItemIndex)
        return;
    // The old button is unchecked before FItemIndex moves.
    if (FItemIndex >= 0 && FItemIndex < int(FButtons.size()))
        FButtons[FItemIndex]->SetChecked(false);
    FItemIndex = value;
    // Checking the button clicks it, and its click is the group's.
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(int value) {
    // Columns are kept between 1 and 16, and only a real change rearranges the buttons.
    value = std::clamp(value, 1, 16);
    if (!StoreChanged(FColumns, value))
        return;
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
    if (ComponentState().Contains(csLoading))
        return;
    // An index that no longer names an item falls back to -1, no selection.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    UpdateButtons();
}

void TCustomRadioGroup::AfterLoad() {
    TCustomGroupBox::AfterLoad();
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    UpdateButtons();
}

void TCustomRadioGroup::UpdateButtons() {
    int n = FItems->Count();
    // Surplus buttons are deleted from the end and missing ones appended, so existing buttons keep
    // their positions.
    while (int(FButtons.size()) > n) {
        TRadioButton* b = FButtons.back();
        FButtons.pop_back();
        delete b;
    }
    // Each new button reports its clicks to ButtonClick and asks CanModify before it may change.
    while (int(FButtons.size()) < n) {
        auto* b = new TGroupButton(this, [this] { return CanModify(); });
        b->SetOnClick(
            TNotifyEvent([this](TObject* s) { ButtonClick(static_cast<TRadioButton*>(s)); }));
        b->SetParent(this);
        FButtons.push_back(b);
    }
    // FUpdating makes ButtonClick ignore the clicks that SetChecked fires below; the previous
    // value comes back even if an exception leaves the loop.
    bool saved = FUpdating;
    FUpdating = true;
    try {
        for (int i = 0; i < n; ++i) {
            FButtons[i]->SetCaption(FItems->Get(i));
            // Checking the button at FItemIndex unchecks its siblings; later buttons are then
            // unchecked with no change.
            FButtons[i]->SetChecked(i == FItemIndex);
            FButtons[i]->SetEnabled(true);
        }
    } catch (...) {
        FUpdating = saved;
        throw;
    }
    FUpdating = saved;
    ArrangeButtons();
    Invalidate();
}

// Fills column by column, e.g. 5 buttons in 2 columns give 3 per column; with client width 185,
// client height 105 and text height 15, each button is 87 wide and 28 high, top is 16, and button
// 4 lands at (95, 44).
void TCustomRadioGroup::ArrangeButtons() {
    int n = int(FButtons.size());
    if (n == 0)
        return;
    int h = TextHeightOf(Font());
    int perColumn = (n + FColumns - 1) / FColumns;
    int width = (ClientWidth() - 10) / FColumns;
    int rest = ClientHeight() - h - 5;
    int height = rest / perColumn;
    int top = h + 1 + (rest % perColumn) / 2;
    for (int i = 0; i < n; ++i)
        FButtons[i]->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + top, width,
                               height);
}

// Turns a button's click into the group's selection and the group's own Click.
void TCustomRadioGroup::ButtonClick(TRadioButton* button) {
    // Clicks coming from UpdateButtons setting the buttons are not user choices and are ignored.
    if (FUpdating)
        return;
    auto it = std::find(FButtons.begin(), FButtons.end(), button);
    if (it == FButtons.end())
        return;
    FItemIndex = int(it - FButtons.begin());
    Click();
}

void TCustomRadioGroup::HandleResize() {
    // The buttons are placed for the new size before the base class handles the resize.
    ArrangeButtons();
    TCustomGroupBox::HandleResize();
}

void TCustomRadioGroup::HandleMessage(TMessage& message) {
    if (message.Msg == CM_FONTCHANGED) {
        TCustomGroupBox::HandleMessage(message);
        // The button rows depend on the text height, so they are placed again once the base has
        // handled the new font.
        ArrangeButtons();
        return;
    }
    TCustomGroupBox::HandleMessage(message);
}

// ===========================================================================
// TScrollBar

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
    FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
    SetTabStop(true);
    // Starts with the system's horizontal scroll bar height.
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
}

void TScrollBar::Publish(TPublisher<TScrollBar>& p) {
    static const TTypeInfo kindType =
        MakeEnumType("TScrollBarKind", {"sbHorizontal", "sbVertical"});
    p.Enum("Kind", &kindType, &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
    p.Integer("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
    p.Integer("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
    p.Integer("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
    p.Integer("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
    p.Integer("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
    p.Integer("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
    p.Event("OnChange", &TScrollBar::OnChange, &TScrollBar::SetOnChange);
    p.Event("OnScroll", &TScrollBar::OnScroll, &TScrollBar::SetOnScroll);
}

QScrollBar* TScrollBar::ScrollWidget() {
    return qobject_cast<QScrollBar*>(Widget());
}

void TScrollBar::SetKind(TScrollBarKind value) {
    if (!StoreChanged(FKind, value))
        return;
    // A change of kind swaps width and height, except while loading, where the stored bounds are
    // already meant for the new kind.
    if (!ComponentState().Contains(csLoading))
        SetBounds(Left(), Top(), Height(), Width());
    // The Qt orientation is set only when the widget is constructed, so the widget is created
    // again.
    RecreateWnd();
}

void TScrollBar::SetParams(int position, int min, int max) {
    // Max below Min raises EInvalidOperation before anything is stored.
    if (max < min)
        throw EInvalidOperation("Scrollbar property out of range");
    // The position is clamped into the new range, e.g. position 150 with 0..100 becomes 100.
    position = std::clamp(position, min, max);
    bool rangeChanged = min != FMin || max != FMax;
    FMin = min;
    FMax = max;
    // Change runs only when the clamped position actually moved, not for a range change alone.
    if (rangeChanged)
        ApplyParams();
    if (position != FPosition) {
        FPosition = position;
        ApplyParams();
        Change();
    }
}

void TScrollBar::SetPageSize(int value) {
    // Negative page sizes become 0.
    FPageSize = std::max(0, value);
    ApplyParams();
}

void TScrollBar::ApplyParams() {
    QScrollBar* s = WidgetOf<QScrollBar>(this);
    if (!s)
        return;
    // While the guard holds, the slider's signal handlers see FSetting nonzero and do nothing.
    TProgramChange change(FSetting, s);
    // The Qt maximum leaves room for the page, e.g. Min 0, Max 100, PageSize 10 give a Qt range of
    // 0 to 91; PageSize 0 or 1 keeps 0 to 100.
    s->setRange(FMin, std::max(FMin, FMax - std::max(0, FPageSize - 1)));
    s->setSingleStep(FSmallChange);
    // The page step is the page size when one is set, else LargeChange, and never below 1.
    s->setPageStep(std::max(1, FPageSize > 0 ? FPageSize : FLargeChange));
    s->setValue(FPosition);
    s->setSliderPosition(FPosition);
}

void TScrollBar::Change() {
    if (FOnChange)
        FOnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& position) {
    if (FOnScroll)
        FOnScroll(this, code, position);
}

void TScrollBar::DoScroll(TScrollCode code, int trackPosition) {
    // Works out the new position from the scroll code, clamps it, lets OnScroll adjust it through
    // the reference, then sets it.
    int pos = FPosition;
    switch (code) {
    case scLineUp:
        pos -= FSmallChange;
        break;
    case scLineDown:
        pos += FSmallChange;
        break;
    case scPageUp:
        pos -= FLargeChange;
        break;
    case scPageDown:
        pos += FLargeChange;
        break;
    case scPosition:
    case scTrack:
        pos = trackPosition;
        break;
    case scTop:
        pos = FMin;
        break;
    case scBottom:
        pos = FMax;
        break;
    case scEndScroll:
        break;
    }
    // Steps are clamped to the range, e.g. position 95 with SmallChange 10 scrolling a line down
    // gives 100, not 105.
    pos = std::clamp(pos, FMin, FMax);
    // OnScroll gets the clamped value and may change it before SetPosition uses it.
    Scroll(code, pos);
    SetPosition(pos);
}

void TScrollBar::UserAction(int action) {
    QScrollBar* s = WidgetOf<QScrollBar>(this);
    if (!s)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        DoScroll(scLineDown, 0);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        DoScroll(scLineUp, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        DoScroll(scPageDown, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        DoScroll(scPageUp, 0);
        break;
    case QAbstractSlider::SliderToMinimum:
        DoScroll(scTop, 0);
        break;
    case QAbstractSlider::SliderToMaximum:
        DoScroll(scBottom, 0);
        break;
    // Dragging passes the slider's current position as the track position.
    case QAbstractSlider::SliderMove:
        DoScroll(scTrack, s->sliderPosition());
        break;
    // Actions with no scroll code leave the slider untouched.
    default:
        return;
    }
    // Qt sets its value from the slider position once this returns.
    TProgramChange change(FSetting, s);
    s->setSliderPosition(FPosition);
}

void TScrollBar::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TWinControl::HandleKeyDown(key, shift);
    TScrollCode code;
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        code = scLineUp;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        code = scLineDown;
        break;
    case VK_PRIOR:
        code = scPageUp;
        break;
    case VK_NEXT:
        code = scPageDown;
        break;
    case VK_HOME:
        code = scTop;
        break;
    case VK_END:
        code = scBottom;
        break;
    default:
        return;
    }
    // Left and Up both scroll back and Right and Down forward, whatever the Kind; the key is
    // zeroed once it has scrolled.
    key = 0;
    DoScroll(code, 0);
}

QWidget* TScrollBar::CreateNativeWidget(const TCreateParams&, QWidget* parentWidget) {
    auto* s = new QScrollBar(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, parentWidget);
    s->setFocusPolicy(Qt::StrongFocus);
    s->setContextMenuPolicy(Qt::NoContextMenu);
    // Only user actions are reported; actions that come while ApplyParams or UserAction writes the
    // slider are skipped.
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this](int action) {
        if (FSetting == 0)
            CallFromQt([this, action] { UserAction(action); });
    });
    // On release, the last position is reported as scPosition and then the scroll is ended with
    // scEndScroll.
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [this] {
        if (FSetting != 0)
            return;
        CallFromQt([this] {
            DoScroll(scPosition, FPosition);
            DoScroll(scEndScroll, 0);
        });
    });
    return s;
}

void TScrollBar::AfterWindowCreated() {
    // A fresh widget gets the stored range, steps and position, including values set before it
    // existed.
    ApplyParams();
}

// ===========================================================================

namespace {
// The classes are registered while this file's statics are initialized, before any code looks them
// up by name.
const bool kRegistered = [] {
    RegisterClasses({TLabel::StaticClass(), TStaticText::StaticClass(), TButton::StaticClass(),
                     TCheckBox::StaticClass(), TRadioButton::StaticClass(),
                     TGroupBox::StaticClass(), TRadioGroup::StaticClass(),
                     TScrollBar::StaticClass()});
    return true;
}();
} // namespace
