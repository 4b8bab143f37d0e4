#include "framework/gui/ToolkitStyle.h"

#include "framework/gui/Bitmaps.h"
#include "framework/gui/Buttons.h"
#include "framework/gui/CommonControls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/Grids.h"
#include "framework/gui/ListView.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ToolkitStyleTest : public ::testing::Test {
protected:
    void SetUp() override { TestKit::StartTestApplication(); }

    template <class T>
    T* Add(TForm& form, const std::string& name, int left, int top, int width, int height) {
        T* c = new T(&form);
        c->SetName(name);
        c->SetParent(&form);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

// Every kind of control that takes the focus shows it on the screen, and shows it no more
// once the focus has gone: the default button too (its frame is there with or without the
// focus), a list and a list view with no item selected, a drop-down, a scroll bar, a grid,
// the tabs. The pictures are the window's as painted, so a control that draws its mark but
// is not repainted when the focus comes or goes fails as well.
TEST_F(ToolkitStyleTest, EveryControlThatTakesTheFocusShowsIt) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 520, 330);
    auto* elsewhere = Add<TEdit>(form, "edElsewhere", 10, 10, 100, 21);
    auto* ok = Add<TButton>(form, "btOk", 10, 40, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    auto* close = Add<TButton>(form, "btClose", 95, 40, 75, 25);
    close->SetCaption("Κλείσιμο");
    auto* glyph = Add<TBitBtn>(form, "bbHelp", 180, 40, 75, 25);
    glyph->SetCaption("Βοήθεια");
    auto* check = Add<TCheckBox>(form, "cbShow", 10, 75, 120, 17);
    check->SetCaption("Εμφάνιση");
    auto* radio = Add<TRadioButton>(form, "rbFirst", 140, 75, 120, 17);
    radio->SetCaption("Πρώτο");
    auto* combo = Add<TComboBox>(form, "cbPeriod", 10, 100, 150, 21);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("Ολο το έτος");
    combo->Items()->Add("Χειμώνας");
    combo->SetItemIndex(0);
    auto* list = Add<TListBox>(form, "lbNames", 10, 130, 150, 80);
    list->Items()->Add("Ψυγείο");
    list->Items()->Add("Τηλεόραση");
    auto* bar = Add<TScrollBar>(form, "sbZoom", 10, 220, 150, 17);
    auto* view = Add<TListView>(form, "lvDevices", 170, 100, 160, 110);
    view->SetViewStyle(vsList);
    view->AddItem()->SetCaption("Ψυγείο");
    view->AddItem()->SetCaption("Τηλεόραση");
    auto* grid = Add<TDrawGrid>(form, "gdValues", 340, 10, 170, 120);
    auto* pages = Add<TPageControl>(form, "pcPages", 340, 140, 170, 100);
    for (const char* caption : {"Γενικά", "Άξονες"}) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
    }
    form.Show();
    TestKit::ProcessMessages();

    const std::vector<TWinControl*> stops = {ok,   close, glyph, check, radio, combo,
                                             list, bar,   view,  grid,  pages};
    for (TWinControl* stop : stops) {
        SCOPED_TRACE(stop->Name());
        TestKit::Focus(elsewhere);
        TBitmap without, with, after;
        TestKit::ShownPicture(stop, without);
        ASSERT_FALSE(without.Empty());
        TestKit::Focus(stop);
        ASSERT_TRUE(stop->Focused());
        TestKit::ShownPicture(stop, with);
        EXPECT_FALSE(TestKit::SamePicture(without, with)) << "the focus does not show";
        TestKit::Focus(elsewhere);
        TestKit::ShownPicture(stop, after);
        EXPECT_TRUE(TestKit::SamePicture(without, after)) << "the focus mark stays";
    }
}

} // namespace
