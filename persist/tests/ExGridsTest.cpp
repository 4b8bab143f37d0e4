/*
 * Tests TExDrawGrid by driving it through TestKit's simulated mouse, keys, clock and clipboard.
 * TfmTable is a borderless form holding a 4-column, 5-row grid whose texts live in a map. The
 * grid's draw, get-text and set-text events read and write that map, and every written text is
 * also added to Commits, so a test can check how many write-backs happened and what they held.
 * ExGridsTest builds and shows a new form for each test on top of TTempStoreTest. Its Idents,
 * Value and Sections read back what the form's storage wrote.
 */
#include "persist/ExGrids.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Clipboard.h"
#include "framework/gui/Forms.h"
#include "framework/gui/StaleScreen.h"
#include "framework/gui/TestKit.h"
#include "framework/gui/WindowSystem.h"
#include "persist/tests/PersistTestSupport.h"
#include "persist/tests/ShownCell.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A table window: the grid's cells are texts in a map.
class TfmTable : public TForm {
    ORV_CLASS(TfmTable, TForm)
public:
    explicit TfmTable(TComponent* owner) : TForm(owner) {
        TLoadingBracket loading(this);
        SetBounds(20, 20, 420, 200);
        SetBorderStyle(bsNone);
        Storage = new TFormStorage(this);
        Storage->SetName("FormStorage");
        Storage->SetUseRegistry(true);
        Grid = new TExDrawGrid(this);
        Grid->SetName("gdEditor");
        Grid->SetParent(this);
        Grid->SetBounds(0, 0, 400, 160);
        Grid->SetScrollBars(ssNone);
        Grid->SetColCount(4);
        Grid->SetRowCount(5);
        // The grid keeps its column widths in this storage. The persistence test finds them in a
        // section named by form class and grid name, "TfmTablegdEditor".
        Grid->SetIniStorage(Storage);
        // Each cell draws its own map text, centred. operator[] would add an empty text for a cell
        // never filled, but the loop below fills all 20 cells.
        Grid->SetOnDrawCell(
            TDrawCellEvent([this](TObject*, int c, int r, const TRect& rect, TGridDrawState) {
                Grid->DrawCellLine(rect, Cells[{c, r}], taCenter);
            }));
        Grid->SetOnGetEditText(TGetEditEvent([this](TObject*, int c, int r, std::string& text) {
            text = Cells[{c, r}];
        }));
        Grid->SetOnSetEditText(
            TSetEditEvent([this](TObject*, int c, int r, const std::string& text) {
                Cells[{c, r}] = text;
                Commits.push_back(text);
            }));
        // Cells start as "column,row". For example, column 2, row 2 reads "2,2", which the Escape
        // test expects to find unchanged.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                Cells[{c, r}] = std::to_string(c) + "," + std::to_string(r);
    }
    // Gives the midpoint of CellRect in the grid's client coordinates, with integer division. The
    // mouse tests use it as the point to press.
    TPoint CellCenter(int c, int r) {
        TRect rect = Grid->CellRect(c, r);
        return TPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    }
    TFormStorage* Storage;
    TExDrawGrid* Grid;
    std::map<std::pair<int, int>, std::string> Cells;
    std::vector<std::string> Commits;
};

class ExGridsTest : public TTempStoreTest {
protected:
    // The base set-up runs first. Messages are processed after Show so that the grid's window and
    // layout are in place before a test sends input.
    void SetUp() override {
        TTempStoreTest::SetUp();
        Form = new TfmTable(nullptr);
        Form->Show();
        TestKit::ProcessMessages();
        Grid = Form->Grid;
    }
    // The form is deleted before the base tear-down. The persistence test leaves Form pointing at
    // a second form of its own, which is deleted here too.
    void TearDown() override {
        delete Form;
        TTempStoreTest::TearDown();
    }
    // Opens the pick list of an editable cell in column 1 whose list holds the items.
    TPopupListbox* OpenPickList(int row, const std::vector<std::string>& items) {
        // Adds goEditing to the current options without dropping the others.
        Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
        Grid->SetOnGetEditStyle(TEditStyleEvent(
            [](TObject*, int, int, TInplaceEditStyle& style) { style = iePickList; }));
        Grid->SetOnGetPicklist(TPicklistEvent([items](TObject*, int, int, TStrings* list) {
            for (const auto& item : items)
                list->Add(item);
        }));
        TestKit::Focus(Grid);
        Grid->SetCol(1);
        Grid->SetRow(row);
        TestKit::PressKey(VK_F2);
        auto* editor = Grid->ExInplaceEditor();
        // Returns nullptr when F2 opened no editor, so the caller's ASSERT_NE fails instead of
        // crashing.
        if (editor == nullptr)
            return nullptr;
        // Alt+Down drops the list. The list is returned only if it is actually shown.
        TestKit::PressKey(VK_DOWN, {ssAlt});
        return editor->ListVisible() ? editor->PickList() : nullptr;
    }
    TfmTable* Form = nullptr;
    TExDrawGrid* Grid = nullptr;
};

TEST_F(ExGridsTest, FixedCellsClickLikeButtons) {
    std::vector<std::pair<int, int>> clicks;
    Grid->SetFixedButtons(true);
    // Only row 0 is enabled as a button, so pressing (0,1) is refused and (2,0) is accepted.
    Grid->SetOnCheckButton(
        TFixedCellCheckEvent([](TObject*, int, int r, bool& enabled) { enabled = r == 0; }));
    Grid->SetOnFixedCellClick(TFixedCellClickEvent([&](TObject*, int c, int r) {
        clicks.push_back({c, r});
    }));

    // A refused button beeps.
    int beeps = BeepCount();
    TestKit::ClickAt(Grid, Form->CellCenter(0, 1));
    EXPECT_EQ(BeepCount() - beeps, 1);
    EXPECT_TRUE(clicks.empty());

    // Pressed, dragged off and released elsewhere: nothing.
    TestKit::MouseDown(Grid, Form->CellCenter(2, 0));
    // FixedButtonDown follows the pointer: it is true only while the pressed cell is under it.
    // Moving to (2,2) clears it, and releasing there clicks nothing.
    EXPECT_TRUE(Grid->FixedButtonDown());
    TestKit::MouseMove(Grid, Form->CellCenter(2, 2), {ssLeft});
    EXPECT_FALSE(Grid->FixedButtonDown());
    TestKit::MouseUp(Grid, Form->CellCenter(2, 2));
    EXPECT_TRUE(clicks.empty());

    // Off and back on keeps the press alive; the release on the cell clicks once.
    TestKit::MouseDown(Grid, Form->CellCenter(2, 0));
    TestKit::MouseMove(Grid, Form->CellCenter(3, 3), {ssLeft});
    TestKit::MouseMove(Grid, Form->CellCenter(2, 0), {ssLeft});
    EXPECT_TRUE(Grid->FixedButtonDown());
    EXPECT_TRUE(TestKit::RenderToPng(Form, FDir + "/ex_grid_pressed.png"));
    TestKit::MouseUp(Grid, Form->CellCenter(2, 0));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_FALSE(Grid->FixedButtonDown());
    // Once the click is done, no window holds the mouse capture.
    EXPECT_EQ(GetCapture(), HWND(0));
    EXPECT_TRUE(TestKit::RenderToPng(Form, FDir + "/ex_grid.png"));
}

TEST_F(ExGridsTest, DoubleClicksPressTwiceAndReachOnMouseDown) {
    std::vector<std::pair<int, int>> clicks;
    std::vector<bool> downs; // the double-click flag of each OnMouseDown
    int doubleClicks = 0;
    Grid->SetFixedButtons(true);
    Grid->SetOnFixedCellClick(TFixedCellClickEvent([&](TObject*, int c, int r) {
        clicks.push_back({c, r});
    }));
    Grid->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState s, int, int) {
        downs.push_back(s.Contains(ssDouble));
    }));
    Grid->SetOnDblClick(TNotifyEvent([&](TObject*) { ++doubleClicks; }));

    // On fixed cell (1,0), both presses of a double click reach OnMouseDown, the second with
    // ssDouble, and each one clicks the button. OnDblClick is not raised there.
    TestKit::DoubleClickAt(Grid, Form->CellCenter(1, 0));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
    EXPECT_EQ(downs, (std::vector<bool>{false, true}));
    EXPECT_EQ(doubleClicks, 0);

    clicks.clear();
    // On ordinary cell (2,2) a double click raises OnDblClick once and clicks no fixed button.
    TestKit::DoubleClickAt(Grid, Form->CellCenter(2, 2));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ExGridsTest, ModalMessageInOnMouseDownStartsNoTracking) {
    std::vector<std::pair<int, int>> clicks;
    Grid->SetFixedButtons(true);
    Grid->SetOnFixedCellClick(TFixedCellClickEvent([&](TObject*, int c, int r) {
        clicks.push_back({c, r});
    }));
    Grid->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) {
        Application->MessageBox("EN", "", MB_OK);
    }));
    // The user lets the button go while the message is shown.
    TestKit::Dialogs().AnswerNextWith([&](const TestKit::TShownDialog&) {
        TestKit::MouseUp(Grid, Form->CellCenter(3, 0));
        return 1;
    });
    TestKit::MouseDown(Grid, Form->CellCenter(3, 0));
    EXPECT_EQ(TestKit::Dialogs().LastText(), "EN");
    EXPECT_FALSE(Grid->FixedButtonDown());
    EXPECT_FALSE(Grid->MouseCapture());
    // A move and release after the message box has closed must not complete a click.
    TestKit::MouseMove(Grid, Form->CellCenter(3, 0));
    TestKit::MouseUp(Grid, Form->CellCenter(3, 0));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ExGridsTest, EscapeCancelsAndOnlyModifiedTextReachesTheCell) {
    int cancels = 0;
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetOnCancelEdit(TNotifyEvent([&](TObject*) { ++cancels; }));
    TestKit::Focus(Grid);
    Grid->SetCol(2);
    Grid->SetRow(2);

    // With goEditing, typing on a cell opens the in-place editor holding what was typed.
    TestKit::TypeText("77");
    TestKit::ProcessMessages();
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(Grid->InplaceEditor()->Visible());
    EXPECT_EQ(TestKit::TextOf(Grid->InplaceEditor()), "77");
    // Escape hides the editor and raises OnCancelEdit once. The typed "77" never reaches the cell.
    TestKit::PressKey(VK_ESCAPE);
    EXPECT_FALSE(Grid->InplaceEditor()->Visible());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(Form->Commits.empty());
    EXPECT_EQ((Form->Cells[{2, 2}]), "2,2");

    // Visiting cells with the editor shown writes nothing back.
    TestKit::PressKey(VK_F2);
    TestKit::PressKey(VK_DOWN);
    TestKit::PressKey(VK_UP);
    EXPECT_TRUE(Form->Commits.empty());
    // A typed value goes to its cell once, when the editor is left.
    Grid->InplaceEditor()->SelectAll();
    TestKit::TypeText("9");
    TestKit::PressKey(VK_RETURN);
    EXPECT_EQ(Form->Commits, std::vector<std::string>{"9"});
    EXPECT_EQ((Form->Cells[{2, 2}]), "9");
}

// A paste into a cell is taken as typing would be: a text with a character the grid refuses
// to have typed is refused whole, with a beep, by the keys and through the editor's menu.
TEST_F(ExGridsTest, APasteIntoACellTakesOnlyWhatTypingWould) {
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    // Only digits are accepted as typed keys. So "12a" (a letter), "-5" (a sign) and "3 4" (a
    // space) are refused whole, while "345" is taken.
    Grid->SetOnAcceptEditKey(
        TAcceptKeyEvent([](TObject*, char32_t& key) { return key >= U'0' && key <= U'9'; }));
    TestKit::Focus(Grid);
    Grid->SetCol(2);
    Grid->SetRow(2);
    TestKit::PressKey(VK_F2);
    TInplaceEdit* editor = Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    for (bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu" : "keys");
        for (const char* pasted : {"12a", "-5", "3 4", "345"}) {
            SCOPED_TRACE(pasted);
            editor->SelectAll();
            const std::string before = TestKit::TextOf(editor);
            const int beeps = BeepCount();
            Clipboard()->SetAsText(pasted);
            if (byMenu) {
                // In the menu pass, the editor is right-clicked and the shown item is picked by
                // its caption.
                TestKit::ClickAt(editor, TPoint(5, 5), mbRight);
                ASSERT_TRUE(TestKit::PickShownMenuItem("Επικόλληση"));
            } else {
                TestKit::PressKey('V', TShiftState{ssCtrl});
            }
            const bool taken = std::string(pasted) == "345";
            EXPECT_EQ(TestKit::TextOf(editor), taken ? pasted : before);
            EXPECT_EQ(BeepCount() - beeps, taken ? 0 : 1);
        }
        // Enter commits the text left by the last paste, "345". F2 then reopens the editor for the
        // menu pass, in which refused pastes leave "345" in place.
        TestKit::PressKey(VK_RETURN);
        EXPECT_EQ((Form->Cells[{2, 2}]), "345");
        TestKit::PressKey(VK_F2);
    }
}

TEST_F(ExGridsTest, EnterShowsTheNewValueInItsCellAtOnce) {
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    TestKit::Focus(Grid);
    Grid->SetCol(2);
    Grid->SetRow(2);
    TestKit::ProcessMessages();
    const std::vector<uint8_t> before = ShownCellPixels(Grid, 2, 2);
    TestKit::TypeText("1234");
    TestKit::PressKey(VK_RETURN);
    TestKit::ProcessMessages();
    ASSERT_EQ((Form->Cells[{2, 2}]), "1234");
    // The cell stays current: what it shows is what a paint of the whole grid shows.
    EXPECT_EQ(Grid->Row(), 2);
    // The pixels on screen must match a full repaint of the cell. The EXPECT_NE guards against a
    // cell that simply never changed.
    const std::vector<uint8_t> shown = ShownCellPixels(Grid, 2, 2);
    EXPECT_EQ(shown, RepaintedCellPixels(Grid, 2, 2));
    EXPECT_NE(shown, before);
}

// A press past the last column ends the edit but not the editing mode: the cell the editor
// left shows its new text, and still does once Enter ends the mode.
TEST_F(ExGridsTest, APressOffTheCellsShowsTheEditedCellsNewText) {
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    // With three columns, column 2 is the last one. A click 20 pixels past its right edge lands
    // inside the 400-pixel grid but on no cell.
    Grid->SetColCount(3);
    TestKit::Focus(Grid);
    Grid->SetCol(2);
    Grid->SetRow(2);
    TestKit::ProcessMessages();
    TestKit::TypeText("867");
    const TRect last = Grid->CellRect(2, 2);
    TestKit::ClickAt(Grid, TPoint(last.Right + 20, last.Top + 4));
    ASSERT_EQ((Form->Cells[{2, 2}]), "867");
    ASSERT_FALSE(Grid->InplaceEditor()->Visible());
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(TestKit::StaleScreenText(Form), "");
    const std::vector<uint8_t> shown = ShownCellPixels(Grid, 2, 2);
    TestKit::PressKey(VK_RETURN);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(TestKit::StaleScreenText(Form), "");
    EXPECT_EQ(shown, ShownCellPixels(Grid, 2, 2));
}

TEST_F(ExGridsTest, PickListOpensBelowWithTypeAhead) {
    const std::vector<std::string> items = {"alpha", "beta",  "bravo",   "charlie",
                                            "delta", "echo",  "foxtrot", "golf",
                                            "hotel", "india", "juliet",  "kilo"};
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    Grid->SetOnGetEditStyle(TEditStyleEvent([](TObject*, int c, int, TInplaceEditStyle& style) {
        if (c == 1)
            style = iePickList;
    }));
    Grid->SetOnGetPicklist(TPicklistEvent([&](TObject*, int, int, TStrings* list) {
        for (const auto& s : items)
            list->Add(s);
    }));
    TestKit::Focus(Grid);
    Grid->SetCol(1);
    Grid->SetRow(1);
    TestKit::PressKey(VK_F2);
    auto* editor = Grid->ExInplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->EditStyle(), iePickList);
    TestKit::PressKey(VK_DOWN, {ssAlt});
    ASSERT_TRUE(editor->ListVisible());
    TPopupListbox* list = editor->PickList();
    // With twelve items the list is eight rows of 11 plus 4 high. The screen-bottom test gets
    // 2*11+4 for two items.
    EXPECT_EQ(list->Height(), 8 * 11 + 4);
    EXPECT_EQ(list->Width(), editor->Width() + GetSystemMetrics(SM_CXVSCROLL));
    const TPoint editorOnScreen = editor->ClientToScreen(TPoint(0, 0));
    EXPECT_EQ(list->Left(), editorOnScreen.X);
    EXPECT_EQ(list->Top(), editorOnScreen.Y + editor->Height());
    EXPECT_EQ(list->ItemIndex(), -1); // the text "1,1" is no item
    EXPECT_TRUE(editor->Focused());

    // Type-ahead: "b" selects the first item starting with b, beta at index 1. One second later
    // "r" extends the search to "br", giving bravo. After 4001 ms the search starts over, so "c"
    // alone finds charlie.
    TestKit::TypeText("b");
    EXPECT_EQ(list->ItemIndex(), 1); // beta
    TestKit::AdvanceClock(1000);
    TestKit::TypeText("r");
    EXPECT_EQ(list->ItemIndex(), 2); // bravo
    TestKit::AdvanceClock(4001);
    TestKit::TypeText("c");
    EXPECT_EQ(list->ItemIndex(), 3); // charlie alone
    TestKit::PressKey(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_TRUE(TestKit::RenderToPng(Form, FDir + "/ex_grid_editor.png"));
    EXPECT_TRUE(TestKit::RenderToPng(list, FDir + "/ex_grid_picklist.png"));
    TestKit::PressKey(VK_RETURN);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(TestKit::TextOf(editor), "delta");
    // The chosen value counts as typed.
    TestKit::PressKey(VK_DOWN);
    EXPECT_EQ(Form->Commits, std::vector<std::string>{"delta"});
}

// Concatenates times copies of text. Zero or a negative count gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(ExGridsTest, PickListTypeAheadTakesGreekLetters) {
    TPopupListbox* list = OpenPickList(1, {"Συνεχής", "Καθημερινές", "Σαββατοκύριακα"});
    ASSERT_NE(list, nullptr);
    TestKit::TypeText("Κ");
    EXPECT_EQ(list->ItemIndex(), 1);
    // "σ" added to the search does not match, and the earlier match stays selected. After the
    // pause, lowercase "σα" finds the item that starts with a capital Σ.
    TestKit::TypeText("σ"); // no item begins "Κσ": the selection stays
    EXPECT_EQ(list->ItemIndex(), 1);
    TestKit::AdvanceClock(4001);
    TestKit::TypeText("σα");
    EXPECT_EQ(list->ItemIndex(), 2);
    // The search holds 32 letters, however many bytes they take.
    list->Items()->Clear();
    // Each item is 31 letters, two bytes each in UTF-8, so 62 bytes. If the search were limited to
    // 32 bytes it would keep only 16 Α and stop at item 0, not item 1.
    list->Items()->Add(Repeat("Α", 30) + "Β");
    list->Items()->Add(Repeat("Α", 30) + "Γ");
    TestKit::AdvanceClock(4001);
    TestKit::TypeText(Repeat("Α", 30) + "Γ");
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ExGridsTest, PickListNearTheScreenBottomOpensAboveAndEnterWithoutChoiceEmpties) {
    // The form sits 120 pixels above the screen bottom. Row 4's editor then leaves no room below
    // it, so the list opens above with its bottom on the editor's top.
    Form->SetTop(GetSystemMetrics(SM_CYSCREEN) - 120);
    TPopupListbox* list = OpenPickList(4, {"one", "two"});
    ASSERT_NE(list, nullptr);
    auto* editor = Grid->ExInplaceEditor();
    EXPECT_EQ(list->Height(), 2 * 11 + 4);
    EXPECT_EQ(list->Top() + list->Height(), editor->ClientToScreen(TPoint(0, 0)).Y);
    // "1,4" is no item, so nothing is selected. Enter then empties the editor.
    TestKit::PressKey(VK_RETURN);
    EXPECT_EQ(TestKit::TextOf(editor), "");
}

TEST_F(ExGridsTest, ColumnWidthsAreKeptWithThePlacement) {
    Grid->SetColWidths(2, 150);
    Grid->SetColWidths(0, 30);
    // Closing and deleting the form writes one ItemN entry per column to the grid's section, plus
    // a section for the form.
    Form->Close();
    delete Form;
    Form = nullptr;
    EXPECT_EQ(Idents("TfmTablegdEditor"),
              (std::set<std::string>{"Item0", "Item1", "Item2", "Item3"}));
    EXPECT_EQ(Value("TfmTablegdEditor", "Item2"), "150");
    EXPECT_EQ(Sections(), (std::set<std::string>{"TfmTable", "TfmTablegdEditor"}));

    Form = new TfmTable(nullptr);
    // A new form still has the default width of 64. The stored widths are applied only once the
    // form is shown.
    EXPECT_EQ(Form->Grid->ColWidths(2), 64);
    Form->Show();
    EXPECT_EQ(Form->Grid->ColWidths(2), 150);
    EXPECT_EQ(Form->Grid->ColWidths(0), 30);
    EXPECT_EQ(Form->Grid->ColWidths(1), 64);
}

} // namespace
