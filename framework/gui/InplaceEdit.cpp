/*
 * Provides a borderless text editor that lies over a grid cell and splits the keyboard between
 * itself and its grid (FGrid). Key-downs for navigation, Tab and Escape go to the grid's own key
 * handling and are then zeroed. Other keys first pass the grid's OnKeyDown handler and then reach
 * the edit's normal handling. Typed characters and pastes are filtered by the grid's AcceptEditKey
 * and CanEditModify. MoveTo and UpdateLoc place or hide the editor through InternalMove, and
 * UpdateContents loads the current cell's text and limit. The editor and grid share FInplaceEdit,
 * FFocusFromEditor and FCanEditModify, and FGrid is cleared when the grid is removed.
 */
#include "framework/gui/Grids.h"

#include "framework/gui/WindowSystem.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace {

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx); for example
// "é" (0xC3 0xA9) counts as 1. This is the length this file compares with SelStart and SelLength.
int Utf8Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

// ===========================================================================
// TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* owner) : TCustomEdit(owner) {
    // The editor starts hidden, borderless and outside the tab order; InternalMove shows it once
    // it has a cell rectangle.
    SetTabStop(false);
    SetBorderStyle(bsNone);
    SetAutoSize(false);
    SetVisible(false);
}

TInplaceEdit::~TInplaceEdit() {
    // The grid's back pointer is cleared only while it still names this editor, so a grid that has
    // switched to another editor keeps it.
    if (FGrid && FGrid->FInplaceEdit == this)
        FGrid->FInplaceEdit = nullptr;
}

void TInplaceEdit::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        // While the editor has the focus its grid stays the form's active control.
        if (TCustomForm* form = GetParentForm(this); form && FGrid)
            form->SetFocusedControl(FGrid);
        DefaultHandler(message);
        return;
    case WM_KILLFOCUS:
        // Focus leaving the editor for its own grid is flagged on the grid, so the grid can tell
        // this move apart from the user clicking it.
        if (FGrid && FindFocusedControl() == FGrid)
            FGrid->FFocusFromEditor = true;
        break;
    case WM_GETDLGCODE:
        // The base dialog code is computed first and the flags below are ORed into it.
        TCustomEdit::HandleMessage(message);
        // Arrows and characters always come to the editor, so dialog navigation cannot take them
        // away from the cell.
        message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
        // Enter and Escape end the edit the user opened (kept or cancelled) rather than
        // going to the form's default or cancel button, which would close a dialog with
        // the typed text still in the editor. An editor always shown leaves them to the
        // form.
        if (FGrid && !FGrid->Options().Contains(goAlwaysShowEditor))
            message.Result |= DLGC_WANTALLKEYS;
        // Tab is wanted only with goTabs; HandleKeyDown then passes it on to the grid to move
        // between cells.
        if (FGrid && FGrid->Options().Contains(goTabs))
            message.Result |= DLGC_WANTTAB;
        return;
    default:
        break;
    }
    TCustomEdit::HandleMessage(message);
}

void TInplaceEdit::SendToGrid(uint16_t& key, TShiftState shift) {
    // The key is zeroed after the grid handles it, so the final step of HandleKeyDown skips both
    // OnKeyDown and the edit's own handling.
    FGrid->HandleKeyDown(key, shift);
    key = 0;
}

void TInplaceEdit::GridKeyEvent(uint16_t& key, TShiftState shift) {
    // Fires the grid's OnKeyDown handler, with the grid as sender, only when one is assigned; the
    // handler may change or zero the key.
    if (FGrid->OnKeyDown())
        FGrid->OnKeyDown()(FGrid, key, shift);
}

void TInplaceEdit::HandleKeyDown(uint16_t& key, TShiftState shift) {
    if (!FGrid) {
        TCustomEdit::HandleKeyDown(key, shift);
        return;
    }
    // With goAlwaysShowEditor the horizontal keys leave the text at its ends.
    bool forward = FGrid->Options().Contains(goAlwaysShowEditor);
    bool ctrl = shift.Contains(ssCtrl);
    // Example for the two flags below: for text "abc", caret 3 with nothing selected gives
    // rightSide; caret 0 with nothing selected gives leftSide; all three selected gives both;
    // selecting "bc" gives neither.
    int length = Utf8Length(Text());
    int selStart = SelStart();
    int selEnd = selStart + SelLength();
    bool rightSide = (selStart == 0 || selEnd == selStart) && selEnd == length;
    bool leftSide = selStart == 0 && (selEnd == 0 || selEnd == length);
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        // Vertical moves, paging and Escape always belong to the grid.
        SendToGrid(key, shift);
        break;
    case VK_INSERT:
        // Plain Insert goes to the grid; Shift+Insert (paste) is swallowed when the cell may not
        // be modified.
        if (shift.Empty())
            SendToGrid(key, shift);
        else if (shift == TShiftState{ssShift} && !FGrid->CanEditModify())
            key = 0;
        break;
    case VK_LEFT:
    case VK_HOME:
        // Without goAlwaysShowEditor, Left and Home always move the caret inside the text; with
        // it, they leave the cell on Ctrl or at the text's left side.
        if (forward && (ctrl || leftSide))
            SendToGrid(key, shift);
        break;
    case VK_RIGHT:
    case VK_END:
        if (forward && (ctrl || rightSide))
            SendToGrid(key, shift);
        break;
    case VK_F2:
        // F2 goes to the grid's OnKeyDown first; if the handler leaves it unchanged, the caret
        // moves to the end of the text and the edit does not handle the key further.
        GridKeyEvent(key, shift);
        if (key == VK_F2) {
            Deselect();
            return;
        }
        break;
    case VK_TAB:
        if (!shift.Contains(ssAlt))
            SendToGrid(key, shift);
        break;
    case VK_DELETE:
        // Ctrl+Delete goes to the grid, and plain Delete is swallowed in a read-only cell.
        if (ctrl)
            SendToGrid(key, shift);
        else if (!FGrid->CanEditModify())
            key = 0;
        break;
    default:
        break;
    }
    // Keys not taken by the grid still raise the grid's OnKeyDown before the edit handles them.
    if (key != 0) {
        GridKeyEvent(key, shift);
        TCustomEdit::HandleKeyDown(key, shift);
    }
}

void TInplaceEdit::HandleKeyUp(uint16_t& key, TShiftState shift) {
    // Key-ups always go to an attached grid rather than to the edit.
    if (FGrid)
        FGrid->HandleKeyUp(key, shift);
    else
        TCustomEdit::HandleKeyUp(key, shift);
}

void TInplaceEdit::HandleKeyPress(char32_t& key) {
    if (!FGrid) {
        TCustomEdit::HandleKeyPress(key);
        return;
    }
    // The grid sees each character first and may change or zero it.
    FGrid->HandleKeyPress(key);
    // A printable character (32 and up, except DEL) that the grid rejects is dropped with a beep.
    if (key >= 32 && key != 127 && !FGrid->AcceptEditKey(key)) {
        key = 0;
        MessageBeep(MB_OK);
    }
    switch (key) {
    case 0:
        break;
    // Tab and Escape characters are dropped, because their key-downs were already sent to the
    // grid.
    case 9:
    case 27:
        key = 0;
        break;
    case 13:
        // Enter with the editor kept shown: toggles between all selected and the caret.
        if (SelStart() == 0 && SelLength() == Utf8Length(Text()))
            Deselect();
        else
            SelectAll();
        key = 0;
        break;
    default:
        // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters change the text, so
        // they are dropped in a read-only cell; other control characters, such as Ctrl+C, pass.
        if ((key == 8 || key == 22 || key == 24 || key >= 32) && !FGrid->CanEditModify())
            key = 0;
        break;
    }
    if (key != 0)
        TCustomEdit::HandleKeyPress(key);
}

bool TInplaceEdit::CanModify() const {
    // Without a grid, only the edit's own rule applies.
    return TCustomEdit::CanModify() && (!FGrid || FGrid->CanEditModify());
}

bool TInplaceEdit::AcceptsPaste(const std::string& text) const {
    if (!FGrid)
        return TCustomEdit::AcceptsPaste(text);
    // The text is decoded to UCS-4 so that each code point is checked whole; one control
    // character, DEL or character the grid rejects refuses the whole paste.
    for (char32_t c : QString::fromStdString(text).toUcs4())
        if (c < 32 || c == 127 || !FGrid->AcceptEditKey(c))
            return false;
    return true;
}

bool TInplaceEdit::ShowsEditMenu() const {
    // The edit's own context menu gives way when the grid has a popup menu.
    return TCustomEdit::ShowsEditMenu() && !(FGrid && FGrid->PopupMenu());
}

void TInplaceEdit::ComponentNotification(TComponent* component, TOperation operation) {
    TCustomEdit::ComponentNotification(component, operation);
    // Drops the grid pointer when the grid is removed, so the editor never calls a destroyed grid;
    // every method above checks FGrid first.
    if (operation == opRemove && component == FGrid)
        FGrid = nullptr;
}

void TInplaceEdit::InternalMove(const TRect& loc, bool redraw) {
    // An empty rectangle hides the editor instead of placing it.
    if (loc.IsEmpty()) {
        HideEdit();
        return;
    }
    HandleNeeded();
    SetBounds(loc.Left, loc.Top, loc.Width(), loc.Height());
    if (!Visible())
        SetVisible(true);
    UpdateEditRect();
    if (redraw)
        Invalidate();
    // When the grid has the focus, it moves into the editor so that typing lands in the cell.
    if (FGrid && FGrid->Focused())
        SetFocus();
}

void TInplaceEdit::MoveTo(const TRect& loc) {
    // MoveTo repaints the editor after moving it; UpdateLoc only moves it.
    InternalMove(loc, true);
}

void TInplaceEdit::UpdateLoc(const TRect& loc) {
    InternalMove(loc, false);
}

void TInplaceEdit::HideEdit() {
    if (!Visible())
        return;
    // The focus goes back to the grid before the window goes, so that it does not wander
    // to another control.
    if (Focused() && FGrid && FGrid->CanFocus())
        FGrid->SetFocus();
    SetVisible(false);
}

bool TInplaceEdit::PosEqual(const TRect& rect) const {
    // A hidden editor never counts as standing at the rectangle, even with matching bounds.
    return Visible() && BoundsRect() == rect;
}

void TInplaceEdit::Deselect() {
    // Puts the caret after the last character with nothing selected.
    SetSelStart(Utf8Length(Text()));
    SetSelLength(0);
}

void TInplaceEdit::UpdateContents() {
    if (!FGrid)
        return;
    int limit = FGrid->EditLimit();
    // An EditLimit of -1 marks the cell read-only; the max(0, ...) turns it into a maximum length
    // of 0, while 20 gives a writable cell with a limit of 20.
    FGrid->FCanEditModify = limit != -1;
    SetMaxLength(std::max(0, limit));
    // Loads the text of the grid's current cell (Col, Row).
    SetTextSilently(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
}

void TInplaceEdit::UpdateEditRect() {
    // Leaves a 2-pixel margin on the left, top and right; for example, a 100×20 editor gets the
    // text area (2, 2, 98, 20).
    SetEditRect(TRect(2, 2, Width() - 2, Height()));
}
