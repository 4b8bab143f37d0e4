// The journeys' own idea of the tab order: stops in reading order, a group's stops together,
// and the departures listed with their reason accepted only in the order listed.

#include "ReadingOrder.h"

#include "framework/gui/ControlPlacing.h"
#include "framework/gui/ExtraControls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dialog as the program's are laid out: a label and a box in each of two rows (the boxes
// of one row a few pixels apart in height), a group box of two buttons beside a list taller
// than it, and OK and Cancel at the bottom right. Created in reading order.
class ReadingOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKit::StartTestApplication();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("fmDialog");
        Form->SetBounds(0, 0, 400, 300);
        TForm* f = Form.get();
        PlaceControl<TLabel>(f, f, "Label1", 8, 12, 60, 16, "Όνομα:");
        Name = PlaceControl<TEdit>(f, f, "edName", 80, 8, 120, 24);
        Unit = PlaceControl<TEdit>(f, f, "edUnit", 210, 10, 60, 22);
        Power = PlaceControl<TEdit>(f, f, "edPower", 80, 40, 120, 24);
        Group = PlaceControl<TGroupBox>(f, f, "gbKind", 8, 80, 180, 120, "Είδος");
        First = PlaceControl<TButton>(f, Group, "btFirst", 8, 20, 75, 25, "Α");
        Second = PlaceControl<TButton>(f, Group, "btSecond", 8, 60, 75, 25, "Β");
        List = PlaceControl<TListBox>(f, f, "lbItems", 200, 76, 180, 160);
        Ok = PlaceControl<TButton>(f, f, "btOk", 220, 260, 75, 25, "OK");
        Cancel = PlaceControl<TButton>(f, f, "btCancel", 305, 260, 75, 25, "Άκυρο");
        Form->Show();
        TestKit::ProcessMessages();
    }
    std::unique_ptr<TForm> Form;
    TEdit *Name = nullptr, *Unit = nullptr, *Power = nullptr;
    TGroupBox* Group = nullptr;
    TButton *First = nullptr, *Second = nullptr, *Ok = nullptr, *Cancel = nullptr;
    TListBox* List = nullptr;
};

TEST_F(ReadingOrderTest, ControlsMadeInReadingOrderPass) {
    EXPECT_EQ(KeyWalk::ReadingOrderFaults(Form.get(), {}), std::vector<std::string>{});
}

// Each departure is named with its container, the order Tab takes and reading order.
TEST_F(ReadingOrderTest, EachDepartureIsReported) {
    struct TCase {
        const char* What;
        std::function<void()> Change;
        const char* Fault;
    } const cases[] = {
        {"the last button first", [&] { Cancel->SetTabOrder(0); },
         "Tab takes the stops of fmDialog:TForm in the order btCancel:TButton, edName:TEdit, "
         "edUnit:TEdit, edPower:TEdit, gbKind:TGroupBox, lbItems:TListBox, btOk:TButton; "
         "reading order is edName:TEdit, edUnit:TEdit, edPower:TEdit, gbKind:TGroupBox, "
         "lbItems:TListBox, btOk:TButton, btCancel:TButton"},
        {"a box of the row below before the row", [&] { Power->SetTabOrder(1); },
         "Tab takes the stops of fmDialog:TForm in the order edName:TEdit, edPower:TEdit, "
         "edUnit:TEdit, gbKind:TGroupBox, lbItems:TListBox, btOk:TButton, btCancel:TButton; "
         "reading order is edName:TEdit, edUnit:TEdit, edPower:TEdit, gbKind:TGroupBox, "
         "lbItems:TListBox, btOk:TButton, btCancel:TButton"},
        {"within the group", [&] { Second->SetTabOrder(0); },
         "Tab takes the stops of gbKind:TGroupBox in the order btSecond:TButton, "
         "btFirst:TButton; reading order is btFirst:TButton, btSecond:TButton"},
    };
    for (const TCase& c : cases) {
        SetUp();
        c.Change();
        EXPECT_EQ(KeyWalk::ReadingOrderFaults(Form.get(), {}), std::vector<std::string>{c.Fault})
            << c.What;
    }
}

// A listed departure passes in the order listed, and no other.
TEST_F(ReadingOrderTest, AListedDepartureIsAcceptedInItsOrderOnly) {
    Cancel->SetTabOrder(0);
    const std::vector<KeyWalk::TOrderDeparture> listed = {
        {"fmDialog:TForm",
         {"btCancel:TButton", "edName:TEdit", "edUnit:TEdit", "edPower:TEdit", "gbKind:TGroupBox",
          "lbItems:TListBox", "btOk:TButton"},
         "a test"}};
    EXPECT_EQ(KeyWalk::ReadingOrderFaults(Form.get(), listed), std::vector<std::string>{});
    Ok->SetTabOrder(0);
    EXPECT_EQ(KeyWalk::ReadingOrderFaults(Form.get(), listed).size(), 1u);
}

// Hidden controls and controls Tab passes over are no stops; a group without any is none
// either.
TEST_F(ReadingOrderTest, OnlyShownTabStopsCount) {
    First->SetTabStop(false);
    Second->SetVisible(false);
    Cancel->SetTabOrder(0);
    Cancel->SetTabStop(false);
    EXPECT_EQ(KeyWalk::ReadingOrderFaults(Form.get(), {}), std::vector<std::string>{});
}

// The windows whose tab order departs from reading order are a reviewed list: a window
// added to it, or a listed order changed, fails here until it has been reviewed and is
// entered below with why it was accepted. Each departure gives its reason to the reader.
TEST(ReadingOrderDepartures, AreTheReviewedOnes) {
    struct TReviewed {
        const char* Departure; // the container: the order Tab takes
        const char* Why;
    };
    const TReviewed reviewed[] = {
        {"fmWDataEd:TfmWDataEd: Panel1:TScrollBox Panel2:TPanel",
         "the workbench's command column comes before the data it works on"},
        {"FormChartGeneral:TFormChartGeneral: GBZoom:TGroupBox RGPanning:TRadioGroup "
         "CBClipPoints:TCheckBox BPrint:TButton BExport:TButton GBMargins:TGroupBox",
         "a page in two columns, Tab down each"},
        {"FormChartLegend:TFormChartLegend: CBShow:TCheckBox CBResizeChart:TCheckBox "
         "CBInverted:TCheckBox CBLegendStyle:TComboBox CBLegStyle:TComboBox BColor:TButton "
         "BFont:TButton BFrame:TButton BDivLines:TButton SETopPos:TEdit SEColWi:TEdit "
         "GBShadow:TGroupBox GBPosition:TGroupBox",
         "a page in two columns, by kind of control"},
        {"FormChartPanel:TFormChartPanel: RGBevelIn:TRadioGroup RGBevelOut:TRadioGroup "
         "SEPanelWi:TEdit BPanelColor:TButton CBPanelBorder:TCheckBox SEPanelBor:TEdit "
         "GB4:TGroupBox GB6:TGroupBox",
         "a page in two columns, Tab down each"},
        {"TabSubWalls:TTabControl: BWallColor:TButton BWallPen:TButton BWallBrush:TButton "
         "SEWallSize:TEdit CBWallTransp:TCheckBox",
         "a page in two columns, Tab down each"},
    };
    std::vector<std::string> listed, expected;
    for (const KeyWalk::TOrderDeparture& d : KeyWalk::OrderDepartures()) {
        std::string entry = std::string(d.Container) + ":";
        for (const std::string& stop : d.Order)
            entry += " " + stop;
        listed.push_back(entry);
        EXPECT_GT(std::string(d.Reason ? d.Reason : "").size(), 20u) << entry;
    }
    for (const TReviewed& r : reviewed)
        expected.push_back(r.Departure);
    EXPECT_EQ(listed, expected);
}

} // namespace
