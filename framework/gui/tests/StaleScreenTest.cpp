#include "framework/gui/StaleScreen.h"

#include "framework/gui/Buttons.h"
#include "framework/gui/Canvas.h"
#include "framework/gui/Forms.h"
#include "framework/gui/ListView.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

namespace {

class StaleScreenTest : public ::testing::Test {
protected:
    void SetUp() override { TestKit::StartTestApplication(); }
};

// A form that paints what its fields say: a coloured square, and a focus mark at a place.
class TPaintedForm : public TForm {
public:
    TPaintedForm() : TForm(nullptr) {
        SetName("Painted");
        SetBounds(0, 0, 240, 160);
        SetOnPaint(TNotifyEvent([this](TObject*) {
            Canvas()->Brush()->SetColor(Square);
            Canvas()->FillRect(TRect(10, 10, 60, 60));
            Canvas()->Brush()->SetColor(clBtnFace);
            Canvas()->DrawFocusRect(TRect(Mark, 80, Mark + 40, 100));
        }));
    }
    TColor Square = clRed;
    int Mark = 10;
};

// A change the window was not told of is a difference, named by its place; once found, the
// fresh paint is what the screen shows. A focus mark that moved, the caret of a box with
// the focus and a colour off by a few levels are none.
TEST_F(StaleScreenTest, FindsWhatTheScreenKeptButNotACaretOrAMovedFocusMark) {
    TPaintedForm form;
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(100, 10, 120, 24);
    edit->SetText("12.5");
    form.Show();
    TestKit::Focus(edit);
    TestKit::ProcessMessages();
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");

    form.Square = clBlue;
    const TestKit::TStaleScreen stale = TestKit::CheckFreshScreen(&form);
    EXPECT_EQ(stale.Pixels, 50 * 50);
    EXPECT_EQ(stale.Where, TRect(10, 10, 60, 60));
    EXPECT_EQ(stale.Text(), "2500 pixels of Painted (10,10)-(60,60) differ from a fresh paint");
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
    // Four levels of a colour are none (a soft edge the toolkit repainted alone); five are.
    form.Square = TColor(0xFB0104);
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
    form.Square = TColor(0xF60104);
    EXPECT_EQ(TestKit::CheckFreshScreen(&form).Pixels, 50 * 50);

    form.Square = clGreen;
    form.Invalidate();
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");

    form.Mark = 30;
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
    // The caret, whichever phase of its blink the screen shows.
    TestKit::PressKey(VK_END);
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
}

// What shows the focus beyond a focus mark follows it on screen: a list's selected item
// takes the highlight with the focus and gives it back when the focus goes, and a form's
// default button shows its frame only while no other button has the focus.
TEST_F(StaleScreenTest, ListHighlightAndDefaultFrameFollowTheFocus) {
    TForm form(nullptr);
    form.SetName("Focus");
    form.SetBounds(0, 0, 300, 200);
    auto* list = new TListView(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 150, 100);
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    list->AddColumn("Name", 120);
    for (const char* name : {"Lamp", "Fridge"})
        list->AddItem()->SetCaption(name);
    list->SetItemIndex(1);
    auto* ok = new TBitBtn(&form);
    ok->SetParent(&form);
    ok->SetBounds(10, 130, 80, 26);
    ok->SetKind(bkOK);
    auto* cancel = new TBitBtn(&form);
    cancel->SetParent(&form);
    cancel->SetBounds(100, 130, 80, 26);
    cancel->SetKind(bkCancel);
    form.Show();
    TestKit::Focus(list);
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
    TestKit::Focus(cancel);
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
    TestKit::Focus(list);
    EXPECT_EQ(TestKit::StaleScreenText(&form), "");
}

} // namespace
