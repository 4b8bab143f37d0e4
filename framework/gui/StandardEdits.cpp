/*
 * Single-line (TCustomEdit) and multi-line (TCustomMemo) edit controls built on QLineEdit and
 * QPlainTextEdit. Each keeps its text and selection in its own fields while no widget exists, and
 * reads them from the widget while one does; BeforeWindowDestroyed saves that state and
 * AfterWindowCreated puts it back, so RecreateWnd loses nothing. Changes made by code go through
 * FSetting-guarded or signal-blocked paths, and the widget's own edit signal marks the text
 * Modified. Either path calls NotifyChange, and OnChange runs only when a CN_COMMAND carrying
 * EN_CHANGE comes back. Clipboard commands, the context menu and selection all arrive as
 * window-style messages through HandleMessage.
 */
#include "framework/gui/StandardControls.h"

#include "framework/gui/ControlHelpers.h"
#include "framework/gui/Translations.h"
#include "framework/gui/WindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QString>
#include <QTextCursor>

#include <algorithm>
#include <limits>

using namespace ControlHelpers;

namespace {

// What an edit box's own menu offers, by the box's state.
struct TEditMenuState {
    bool CanModify = false;     // not read-only: the editing commands are offered
    bool CanUndo = false;       // there is a change to take back
    bool HasSelection = false;  // cut, copy and delete have something to act on
    bool CanCopy = true;        // false for a password: its text never leaves the box
    bool CanSelectMore = false; // there is text, not all of it selected
};

// The menu the window system gives every edit box: Undo, Cut, Copy, Paste, Delete and
// Select all, each a message to the edit, each enabled by its state (a read-only box offers
// only Copy and Select all). Its texts are the toolkit's own edit menu's, in Greek. It
// comes up at the screen point, a pop-up of the edit's window, and goes with it.
void PopupEditMenu(TWinControl* edit, const TEditMenuState& state, TPoint at) {
    // The menu is parented to the native widget, so without one there is nothing to show it from
    // and the call does nothing.
    QWidget* widget = edit->WidgetIfAllocated();
    if (!widget)
        return;
    auto* menu = new QMenu(widget);
    // Each popup is a fresh QMenu that deletes itself once closed, so repeated right clicks don't
    // pile up menus under the edit.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("edit_menu"));
    // Each entry sends its message back through Perform, so the menu takes the same path as a
    // keyboard shortcut or a program's own message. CallFromQt wraps the call because it runs
    // inside a Qt signal.
    auto add = [&](const char* source, bool enabled, UINT msg, WPARAM wParam = 0,
                   LPARAM lParam = 0) {
        QAction* action = menu->addAction(Q(ToolkitTranslation("QLineEdit", source)));
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, [edit, msg, wParam, lParam] {
            CallFromQt([&] { edit->Perform(msg, wParam, lParam); });
        });
    };
    // The clipboard is read once, when the menu is built, so Paste's enabled state reflects the
    // clipboard at that moment.
    const bool clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
    if (state.CanModify) {
        add("&Undo", state.CanUndo, WM_UNDO);
        menu->addSeparator();
        add("Cu&t", state.HasSelection && state.CanCopy, WM_CUT);
    }
    add("&Copy", state.HasSelection && state.CanCopy, WM_COPY);
    if (state.CanModify) {
        add("&Paste", clipboardHasText, WM_PASTE);
        add("Delete", state.HasSelection, WM_CLEAR);
    }
    menu->addSeparator();
    // Select all is sent as EM_SETSEL 0..-1; both edit kinds read an end below zero as "to the end
    // of the text".
    add("Select All", state.CanSelectMore, EM_SETSEL, 0, LPARAM(-1));
    menu->popup(QPoint(at.X, at.Y));
}

// Where a WM_CONTEXTMENU asks for the menu: its screen point, or, asked by the keyboard,
// the middle of the control.
TPoint ContextMenuPoint(TControl* control, const TMessage& message) {
    // An LParam of -1 marks a menu asked for from the keyboard; the menu then opens at the
    // control's centre, e.g. a 100x24 box opens at client (50,12) turned into screen coordinates.
    if (message.LParam == LPARAM(-1))
        return control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2));
    // The point is packed as two signed 16-bit words, so a coordinate left of the main screen
    // survives: low word 0xFFFB becomes x = -5.
    return TPoint(int16_t(message.LParam & 0xFFFF), int16_t((message.LParam >> 16) & 0xFFFF));
}

} // namespace

// ===========================================================================
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    StartInputControl(this, FColor, 121, 25);
    // Fits the height to the font now, unless AutoSize, border style or loading state make
    // AdjustHeight skip.
    AdjustHeight();
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::Publish(TPublisher<TCustomEdit>& p) {
    // The enum type is a function-local static, built once and shared by every Publish call.
    static const TTypeInfo caseType =
        MakeEnumType("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
    p.Enum("Alignment", AlignmentType(), &TCustomEdit::Alignment, &TCustomEdit::SetAlignment)
        .Default(taLeftJustify);
    p.Bool("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    p.Bool("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(true);
    p.Enum("CharCase", &caseType, &TCustomEdit::CharCase, &TCustomEdit::SetCharCase)
        .Default(ecNormal);
    p.Bool("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection)
        .Default(true);
    p.Integer("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    p.Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    p.String("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
    p.Event("OnChange", &TCustomEdit::OnChange, &TCustomEdit::SetOnChange);
}

QLineEdit* TCustomEdit::LineEdit() {
    return qobject_cast<QLineEdit*>(Widget());
}

namespace {
// Converts via QString so that case mapping covers non-ASCII letters and not just bytes.
std::string ApplyCharCase(const std::string& s, TEditCharCase charCase) {
    if (charCase == ecUpperCase)
        return S(Q(s).toUpper());
    if (charCase == ecLowerCase)
        return S(Q(s).toLower());
    return s;
}
} // namespace

// While the widget exists it holds the live text; FText is only the copy kept while there is none.
std::string TCustomEdit::Text() const {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        return S(le->text());
    return FText;
}

// The new value gets the char case applied before it is compared, so setting "abc" into an
// upper-case box that already shows "ABC" does nothing and sends no change notice.
void TCustomEdit::SetText(const std::string& value) {
    std::string v = ApplyCharCase(value, FCharCase);
    if (v == Text())
        return;
    SetTextSilently(v);
    // A text set by code is not the user's change, so Modified is cleared.
    FModified = false;
    NotifyChange();
    TextChanged();
}

void TCustomEdit::SetTextSilently(const std::string& value) {
    FText = value;
    FSelStart = FSelLength = 0;
    if (QLineEdit* le = WidgetOf<QLineEdit>(this)) {
        // TProgramChange holds FSetting around setText, so the textEdited handler made in
        // CreateNativeWidget, which acts only when FSetting is 0, doesn't treat this as the user's
        // edit.
        TProgramChange change(FSetting, le);
        le->setText(Q(value));
    }
}

void TCustomEdit::NotifyChange() {
    NotifyParent(this, EN_CHANGE);
}

// Runs the OnChange handler; it is reached from HandleMessage when an EN_CHANGE command comes
// back, not straight from NotifyChange.
void TCustomEdit::Change() {
    if (FOnChange)
        FOnChange(this);
}

// The common end of every user edit: it copies the widget's text into FText, sets Modified and
// sends the change notice.
void TCustomEdit::UserEdited() {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        FText = S(le->text());
    FModified = true;
    NotifyChange();
}

// Runs a widget edit with FSetting held, so the textEdited handler stands aside, then reports it
// once through UserEdited as the user's edit.
void TCustomEdit::EditAsUser(const std::function<void()>& edit) {
    {
        TSettingGuard g(FSetting);
        edit();
    }
    UserEdited();
}

void TCustomEdit::SetMaxLength(int value) {
    // Negative limits become 0, which everywhere below means "no limit".
    FMaxLength = std::max(0, value);
}

void TCustomEdit::SetReadOnly(bool value) {
    FReadOnly = value;
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        le->setReadOnly(value);
}

void TCustomEdit::SetAutoSize(bool value) {
    if (StoreChanged(FAutoSize, value))
        AdjustHeight();
}

// Only a single-bordered, auto-sizing box that isn't loading is resized; the height is the font's
// text height plus 8, e.g. 13 gives 21.
void TCustomEdit::AdjustHeight() {
    if (!FAutoSize || FBorderStyle != bsSingle || ComponentState().Contains(csLoading))
        return;
    SetHeight(TextHeightOf(Font()) + 8);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
    if (!StoreChanged(FBorderStyle, value))
        return;
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        le->setFrame(value != bsNone);
    AdjustHeight();
    // Border width enters the text margin sums, so margins are recomputed after the frame changes.
    ApplyEditRect();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (!StoreChanged(FCharCase, value))
        return;
    // Switching to upper or lower case rewrites the present text through SetText, which applies
    // the new case; switching back to ecNormal leaves the text as it is.
    if (value != ecNormal)
        SetText(Text());
}

void TCustomEdit::SetPasswordChar(char32_t value) {
    FPasswordChar = value;
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        le->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetAlignment(TAlignment value) {
    if (StoreChanged(FAlignment, value))
        RecreateWnd();
}

bool TCustomEdit::Modified() const {
    return FModified;
}

void TCustomEdit::SetModified(bool value) {
    FModified = value;
}

int TCustomEdit::SelStart() const {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
    return FSelStart;
}

void TCustomEdit::SetSelStart(int value) {
    // Lengths are counted in QString UTF-16 units, like the widget's positions, not in bytes of
    // the UTF-8 string.
    int len = int(Q(Text()).size());
    value = std::clamp(value, 0, len);
    FSelStart = value;
    FSelLength = 0;
    if (QLineEdit* le = WidgetOf<QLineEdit>(this)) {
        // Signals are blocked so that the caret move isn't reported as a user's action.
        QSignalBlocker block(le);
        le->deselect();
        le->setCursorPosition(value);
    }
}

int TCustomEdit::SelLength() const {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        return le->selectionLength();
    return FSelLength;
}

void TCustomEdit::SetSelLength(int value) {
    int start = SelStart();
    int len = int(Q(Text()).size());
    // A negative length selects backwards from the start. With start 3 in a 10-character text, 20
    // becomes 7 and -5 becomes -3.
    value = std::clamp(value, -start, len - start);
    FSelStart = start;
    FSelLength = value;
    if (QLineEdit* le = WidgetOf<QLineEdit>(this)) {
        QSignalBlocker block(le);
        le->setSelection(start, value);
    }
}

std::string TCustomEdit::SelText() const {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        return S(le->selectedText());
    QString t = Q(FText);
    return S(t.mid(FSelStart, FSelLength));
}

void TCustomEdit::SetSelText(const std::string& value) {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this)) {
        {
            // insert replaces the selection at the caret; FSetting is held so textEdited is
            // ignored, and the change is reported below as a program's change, leaving Modified as
            // it was.
            TProgramChange change(FSetting, le);
            le->insert(Q(value));
        }
        FText = S(le->text());
    } else {
        QString t = Q(FText);
        t.replace(FSelStart, FSelLength, Q(value));
        FText = S(t);
        // Without a widget, the stored selection collapses to a caret just after the inserted
        // text, as the widget would leave it.
        FSelStart += int(Q(value).size());
        FSelLength = 0;
    }
    NotifyChange();
    TextChanged();
}

void TCustomEdit::SelectAll() {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this)) {
        QSignalBlocker block(le);
        le->selectAll();
        return;
    }
    FSelStart = 0;
    FSelLength = int(Q(FText).size());
}

void TCustomEdit::Undo() {
    Perform(WM_UNDO);
}

bool TCustomEdit::CanUndo() const {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    return le && le->isUndoAvailable();
}

int TCustomEdit::CaretPos() const {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    // With no widget the caret is taken to be at the end of the stored selection.
    return le ? le->cursorPosition() : FSelStart + FSelLength;
}

TRect TCustomEdit::EditRect() const {
    if (FHasEditRect)
        return FEditRect;
    // The default rectangle is the client area inside a 2-pixel single border, e.g. a 100x24 box
    // gives (2,2,98,22).
    int f = FBorderStyle == bsSingle ? 2 : 0;
    return TRect(f, f, Width() - f, Height() - f);
}

void TCustomEdit::SetEditRect(const TRect& rect) {
    FHasEditRect = true;
    FEditRect = rect;
    ApplyEditRect();
}

void TCustomEdit::ResetEditRect() {
    FHasEditRect = false;
    ApplyEditRect();
}

void TCustomEdit::ApplyEditRect() {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (!le)
        return;
    // Without a rectangle set by message, the text uses the full area, with no extra margins.
    if (!FHasEditRect) {
        le->setTextMargins(0, 0, 0, 0);
        return;
    }
    int f = FBorderStyle == bsSingle ? 2 : 0;
    // Margins are the rectangle's distance from the inside of the border, clamped at 0. In a
    // 100x24 box with a border, rect (4,3,96,22) gives left 2, top 1, right 2, bottom 0.
    le->setTextMargins(std::max(0, FEditRect.Left - f), std::max(0, FEditRect.Top - f),
                       std::max(0, Width() - f - FEditRect.Right),
                       std::max(0, Height() - f - FEditRect.Bottom));
}

QWidget* TCustomEdit::CreateNativeWidget(const TCreateParams& params, QWidget* parentWidget) {
    auto* le = new QLineEdit(parentWidget);
    // Qt's own menu is switched off; right clicks reach WM_CONTEXTMENU and the window-system menu
    // built here instead.
    le->setContextMenuPolicy(Qt::NoContextMenu);
    UseDisabledGray(le);
    // Qt's own length limit is set to kNoQtLimit; FMaxLength is checked instead in HandleKeyPress
    // and HandlePaste, where a refusal can beep.
    le->setMaxLength(kNoQtLimit);
    le->setFocusPolicy(Qt::StrongFocus);
    le->setText(Q(FText));
    // A change handler that raises is reported here: no exception unwinds through Qt.
    QObject::connect(le, &QLineEdit::textEdited, le, [this] {
        // Only edits made while FSetting is 0 count as the user's. The connection has le as
        // context, so it ends with the widget.
        if (FSetting == 0)
            CallFromQt([this] { UserEdited(); });
    });
    return le;
}

void TCustomEdit::AfterWindowCreated() {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (!le)
        return;
    // Signals stay blocked while the saved state is pushed into the new widget, so restoring it
    // raises no change.
    QSignalBlocker block(le);
    le->setFrame(FBorderStyle != bsNone);
    le->setReadOnly(FReadOnly);
    le->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
    Qt::Alignment a = Qt::AlignVCenter;
    a |= FAlignment == taRightJustify ? Qt::AlignRight
         : FAlignment == taCenter     ? Qt::AlignHCenter
                                      : Qt::AlignLeft;
    le->setAlignment(a);
    // A stored selection is restored as a selection; a zero length puts the caret alone at
    // FSelStart.
    if (FSelLength != 0)
        le->setSelection(FSelStart, FSelLength);
    else
        le->setCursorPosition(FSelStart);
    ApplyEditRect();
}

void TCustomEdit::BeforeWindowDestroyed() {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this)) {
        // Text and selection are read from the widget while it still exists, so AfterWindowCreated
        // can restore them in a recreated one.
        FText = S(le->text());
        FSelStart = SelStart();
        FSelLength = SelLength();
    }
}

void TCustomEdit::HandleResize() {
    // Margins depend on width and height, so they are recomputed on every resize.
    ApplyEditRect();
    TWinControl::HandleResize();
}

void TCustomEdit::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TWinControl::HandleKeyDown(key, shift);
    // A base handler that set key to 0 has taken the key, and the edit leaves it alone.
    if (key == 0)
        return;
    // Ctrl counts only without Alt, so AltGr combinations (Ctrl+Alt) still type characters.
    bool ctrl = shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    bool shiftOnly = shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    UINT msg = 0;
    if ((ctrl && key == 'X') || (shiftOnly && key == VK_DELETE))
        msg = WM_CUT;
    else if ((ctrl && key == 'C') || (ctrl && key == VK_INSERT))
        msg = WM_COPY;
    else if ((ctrl && key == 'V') || (shiftOnly && key == VK_INSERT))
        msg = WM_PASTE;
    else if (ctrl && key == 'Z')
        msg = WM_UNDO;
    if (msg != 0) {
        Perform(msg);
        // A mapped key is consumed so the widget doesn't run its own clipboard command as well.
        key = 0;
    }
}

void TCustomEdit::HandleKeyPress(char32_t& key) {
    TWinControl::HandleKeyPress(key);
    if (key == 0)
        return;
    // Control characters other than backspace (8) pass on unchanged and are not filtered here.
    if (key < 0x20 && key != 8)
        return;
    // A read-only box swallows every typed character, backspace included.
    if (!CanModify()) {
        key = 0;
        return;
    }
    if (key == 8)
        return;
    if (FCharCase != ecNormal) {
        QString c = QString::fromUcs4(&key, 1);
        c = FCharCase == ecUpperCase ? c.toUpper() : c.toLower();
        // If the case mapping gives no character, the key stays as it was; a mapping to several
        // units keeps only the first.
        key = c.toUcs4().value(0, key);
    }
    // Typing replaces the selection, so the selected units are subtracted first: text 10,
    // selection 2, limit 8 gives 8 >= 8 and the key is refused with a beep.
    if (FMaxLength > 0 && int(Q(Text()).size()) - SelLength() >= FMaxLength) {
        MessageBeep(0);
        key = 0;
    }
}

void TCustomEdit::HandleEnter() {
    // Focus gained by a mouse click doesn't select all, so the click can place the caret where it
    // lands.
    if (FAutoSelect && !FMouseEntering)
        SelectAll();
    TWinControl::HandleEnter();
}

void TCustomEdit::HandleExit() {
    TWinControl::HandleExit();
}

void TCustomEdit::HandleCut(TMessage&) {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (!le || !le->hasSelectedText())
        return;
    // Cut in a read-only box only copies, leaving the text untouched.
    if (!CanModify()) {
        le->copy();
        return;
    }
    le->cut();
}

void TCustomEdit::HandlePaste(TMessage&) {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (!le || !CanModify())
        return;
    QString text = QGuiApplication::clipboard()->text();
    // A single-line edit takes the first line only.
    qsizetype eol = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (eol >= 0)
        text.truncate(eol);
    if (FMaxLength > 0) {
        // Room counts the selection as freed, since insert replaces it: limit 10, text 7,
        // selection 2 gives room 5.
        int room = FMaxLength - (int(le->text().size()) - le->selectionLength());
        text.truncate(std::max(0, room));
    }
    if (FCharCase != ecNormal)
        text = FCharCase == ecUpperCase ? text.toUpper() : text.toLower();
    // An empty paste with a selection still runs, and deletes the selection.
    if (text.isEmpty() && !le->hasSelectedText())
        return;
    // AcceptsPaste may refuse the final text, after truncation and case mapping; a refused paste
    // beeps and changes nothing.
    if (!AcceptsPaste(S(text))) {
        MessageBeep(0);
        return;
    }
    EditAsUser([le, &text] { le->insert(text); });
}

void TCustomEdit::ShowEditMenu(TPoint at) {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (!le)
        return;
    TEditMenuState state;
    state.CanModify = CanModify();
    state.CanUndo = le->isUndoAvailable();
    state.HasSelection = le->hasSelectedText();
    // Any echo mode but Normal, as a password box sets, disables Cut and Copy in the menu.
    state.CanCopy = le->echoMode() == QLineEdit::Normal;
    // Select all is offered only if there is text and not all of it is selected already.
    state.CanSelectMore = !le->text().isEmpty() && le->selectedText() != le->text();
    PopupEditMenu(this, state, at);
}

void TCustomEdit::HandleClear(TMessage&) {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (le && CanModify() && le->hasSelectedText())
        EditAsUser([le] { le->del(); });
}

void TCustomEdit::HandleCopy(TMessage&) {
    if (QLineEdit* le = WidgetOf<QLineEdit>(this))
        le->copy();
}

void TCustomEdit::HandleUndo(TMessage&) {
    QLineEdit* le = WidgetOf<QLineEdit>(this);
    if (le && CanModify() && le->isUndoAvailable())
        EditAsUser([le] { le->undo(); });
}

void TCustomEdit::PaintOverlay(TMessage&) {
    QWidget* w = WidgetIfAllocated();
    // A QPainter may open on a widget only inside its paint event, so the overlay is skipped
    // otherwise.
    if (!w || !w->testAttribute(Qt::WA_WState_InPaintEvent))
        return;
    QPainter painter(w);
    TCanvas canvas;
    canvas.AttachPainter(&painter);
    canvas.Font()->AssignFrom(Font());
    try {
        PaintWindowContent(&canvas);
    } catch (...) {
        // The canvas lets go of the painter on both paths, before the painter on the stack is
        // destroyed.
        canvas.AttachPainter(nullptr);
        throw;
    }
    canvas.AttachPainter(nullptr);
}

void TCustomEdit::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // The high word of WParam holds the notification code; EN_CHANGE here is what turns a
        // change notice into OnChange.
        if (HIWORD(message.WParam) == EN_CHANGE) {
            Change();
            return;
        }
        break;
    case WM_CUT:
        HandleCut(message);
        return;
    case WM_COPY:
        HandleCopy(message);
        return;
    case WM_PASTE:
        HandlePaste(message);
        return;
    case WM_CLEAR:
        HandleClear(message);
        return;
    case WM_UNDO:
        HandleUndo(message);
        return;
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_CONTEXTMENU:
        // When ShowsEditMenu declines, the message goes on to the base handler.
        if (!ShowsEditMenu())
            break;
        ShowEditMenu(ContextMenuPoint(this, message));
        // Result 1 marks the menu as shown.
        message.Result = 1;
        return;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // The rectangle comes through LParam as a pointer; a null pointer restores the default
        // edit rectangle.
        if (message.LParam)
            SetEditRect(*reinterpret_cast<const TRect*>(message.LParam));
        else
            ResetEditRect();
        return;
    case EM_GETRECT:
        if (message.LParam)
            *reinterpret_cast<TRect*>(message.LParam) = EditRect();
        return;
    case EM_GETMODIFY:
        message.Result = FModified ? 1 : 0;
        return;
    case EM_SETMODIFY:
        FModified = message.WParam != 0;
        return;
    case EM_LIMITTEXT:
        SetMaxLength(int(message.WParam));
        return;
    case EM_SETREADONLY:
        SetReadOnly(message.WParam != 0);
        message.Result = 1;
        return;
    case EM_CANUNDO:
        message.Result = CanUndo() ? 1 : 0;
        return;
    case EM_SETSEL: {
        // WParam is cast through intptr_t so a start of -1 stays negative. A negative start keeps
        // the current start and drops the selection.
        int start = int(intptr_t(message.WParam));
        int end = int(message.LParam);
        int len = int(Q(Text()).size());
        if (start < 0) {
            SetSelStart(SelStart());
            return;
        }
        // An end past the text, or negative, means the text's end. With 5 characters, (2,-1)
        // selects 3 from 2; (7,9) clamps start to 5 and length to 5-5 = 0.
        if (end < 0 || end > len)
            end = len;
        SetSelStart(start);
        SetSelLength(end - std::min(start, len));
        return;
    }
    case EM_GETSEL: {
        int s = SelStart();
        // The result packs start in the low word and end in the high word.
        message.Result = MAKELPARAM(s, s + SelLength());
        return;
    }
    case EM_SCROLLCARET:
        return;
    case WM_SETFOCUS: {
        auto* fe = static_cast<QFocusEvent*>(message.Origin);
        bool saved = FMouseEntering;
        // FMouseEntering is true only while the base focus handling runs, which calls HandleEnter;
        // it is restored afterwards, even when an exception passes through.
        FMouseEntering = fe && fe->reason() == Qt::MouseFocusReason;
        try {
            TWinControl::HandleMessage(message);
        } catch (...) {
            FMouseEntering = saved;
            throw;
        }
        FMouseEntering = saved;
        return;
    }
    case WM_PAINT: {
        // A non-null Origin marks a paint that came from Qt's paint event, the only kind that may
        // paint the overlay.
        bool fromQt = message.Origin != nullptr;
        TWinControl::HandleMessage(message);
        if (fromQt)
            PaintOverlay(message);
        return;
    }
    case CM_FONTCHANGED:
        TWinControl::HandleMessage(message);
        // The base handler takes the new font first, so AdjustHeight measures with it.
        AdjustHeight();
        return;
    default:
        break;
    }
    TWinControl::HandleMessage(message);
}

void TCustomEdit::DefaultHandler(TMessage& message) {
    // GetKeyState is negative while a key is held, so plain means neither Ctrl nor Alt is down.
    bool plain = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (message.Msg == WM_KEYDOWN && message.WParam == WPARAM(VK_BACK) && message.Origin && plain) {
        // Backspace edits with its character, so that a character handler may refuse it.
        message.Origin = nullptr;
        return;
    }
    // A backspace character without a Qt event, which the key-down branch above produces, is
    // replayed to the widget as a Qt backspace key press, so it edits only after character
    // handlers have let it through.
    if (message.Msg == WM_CHAR && message.WParam == 8 && !message.Origin) {
        if (QWidget* w = WidgetIfAllocated()) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
            static_cast<QObject*>(w)->event(&e);
        }
        return;
    }
    TWinControl::DefaultHandler(message);
}

// ===========================================================================
// TCustomMemo

namespace {
// The memo's text with line breaks as LF.
QString MemoTextOf(const TStrings& lines) {
    // Lines are joined with LF because that is the widget's plain-text break; Text() uses CRLF
    // instead.
    QStringList l;
    for (int i = 0; i < lines.Count(); ++i)
        l << Q(lines.Get(i));
    return l.join(QChar('\n'));
}

void SplitInto(TStrings& lines, const QString& text) {
    // "a\nb\n" gives the lines "a" and "b", not a third empty line.
    QStringList l = text.split(QChar('\n'));
    // A last empty line is no line (the text ends with a line break).
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    // Clear and Add run between BeginUpdate and EndUpdate, and EndUpdate runs even if an Add
    // throws, so the update count stays balanced.
    lines.BeginUpdate();
    try {
        lines.Clear();
        for (const QString& s : l)
            lines.Add(S(s));
    } catch (...) {
        lines.EndUpdate();
        throw;
    }
    lines.EndUpdate();
}
} // namespace

namespace {
// The text area of a multi-line box takes its mouse itself: its right click asks the box
// for its context menu, as the window system asks an edit box.
class TAreaRightClick : public QObject {
public:
    // The filter is a child of the area it watches, so it is destroyed with it.
    TAreaRightClick(TWinControl* box, QWidget* area) : QObject(area), FBox(box) {
        area->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::RightButton)
            return false;
        const QPoint at = me->globalPosition().toPoint();
        CallFromQt([&] {
            // The global point is packed as two 16-bit words in LParam, the same form
            // ContextMenuPoint unpacks.
            FBox->Perform(WM_CONTEXTMENU, WPARAM(FBox->Handle()),
                          LPARAM((at.x() & 0xFFFF) | ((at.y() & 0xFFFF) << 16)));
        });
        // Returning true consumes the release, so the area does nothing of its own with it.
        return true;
    }

private:
    TWinControl* FBox;
};
} // namespace

TCustomMemo::TCustomMemo(TComponent* owner)
    : TWinControl(owner), FLines(std::make_unique<TStringList>()) {
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
    StartInputControl(this, FColor, 185, 89);
    // Every change to Lines, by code or by streaming, goes through LinesChanged.
    FLines->SetOnChange(TNotifyEvent([this](TObject*) { LinesChanged(); }));
}

TCustomMemo::~TCustomMemo() {
    // The handler is cleared first, so the string list, destroyed after this body, can't call back
    // into a memo being torn down.
    FLines->SetOnChange(TNotifyEvent());
}

void TCustomMemo::Publish(TPublisher<TCustomMemo>& p) {
    static const TTypeInfo scrollType =
        MakeEnumType("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
    p.Enum("Alignment", AlignmentType(), &TCustomMemo::Alignment, &TCustomMemo::SetAlignment)
        .Default(taLeftJustify);
    p.Class("Lines", TStrings::StaticClass(), &TCustomMemo::Lines, &TCustomMemo::SetLines);
    p.Integer("MaxLength", &TCustomMemo::MaxLength, &TCustomMemo::SetMaxLength).Default(0);
    p.Bool("ReadOnly", &TCustomMemo::ReadOnly, &TCustomMemo::SetReadOnly).Default(false);
    p.Enum("ScrollBars", &scrollType, &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
        .Default(ssNone);
    p.Bool("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    p.Bool("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    p.Bool("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
    p.Event("OnChange", &TCustomMemo::OnChange, &TCustomMemo::SetOnChange);
}

std::string TCustomMemo::Text() const {
    std::string r;
    for (int i = 0; i < FLines->Count(); ++i) {
        // Text() joins lines with CRLF, while the widget holds LF.
        if (i > 0)
            r += "\r\n";
        r += FLines->Get(i);
    }
    return r;
}

void TCustomMemo::SetText(const std::string& value) {
    if (value == Text())
        return;
    {
        // LinesChanged returns while FSetting is nonzero, so the guard keeps SetLines from pushing
        // the text twice, and ApplyText pushes it once.
        TSettingGuard g(FSetting);
        FLines->SetText(value);
        ApplyText();
    }
    FModified = false;
    NotifyChange();
    TextChanged();
}

void TCustomMemo::SetLines(const TStrings* value) {
    AssignStrings(*FLines, value);
}

void TCustomMemo::LinesChanged() {
    // Changes that the memo itself makes (SetText, or copying the widget's text back) hold
    // FSetting and stop here.
    if (FSetting != 0)
        return;
    {
        TSettingGuard g(FSetting);
        ApplyText();
    }
    // A change made to Lines by code is not the user's, so Modified is cleared.
    FModified = false;
    NotifyChange();
}

void TCustomMemo::ApplyText() {
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
        // Signals are blocked so that the widget's textChanged handler doesn't split the same text
        // back into FLines.
        QSignalBlocker block(e);
        e->setPlainText(MemoTextOf(*FLines));
    }
}

void TCustomMemo::NotifyChange() {
    NotifyParent(this, EN_CHANGE);
}

void TCustomMemo::Change() {
    if (FOnChange)
        FOnChange(this);
}

void TCustomMemo::SetReadOnly(bool value) {
    FReadOnly = value;
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this))
        e->setReadOnly(value);
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
    if (StoreChanged(FScrollBars, value))
        RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
    if (StoreChanged(FWordWrap, value))
        RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment value) {
    if (StoreChanged(FAlignment, value))
        RecreateWnd();
}

int TCustomMemo::SelStart() const {
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this))
        return e->textCursor().selectionStart();
    return FSelStart;
}

void TCustomMemo::SetSelStart(int value) {
    FSelStart = std::max(0, value);
    FSelLength = 0;
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
        QTextCursor c = e->textCursor();
        // characterCount counts the document's closing paragraph separator, so the last valid
        // position is one less: "abc" has count 4, last position 3.
        c.setPosition(std::min(FSelStart, e->document()->characterCount() - 1));
        QSignalBlocker block(e);
        e->setTextCursor(c);
    }
}

int TCustomMemo::SelLength() const {
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
        QTextCursor c = e->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return FSelLength;
}

void TCustomMemo::SetSelLength(int value) {
    int start = SelStart();
    // Unlike the single-line edit, a negative length counts as 0, and the end is clamped to the
    // document's last position.
    FSelLength = std::max(0, value);
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
        int last = e->document()->characterCount() - 1;
        QTextCursor c = e->textCursor();
        c.setPosition(std::min(start, last));
        c.setPosition(std::min(start + FSelLength, last), QTextCursor::KeepAnchor);
        QSignalBlocker block(e);
        e->setTextCursor(c);
    }
}

std::string TCustomMemo::SelText() const {
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this))
        return S(e->textCursor().selectedText().replace(QChar(0x2029), QStringLiteral("\r\n")));
    return "";
}

void TCustomMemo::SelectAll() {
    if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
        QSignalBlocker block(e);
        e->selectAll();
    }
}

QWidget* TCustomMemo::CreateNativeWidget(const TCreateParams&, QWidget* parentWidget) {
    auto* e = new QPlainTextEdit(parentWidget);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    // Right clicks on the text area are routed into WM_CONTEXTMENU.
    new TAreaRightClick(this, e->viewport());
    UseDisabledGray(e);
    e->setFocusPolicy(Qt::StrongFocus);
    e->setPlainText(MemoTextOf(*FLines));
    // Only the user's edits reach this body; the split is done with FSetting held so LinesChanged
    // doesn't push the same text back into the widget.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] {
        if (FSetting != 0)
            return;
        if (QPlainTextEdit* w = WidgetOf<QPlainTextEdit>(this)) {
            TSettingGuard g(FSetting);
            SplitInto(*FLines, w->toPlainText());
        }
        FModified = true;
        NotifyChange();
    });
    return e;
}

void TCustomMemo::AfterWindowCreated() {
    QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this);
    if (!e)
        return;
    QSignalBlocker block(e);
    e->setReadOnly(FReadOnly);
    e->setTabChangesFocus(!FWantTabs);
    // Lines wrap at the widget width only with WordWrap on and no horizontal scroll bar; a
    // horizontal bar means long lines scroll instead.
    e->setLineWrapMode(FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth
                           ? QPlainTextEdit::WidgetWidth
                           : QPlainTextEdit::NoWrap);
    bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QTextOption opt = e->document()->defaultTextOption();
    opt.setAlignment(FAlignment == taRightJustify ? Qt::AlignRight
                     : FAlignment == taCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft);
    e->document()->setDefaultTextOption(opt);
}

void TCustomMemo::BeforeWindowDestroyed() {
    // Only the selection is saved, since FLines always holds the current text.
    FSelStart = SelStart();
    FSelLength = SelLength();
}

void TCustomMemo::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        if (HIWORD(message.WParam) == EN_CHANGE) {
            Change();
            return;
        }
        break;
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (FWantReturns)
            message.Result |= DLGC_WANTALLKEYS;
        if (FWantTabs)
            message.Result |= DLGC_WANTTAB;
        return;
    case WM_KEYDOWN:
        // Without WantReturns, Enter never reaches the text.
        if (message.WParam == WPARAM(VK_RETURN) && !FWantReturns)
            message.Origin = nullptr;
        break;
    case WM_CONTEXTMENU:
        // A control with its own PopupMenu leaves the message to the base handler.
        if (PopupMenu())
            break;
        if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
            TEditMenuState state;
            state.CanModify = !FReadOnly;
            state.CanUndo = e->document()->isUndoAvailable();
            state.HasSelection = e->textCursor().hasSelection();
            // Minus 1 leaves out the closing paragraph separator, so an empty memo has length 0
            // and offers no Select all.
            const int length = e->document()->characterCount() - 1;
            state.CanSelectMore = length > 0 && SelLength() < length;
            PopupEditMenu(this, state, ContextMenuPoint(this, message));
        }
        message.Result = 1;
        return;
    // The edit commands, as the edit box takes them; what they change is the user's
    // change (the widget's own notice reports it).
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        if (QPlainTextEdit* e = WidgetOf<QPlainTextEdit>(this)) {
            const bool modify = !FReadOnly;
            // As in the edit box, cut in a read-only memo only copies; paste, delete and undo do
            // nothing there.
            if (message.Msg == WM_COPY || (message.Msg == WM_CUT && !modify))
                e->copy();
            else if (message.Msg == WM_CUT)
                e->cut();
            else if (message.Msg == WM_PASTE && modify)
                e->paste();
            else if (message.Msg == WM_CLEAR && modify)
                e->textCursor().removeSelectedText();
            else if (message.Msg == WM_UNDO && modify)
                e->undo();
        }
        return;
    case EM_SETSEL: {
        const int start = int(intptr_t(message.WParam));
        if (start < 0)
            return;
        const int end = int(message.LParam);
        SetSelStart(start);
        // An end below zero selects to the end. INT_MAX/2 is used so that start plus length can't
        // overflow before SetSelLength clamps it to the last position.
        SetSelLength(end < 0 ? std::numeric_limits<int>::max() / 2 : end - start);
        return;
    }
    default:
        break;
    }
    TWinControl::HandleMessage(message);
}

// ===========================================================================

namespace {
// Runs during static initialisation, so both classes are registered before any code in this file
// is used.
const bool kRegistered = [] {
    RegisterClasses({TEdit::StaticClass(), TMemo::StaticClass()});
    return true;
}();
} // namespace
