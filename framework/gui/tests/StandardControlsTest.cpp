/*
 * Tests for the standard controls, run through the test kit. Each test builds controls on the
 * fixture's form with Add, shows the form, and drives them with simulated focus, clicks and key
 * presses. It then checks the controls' properties, the state of the underlying toolkit widgets
 * and the event log. Handlers record into Log.Note entries or local vectors, and whole sequences
 * are compared, so both the order and the number of events are checked. Later groups cover setting
 * published properties by name and handlers that raise.
 */
#include "framework/gui/StandardControls.h"
#include "framework/core/TypeInfo.h"
#include "framework/gui/tests/StandardControlsFixture.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <string>
#include <vector>

namespace {

using TestKit::Click;
using TestKit::Focus;
using TestKit::PressKey;
using TestKit::TypeText;

// ---------------------------------------------------------------------------
// Accelerators

TEST(StandardControlsHotkeyTest, AmpersandMarksTheAcceleratorAndDoubledIsALiteral) {
    // Each case pairs a caption with the hotkey GetHotkey must find, or 0 when there is none. In
    // "&&A&b" the doubled ampersand is a literal, so the mark falls on b. A lone trailing
    // ampersand marks nothing.
    struct TCase {
        std::string Text;
        char32_t Key;
    } cases[] = {
        {"&Allow Zoom", U'a'}, {"Animated Z&oom", U'o'}, {"Save && Exit", 0}, {"&&A&b", U'b'},
        {"No marks", 0},       {"Trailing&", 0},         {"&Ισχύς", U'ι'},
    };
    // IsAccel is checked with the upper-case key. std::toupper works on single-byte values, so the
    // Greek small iota is mapped to its capital by hand.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(GetHotkey(c.Text), c.Key);
        if (c.Key) {
            EXPECT_TRUE(IsAccel(c.Key == U'ι' ? U'Ι' : char32_t(std::toupper(int(c.Key))), c.Text));
        }
    }
}

// The label's accelerator moves the focus to the label's FocusControl, which is edit, even though
// another edit has the focus.
TEST_F(StandardControlsTest, LabelAcceleratorFocusesItsControlAndAutoSizeFitsTheText) {
    auto* edit = Add<TEdit>("edPR", 100, 10);
    auto* other = Add<TEdit>("edOther", 100, 50);
    auto* label = Add<TLabel>("lbPR", 10, 10);
    label->SetCaption("&Width:");
    label->SetFocusControl(edit);
    Form->Show();
    Focus(other);
    // The width is read after Show, once auto-size has measured "&Width:". The longer caption must
    // then make the label wider.
    int shortWidth = label->Width();
    EXPECT_GT(shortWidth, 10);
    label->SetCaption("&Width of the panel:");
    EXPECT_GT(label->Width(), shortWidth);
    // Alt with the letter after the ampersand in the label's caption lands on edit, not on the
    // label, which cannot take the focus.
    PressKey('W', {ssAlt});
    EXPECT_TRUE(edit->Focused());
    // A freed focus control is forgotten.
    delete edit;
    // Deleting the focus control must clear the label's reference, or FocusControl would return a
    // freed pointer.
    EXPECT_EQ(label->FocusControl(), nullptr);
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(StandardControlsTest, CheckBoxFiresOnClickOnceByMouseSpaceAcceleratorAndProgram) {
    // OnClick fires once for each real change of Checked, whatever causes it: mouse, Space, Alt+C
    // or SetChecked. That gives counts 1, 2, 3 and then 4.
    auto* check = Add<TCheckBox>("cbHZCalc", 10, 10, 200);
    check->SetCaption("&Clip Points");
    check->SetOnClick(Log.Note("click"));
    Form->Show();
    Click(check);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(Log.Count("click"), 1);
    Focus(check);
    PressKey(VK_SPACE);
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(Log.Count("click"), 2);
    PressKey('C', {ssAlt});
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(Log.Count("click"), 3);
    check->SetChecked(true); // unchanged: nothing
    EXPECT_EQ(Log.Count("click"), 3);
    check->SetChecked(false);
    EXPECT_EQ(Log.Count("click"), 4);
    // After a change made by the program, the toolkit widget's "checked" property matches Checked.
    EXPECT_EQ(check->Widget()->property("checked").toBool(), false);
}

// With AllowGrayed, clicks starting from unchecked step through grayed, checked and back to
// unchecked.
TEST_F(StandardControlsTest, CheckBoxWithAllowGrayedCyclesThroughThreeStates) {
    auto* check = Add<TCheckBox>("cb", 10, 10);
    check->SetAllowGrayed(true);
    Form->Show();
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        Click(check);
        seen.push_back(check->State());
    }
    EXPECT_EQ(seen, std::vector<TCheckBoxState>({cbGrayed, cbChecked, cbUnchecked}));
}

// Both buttons share the form as parent, so checking one unchecks the other. SetChecked(true) logs
// "a" and the first click logs "b". The second click and SetChecked(false) log nothing.
TEST_F(StandardControlsTest, RadioButtonsOfOneParentExcludeEachOther) {
    auto* a = Add<TRadioButton>("rbA", 10, 10);
    auto* b = Add<TRadioButton>("rbB", 10, 40);
    a->SetOnClick(Log.Note("a"));
    b->SetOnClick(Log.Note("b"));
    Form->Show();
    a->SetChecked(true);
    Click(b);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    Click(b); // already checked: no click
    b->SetChecked(false);
    EXPECT_EQ(Log.Entries, std::vector<std::string>({"a", "b"}));
}

TEST_F(StandardControlsTest, ButtonWithModalResultClosesTheModalForm) {
    auto* dialog = CreateForm<TForm>(nullptr);
    auto* ok = new TButton(dialog);
    ok->SetParent(dialog);
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetOnClick(Log.Note("ok"));
    // The modal handler acts as the user once ShowModal runs. Clicking ok sets mrOk, which closes
    // and hides the dialog and becomes ShowModal's result.
    Application->SetModalHandler([&](TCustomForm*) { Click(ok); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_FALSE(dialog->Visible());
    // Clearing the handler keeps later ShowModal calls from clicking a freed button.
    Application->SetModalHandler(nullptr);
    EXPECT_EQ(Log.Count("ok"), 1);
    // The dialog was created with no owner, so the test frees it.
    delete dialog;
}

// Enter with an edit focused clicks the default button, and Escape clicks the cancel button,
// giving "ok" and "cancel".
TEST_F(StandardControlsTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
    auto* edit = Add<TEdit>("ed", 10, 10);
    auto* ok = Add<TButton>("btnOK", 10, 50);
    auto* cancel = Add<TButton>("btnCancel", 100, 50);
    auto* other = Add<TButton>("btnOther", 200, 50);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    ok->SetOnClick(Log.Note("ok"));
    cancel->SetOnClick(Log.Note("cancel"));
    other->SetOnClick(Log.Note("other"));
    Form->Show();
    Focus(edit);
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    // The focused button takes Enter for itself.
    Focus(other);
    PressKey(VK_RETURN);
    PressKey(VK_SPACE);
    ok->SetEnabled(false);
    Focus(edit);
    PressKey(VK_RETURN);
    EXPECT_EQ(Log.Entries, std::vector<std::string>({"ok", "cancel", "other", "other"}));
}

// ---------------------------------------------------------------------------
// Group boxes and radio groups

TEST_F(StandardControlsTest, DisabledGroupBoxBlocksItsChildrenButKeepsTheirEnabledState) {
    // Disabling the group blocks its children without changing their Enabled. Only the widgets'
    // isEnabled follows the parent.
    auto* group = Add<TGroupBox>("gbHZPower", 10, 10, 200, 120);
    group->SetCaption("Ισχύς");
    auto* check = Add<TCheckBox>("cb", 10, 20, 150, 17, group);
    auto* edit = Add<TEdit>("ed", 10, 50, 0, 0, group);
    check->SetOnClick(Log.Note("click"));
    Form->Show();
    group->SetEnabled(false);
    Click(check);
    EXPECT_EQ(Log.Count("click"), 0);
    EXPECT_TRUE(check->Enabled());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(check->Widget()->isEnabled());
    EXPECT_FALSE(edit->CanFocus());
    // A child disabled on its own stays disabled in its widget after the group is enabled again.
    edit->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_TRUE(check->Widget()->isEnabled());
    EXPECT_FALSE(edit->Widget()->isEnabled());
    Click(check);
    EXPECT_EQ(Log.Count("click"), 1);
}

// SetItemIndex(1) twice gives one click and clicking button 0 twice gives one more, so seen is {1,
// 0}. SetItemIndex(-1) unchecks everything without firing.
TEST_F(StandardControlsTest, RadioGroupItemIndexFiresOnClickWhenItChanges) {
    auto* group = Add<TRadioGroup>("edHZConType", 10, 10, 250, 80);
    group->Items()->Add("Στον πίνακα κατανάλωσης");
    group->Items()->Add("Στον φορτιστή μπαταριών");
    std::vector<int> seen;
    group->SetOnClick(TNotifyEvent([&](TObject*) { seen.push_back(group->ItemIndex()); }));
    Form->Show();
    group->SetItemIndex(1);
    group->SetItemIndex(1);
    Click(group->Buttons(0));
    Click(group->Buttons(0));
    group->SetItemIndex(-1); // nothing checked: no click
    EXPECT_EQ(seen, std::vector<int>({1, 0}));
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons(0)->Checked());
    EXPECT_EQ(TestKit::TextOf(group->Buttons(1)), "Στον φορτιστή μπαταριών");
}

// The arrows in a radio group move the focus and check the button reached, with the clicks a
// mouse would give: the group's OnClick sees the new ItemIndex, a free radio button its own
// OnClick. Up from the first goes round to the last; a disabled button is passed over.
TEST_F(StandardControlsTest, ArrowsInARadioGroupMoveAndCheck) {
    // Trace from item 0, with item 2 disabled. Down goes to 1, Down skips 2 to 3, Up skips 2 back
    // to 1, Left goes to 0 and Right to 1. Left and Right act like Up and Down.
    auto* group = Add<TRadioGroup>("RGFormat", 10, 10, 250, 120);
    for (const char* s : {"Bitmap", "Metafile", "JPEG", "Chart"})
        group->Items()->Add(s);
    std::vector<int> seen;
    group->SetOnClick(TNotifyEvent([&](TObject*) { seen.push_back(group->ItemIndex()); }));
    auto* portrait = Add<TRadioButton>("rbPortrait", 300, 10);
    auto* landscape = Add<TRadioButton>("rbLandscape", 300, 40);
    portrait->SetOnClick(Log.Note("portrait"));
    landscape->SetOnClick(Log.Note("landscape"));
    Form->Show();
    group->SetItemIndex(0);
    seen.clear();
    group->Buttons(2)->SetEnabled(false);
    TestKit::Focus(group->Buttons(0));
    for (int key : {VK_DOWN, VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT})
        TestKit::PressKey(key);
    EXPECT_EQ(seen, std::vector<int>({1, 3, 1, 0, 1}));
    EXPECT_TRUE(group->Buttons(1)->Focused());
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_FALSE(group->Buttons(0)->Checked());
    // Round at both ends: Down on the last checks the first, Up on the first the last.
    seen.clear();
    // From item 3: Down wraps to 0, Up wraps to 3, Right to 0 and Left to 3, so the focus ends on
    // item 3.
    TestKit::Focus(group->Buttons(3));
    for (int key : {VK_DOWN, VK_UP, VK_RIGHT, VK_LEFT})
        TestKit::PressKey(key);
    EXPECT_EQ(seen, std::vector<int>({0, 3, 0, 3}));
    EXPECT_TRUE(group->Buttons(3)->Focused());
    group->SetItemIndex(1);

    // The free radio buttons move and check with Down as the group's buttons do. The log is
    // cleared after portrait is checked by the program, so only landscape's click remains.
    portrait->SetChecked(true);
    Log.Entries.clear();
    TestKit::Focus(portrait);
    TestKit::PressKey(VK_DOWN);
    EXPECT_TRUE(landscape->Focused());
    EXPECT_TRUE(landscape->Checked());
    EXPECT_FALSE(portrait->Checked());
    EXPECT_EQ(Log.Entries, std::vector<std::string>({"landscape"}));
    EXPECT_EQ(group->ItemIndex(), 1); // the form's other radio buttons are another group
}

// Five items in two columns put three in the first column and two in the second. Buttons 0 to 2
// fill column one, and button 3 heads column two.
TEST_F(StandardControlsTest, RadioGroupLaysItsButtonsOutInColumns) {
    auto* group = Add<TRadioGroup>("RGPanning", 10, 10, 210, 100);
    for (const char* s : {"&None", "&Horizontal", "&Vertical", "&Both", "Fifth"})
        group->Items()->Add(s);
    group->SetColumns(2);
    ASSERT_EQ(group->ButtonCount(), 5);
    // Three per column, columns of (210 - 10) / 2 pixels from x = 8.
    EXPECT_EQ(group->Buttons(0)->Left(), 8);
    // Column two starts at 8 + 100 = 108.
    EXPECT_EQ(group->Buttons(3)->Left(), 108);
    EXPECT_EQ(group->Buttons(3)->Top(), group->Buttons(0)->Top());
    EXPECT_GT(group->Buttons(1)->Top(), group->Buttons(0)->Top());
    EXPECT_EQ(group->Buttons(0)->Width(), 100);
    Form->Show();
    Focus(group->Buttons(0));
    // Alt+V checks "&Vertical", which is item 2.
    PressKey('V', {ssAlt});
    EXPECT_EQ(group->ItemIndex(), 2);
    // Deleting the last item removes its button and leaves the checked item alone.
    group->Items()->Delete(4);
    EXPECT_EQ(group->ButtonCount(), 4);
    EXPECT_EQ(group->ItemIndex(), 2);
}

// ---------------------------------------------------------------------------
// Scroll bars

TEST_F(StandardControlsTest, ScrollBarPositionFiresOnChangeAndUserScrollFiresOnScrollFirst) {
    auto* bar = Add<TScrollBar>("sbZoom", 10, 10, 200);
    bar->SetParams(10, 0, 50);
    bar->SetLargeChange(5);
    bar->SetOnChange(TNotifyEvent(
        [&](TObject*) { Log.Entries.push_back("change " + std::to_string(bar->Position())); }));
    bar->SetOnScroll(TScrollEvent([&](TObject*, TScrollCode code, int& pos) {
        Log.Entries.push_back("scroll " + std::to_string(int(code)) + " " + std::to_string(pos));
    }));
    Form->Show();
    // Setting 20 a second time fires nothing. 99 is clamped and logs "change 50". The Left key
    // fires OnScroll with code 0 and the proposed 49, then OnChange.
    bar->SetPosition(20);
    bar->SetPosition(20);
    bar->SetPosition(99); // clamped to the maximum
    Focus(bar);
    PressKey(VK_LEFT);
    EXPECT_EQ(Log.Entries,
              std::vector<std::string>({"change 20", "change 50", "scroll 0 49", "change 49"}));
    // The Qt scroll bar's value follows Position.
    EXPECT_EQ(bar->ScrollWidget()->value(), 49);
    // SetParams that raises leaves Max at 50, so the bar keeps its old range.
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
    EXPECT_EQ(bar->Max(), 50);
}

// ---------------------------------------------------------------------------
// Storage by name

TEST_F(StandardControlsTest, PublishedPropertiesAreSetByName) {
    auto* edit = Add<TEdit>("edModelName", 10, 10);
    auto* check = Add<TCheckBox>("cbHZCalc", 10, 40);
    auto* combo = Add<TComboBox>("cbSSn", 10, 70);
    auto* group = Add<TRadioGroup>("edHZConType", 10, 100);
    combo->Items()->SetCommaText("a,b,c");
    group->Items()->SetCommaText("x,y");
    // Each property is found through the type info by its published name and written through the
    // generic setters.
    SetStrProp(edit, GetPropInfo(edit, "Text"), "Vestas");
    SetOrdProp(check, GetPropInfo(check, "Checked"), 1);
    SetOrdProp(combo, GetPropInfo(combo, "ItemIndex"), 2);
    SetOrdProp(group, GetPropInfo(group, "ItemIndex"), 1);
    EXPECT_EQ(edit->Text(), "Vestas");
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(group->ItemIndex(), 1);
    // The combo's Text reads back as the item at index 2 of "a,b,c".
    EXPECT_EQ(GetStrProp(combo, GetPropInfo(combo, "Text")), "c");
    // An enumerated property reads back as the name of its value.
    EXPECT_EQ(GetEnumProp(edit, GetPropInfo(edit, "Alignment")), "taLeftJustify");
    // FindClass returns the same class object as StaticClass for the registered name.
    EXPECT_EQ(FindClass("TRadioGroup"), TRadioGroup::StaticClass());
}

} // namespace

namespace {

// A change or click handler that raises is reported as the application reports any
// error, and the control goes on working (nothing is left half done inside the toolkit).
TEST_F(StandardControlsTest, RaisingChangeAndClickHandlersAreReportedAndTheControlsGoOn) {
    auto* edit = Add<TEdit>("Edit1", 10, 10, 100, 21);
    auto* button = Add<TButton>("Button1", 10, 40, 75, 25);
    int changes = 0, clicks = 0;
    edit->SetOnChange(TNotifyEvent([&](TObject*) {
        if (++changes == 1)
            throw Exception("change refused");
    }));
    button->SetOnClick(TNotifyEvent([&](TObject*) {
        if (++clicks == 1)
            throw Exception("click refused");
    }));
    Form->Show();
    TestKit::ProcessMessages();
    // Clearing the dialogs makes LastText reflect only this test's errors.
    TestKit::Dialogs().Clear();
    TestKit::Focus(edit);
    // The first keystroke's change handler raises, yet the text still becomes "ab" and the second
    // change is handled. The report adds a full stop to the message.
    TestKit::TypeText("ab");
    EXPECT_EQ(TestKit::TextOf(edit), "ab");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(TestKit::Dialogs().LastText(), "change refused.");
    TestKit::Click(button);
    EXPECT_EQ(TestKit::Dialogs().LastText(), "click refused.");
    // The second click still reaches the handler after the first one raised.
    TestKit::Click(button);
    EXPECT_EQ(clicks, 2);
}

} // namespace
