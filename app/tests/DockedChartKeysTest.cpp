// Charts docked over a view ("Γράφημα" of the design page's wind generator, the periods, the
// devices and the sunshine views): while one covers the view, no control under it takes the
// focus, a typed key or an accelerator, and none of the view's actions or tool buttons acts,
// so nothing the user cannot see changes; after "Επιστροφή" the view's tab stops, its focus
// and what its actions and buttons allow are as they were.

#include "KeyWalk.h"
#include "ViewsTestSupport.h"

#include "app/LoadConst.h"
#include "app/SsnGr.h"
#include "app/WDataEd.h"
#include "app/design.h"
#include "app/phDataGr.h"
#include "app/wgEd.h"
#include "framework/core/IniFiles.h"
#include "framework/core/TextFiles.h"
#include "framework/gui/Actions.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/WindowSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kViewNames[] = {"Σχεδιασμός", "Περίοδοι", "Συσκευές", "Ηλιοφάνεια"};

using KeyWalk::NameOf;

std::vector<TWinControl*> TabStopsOf(TWinControl* root) {
    return KeyWalk::TabStops(root);
}

std::string Names(const std::vector<TWinControl*>& controls) {
    std::string text;
    for (const TWinControl* c : controls)
        text += NameOf(c) + "\n";
    return text;
}

bool Inside(const TWinControl* root, const TWinControl* c) {
    return c && (c == root || root->ContainsControl(c));
}

// What the view's tab stops show: a box's unsaved text too.
std::string Shown(TWinControl* view) {
    std::string text;
    std::function<void(TWinControl*)> collect = [&](TWinControl* parent) {
        for (TWinControl* c : parent->TabList()) {
            if (c->TabStop())
                text += NameOf(c) + " " + TestKit::TextOf(c) + "\n";
            collect(c);
        }
    };
    collect(view);
    return text;
}

// Everything of class T that root owns, at any depth (a view's editors' too).
template <class T> std::vector<T*> OwnedOf(TComponent* root) {
    std::vector<T*> found;
    std::function<void(TComponent*)> collect = [&](TComponent* owner) {
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            if (auto* t = dynamic_cast<T*>(owner->Components(i)))
                found.push_back(t);
            collect(owner->Components(i));
        }
    };
    collect(root);
    return found;
}

// Enabled, and so is every parent: a click can reach it.
bool Usable(const TControl* control) {
    for (; control; control = control->Parent())
        if (!control->Enabled())
            return false;
    return true;
}

// Which of the actions and buttons are enabled, one line each.
std::string EnabledOf(const std::vector<TCustomAction*>& actions,
                      const std::vector<TToolButton*>& buttons) {
    std::string text;
    for (const TCustomAction* a : actions)
        text += a->Name() + (a->Enabled() ? " on\n" : " off\n");
    for (const TToolButton* b : buttons)
        text += b->Name() + " " + b->Caption() + (b->Enabled() ? " on\n" : " off\n");
    return text;
}

// What the controls the view owns show: shown or not, enabled or not, text, a button's state.
std::string Looks(TComponent* view) {
    std::string text;
    for (TControl* c : OwnedOf<TControl>(view)) {
        text += c->Name() + (c->Visible() ? " visible" : " hidden") +
                (c->Enabled() ? " on " : " off ") + c->Caption();
        if (auto* b = dynamic_cast<TToolButton*>(c))
            text += b->Down() ? " down" : " up";
        text += "\n";
    }
    return text;
}

std::string FileText(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DockedChartKeysTest : public TProgramTest {
protected:
    // Everything the four views edit, as text: the power curve, the component values, the
    // periods, the device list with its profiles and the sunshine factors.
    std::string ModelState() const {
        std::ostringstream s;
        s.precision(17);
        s << "curve " << PwrCurve->ModelName() << " " << PwrCurve->RatedPower() << " "
          << PwrCurve->RatedSpeed() << " " << PwrCurve->PowerFactor() << "\n";
        for (const TPwrCurvePoint& p : PwrCurve->Points())
            s << p.Speed << " " << p.Power << "\n";
        s << "values " << BatCapacity << " " << BatVoltage << " " << BatSafeCoef << " "
          << BatLossesPerHour << " " << PVPower << " " << HZPower << " " << HZConType << " "
          << HZCalc << " " << WindVelFactor << "\n";
        for (int m = 1; m <= 12; ++m)
            for (int h = 0; h < 24; ++h)
                s << PhFactors->GetFactor(m, h) << (h == 23 ? "\n" : " ");
        const std::string periods = FDir + "/state.ssn";
        std::remove(periods.c_str());
        {
            TMemIniFile ini(periods, false);
            SeasonList->SaveToIni(ini);
            ini.UpdateFile();
        }
        s << FileText(periods);
        const std::string devices = FDir + "/state.dvl";
        DevList->SaveToFile(devices);
        s << FileText(devices);
        return s.str();
    }

    // With the chart docked over view: every key a user could send through the main window.
    // The focus is looked at where it starts and after each Tab or Shift+Tab of two whole
    // rounds each way; at each stop digits and Enter are typed. Answers the faults found.
    std::string KeysOverChart(TCustomForm* view, int rounds) {
        std::string faults;
        auto look = [&](const std::string& after) {
            TWinControl* focused = FindFocusedControl();
            if (Inside(view, focused))
                faults += after + ": the focus is on " + NameOf(focused) + " under the chart\n";
            if (!DockedChart())
                faults += after + ": the chart is gone\n";
            TestKit::TypeText("77");
            TestKit::PressKey(VK_RETURN);
        };
        look("docking");
        for (bool forward : {true, false})
            for (int i = 0; i < rounds && DockedChart(); ++i) {
                TestKit::PressKey(VK_TAB, forward ? TShiftState{} : TShiftState{ssShift});
                look(std::string(forward ? "Tab " : "Shift+Tab ") + std::to_string(i + 1));
            }
        return faults;
    }

    // Devices in the list, so that the devices view has one to delete or edit.
    static void AddDevices() {
        for (const char* name : {"Ψυγείο", "Λαμπτήρας", "Τηλεόραση"}) {
            auto device = std::make_unique<TDeviceEl>();
            device->SetName(name);
            device->SetRatedPower(100);
            DevList->Add(std::move(device));
        }
    }

    // Every tool button of the view and every action it owns, with the chart up: each button
    // clicked, each shortcut pressed, each action run as a client would. Answers what
    // acted: a dialog, a window, a key the view heard, a changed model or view.
    std::string EveryActionOverChart(TCustomForm* view, const std::vector<TCustomAction*>& actions,
                                     const std::vector<TToolButton*>& buttons) {
        std::string faults;
        std::string state = ModelState();
        std::string shown = Shown(view);
        std::string looks = Looks(view);
        size_t dialogs = TestKit::Dialogs().Shown().size();
        std::vector<std::string> windows;
        const auto modalHandler = Application->ModalHandler();
        Application->SetModalHandler(
            [&](TCustomForm* form) { windows.push_back(form->ClassName()); });
        std::vector<std::string> heard;
        view->SetOnShortCut([&](TMessage& message, bool& handled) {
            // Left unhandled: the key goes on to the view's action lists as it would.
            heard.push_back(ShortCutToText(ShortCutFromMessage(message)));
            handled = false;
        });
        auto after = [&](const std::string& what) {
            TestKit::ProcessMessages();
            Application->Idle();
            if (TestKit::Dialogs().Shown().size() != dialogs)
                faults += what + " showed " + TestKit::Dialogs().Shown().back().Kind + "\n";
            for (const std::string& w : windows)
                faults += what + " opened " + w + "\n";
            for (const std::string& k : heard)
                faults += what + ": the view heard " + k + "\n";
            if (ModelState() != state)
                faults += what + " changed the model\n";
            if (Shown(view) != shown || Looks(view) != looks)
                faults += what + " changed the view\n";
            if (!DockedChart())
                faults += what + ": the chart is gone\n";
            // Each fault is told once, by the step that made it.
            state = ModelState();
            shown = Shown(view);
            looks = Looks(view);
            dialogs = TestKit::Dialogs().Shown().size();
            windows.clear();
            heard.clear();
        };
        // The buttons first, while the devices and the curve's points are all there.
        for (TToolButton* b : buttons) {
            if (Usable(b))
                faults += b->Name() + " " + b->Caption() + " shows enabled\n";
            TestKit::Click(b);
            after("\"" + b->Caption() + "\"");
        }
        for (TCustomAction* a : actions) {
            if (a->Enabled())
                faults += a->Name() + " shows enabled\n";
            if (a->ShortCut() != scNone) {
                uint16_t key = 0;
                TShiftState shift;
                ShortCutToKey(a->ShortCut(), key, shift);
                TestKit::PressKey(key, shift);
                after(ShortCutToText(a->ShortCut()) + " (" + a->Name() + ")");
            }
            if (a->Execute())
                faults += a->Name() + " ran\n";
            after(a->Name());
        }
        view->SetOnShortCut({});
        Application->SetModalHandler(modalHandler);
        return faults;
    }
};

// The user's road: the wind generator's chart over the design page, Tab, 77, Enter, back:
// the rated power is what it was, in the model, the editor and the summary.
TEST_F(DockedChartKeysTest, RatedPowerStaysUnderThePowerCurveChart) {
    ShowView(0);
    auto* design = dynamic_cast<TfmDesign*>(fmHolder->CurrentView());
    ASSERT_NE(design, nullptr);
    auto* editor = TestKit::Find<TfmWGEd>(design->sysHolder, "fmWGEd");
    ASSERT_NE(editor, nullptr);
    TestKit::Focus(editor->edModelName);
    const double rated = PwrCurve->RatedPower();
    const std::string shown = TestKit::TextOf(editor->edPR);
    const std::string model = PwrCurve->ModelName();
    const std::string summary = TestKit::TextOf(design->stRatedPower);

    ClickStrip("Γράφημα");
    ASSERT_NE(DockedChart(), nullptr);
    for (int i = 0; i < 3; ++i) {
        TestKit::PressKey(VK_TAB);
        TestKit::TypeText("77");
        TestKit::PressKey(VK_RETURN);
    }
    ClickStrip("Επιστροφή");
    TestKit::ProcessMessages();
    Application->Idle();
    ASSERT_EQ(DockedChart(), nullptr);

    EXPECT_EQ(PwrCurve->RatedPower(), rated);
    EXPECT_EQ(PwrCurve->ModelName(), model);
    EXPECT_EQ(TestKit::TextOf(editor->edPR), shown);
    EXPECT_EQ(TestKit::TextOf(design->stRatedPower), summary);
    // The focus is back on the box that had it, and the keys reach the view again.
    EXPECT_EQ(FindFocusedControl(), editor->edModelName);
    TestKit::PressKey(VK_TAB);
    EXPECT_EQ(FindFocusedControl(), editor->edPR);
}

// Every chart docked over a view: Tab and Shift+Tab twice round the whole cycle, digits and
// Enter at every stop, and the accelerator of a label of the view: the focus never lands
// under the chart and no model value changes. Back on the view, its tab stops are the same
// list as before, and the focus is where it was.
TEST_F(DockedChartKeysTest, NoKeyReachesAViewUnderItsChart) {
    for (int v = 0; v < 4; ++v) {
        const std::string where = std::string("chart over ") + kViewNames[v];
        SCOPED_TRACE(where);
        ShowView(v);
        TCustomForm* view = fmHolder->CurrentView();
        ASSERT_NE(view, nullptr);
        // A label of the view whose accelerator (Alt+Q) focuses the view's first stop.
        const std::vector<TWinControl*> viewStops = TabStopsOf(view);
        ASSERT_FALSE(viewStops.empty());
        auto* accel = new TLabel(view);
        accel->SetCaption("&Q");
        accel->SetFocusControl(viewStops.front());
        accel->SetParent(view);
        TestKit::Focus(viewStops.back());
        TestKit::PressKey('Q', TShiftState{ssAlt});
        ASSERT_EQ(FindFocusedControl(), viewStops.front()) << "Alt+Q works on the open view";

        TestKit::Focus(viewStops.back());
        const std::vector<TWinControl*> before = TabStopsOf(fmHolder);
        const std::string state = ModelState();
        const std::string shown = Shown(view);

        ClickStrip("Γράφημα");
        TfmGraphBaseSt* chart = DockedChart();
        ASSERT_NE(chart, nullptr);
        std::string faults = KeysOverChart(view, 2 * int(before.size()) + 2);
        for (TWinControl* stop : TabStopsOf(fmHolder))
            if (Inside(view, stop))
                faults += "Tab can stop at " + NameOf(stop) + " under the chart\n";
        TestKit::PressKey('Q', TShiftState{ssAlt});
        if (Inside(view, FindFocusedControl()))
            faults += "Alt+Q focused " + NameOf(FindFocusedControl()) + " under the chart\n";
        EXPECT_EQ(faults, "");
        EXPECT_EQ(ModelState(), state);
        EXPECT_EQ(Shown(view), shown);

        ASSERT_EQ(DockedChart(), chart);
        ClickStrip("Επιστροφή");
        TestKit::ProcessMessages();
        Application->Idle();
        ASSERT_EQ(DockedChart(), nullptr);
        EXPECT_EQ(Names(TabStopsOf(fmHolder)), Names(before));
        EXPECT_EQ(FindFocusedControl(), viewStops.back()) << NameOf(FindFocusedControl());
        TestKit::PressKey('Q', TShiftState{ssAlt});
        EXPECT_EQ(FindFocusedControl(), viewStops.front()) << "Alt+Q works on the view again";
        delete accel;
    }
}

// A view switch while a chart covers the view frees both; the next view takes the keyboard,
// and a chart docked over it and closed again leaves it as it was.
TEST_F(DockedChartKeysTest, ViewSwitchUnderAChartLeavesTheNextViewWhole) {
    ShowView(3);
    TestKit::Focus(TabStopsOf(fmHolder->CurrentView()).front());
    ClickStrip("Γράφημα");
    ASSERT_NE(DockedChart(), nullptr);
    ShowView(1);
    ASSERT_EQ(DockedChart(), nullptr);
    TCustomForm* view = fmHolder->CurrentView();
    for (TWinControl* stop : TabStopsOf(view))
        EXPECT_TRUE(stop->CanFocus()) << NameOf(stop);
    EXPECT_TRUE(view->Enabled());
    ClickStrip("Γράφημα");
    ASSERT_NE(DockedChart(), nullptr);
    EXPECT_FALSE(view->Enabled());
    ClickStrip("Επιστροφή");
    TestKit::ProcessMessages();
    EXPECT_TRUE(view->Enabled());
}

// The workbench's charts are not docked: they are modal windows, and the workbench under
// them takes no key either while they are up.
TEST_F(DockedChartKeysTest, WorkbenchChartsAreModalAndKeepTheKeysToThemselves) {
    ShowView(4);
    auto* bench = dynamic_cast<TfmWDataEd*>(fmHolder->CurrentView());
    ASSERT_NE(bench, nullptr);
    const std::vector<TWinControl*> stops = TabStopsOf(bench);
    ASSERT_FALSE(stops.empty());
    TestKit::Focus(stops.front());
    const std::string state = ModelState();
    const std::string shown = Shown(bench);
    std::string faults;
    int charts = 0;
    Application->SetModalHandler([&](TCustomForm* form) {
        ++charts;
        const int presses = 2 * int(TabStopsOf(form).size()) + 2;
        for (bool forward : {true, false})
            for (int i = 0; i < presses && form->Showing(); ++i) {
                TestKit::PressKey(VK_TAB, forward ? TShiftState{} : TShiftState{ssShift});
                if (Inside(bench, FindFocusedControl()))
                    faults += form->ClassName() + ": the focus is on " +
                              NameOf(FindFocusedControl()) + " under the chart\n";
                TestKit::TypeText("77");
                TestKit::PressKey(VK_RETURN);
            }
    });
    TestKit::Click(bench->BtnWGGr);
    bench->actPwGraph->Execute();
    TestKit::Click(bench->BtnPLGraph);
    Application->SetModalHandler([](TCustomForm*) {});
    TestKit::ProcessMessages();
    EXPECT_EQ(charts, 3);
    EXPECT_EQ(faults, "");
    EXPECT_EQ(ModelState(), state);
    EXPECT_EQ(Shown(bench), shown);
}

// Every action and tool button of each view, with its chart docked over it: all show
// disabled, their shortcuts and clicks change nothing and reach nothing (a device deleted,
// a curve point added, a file dialog, an editor, the catalogue hidden), while the chart's
// own buttons and the main menu stay live. After "Επιστροφή" each is enabled as before,
// and the view's shortcuts reach it again. The actions and buttons are found by owner, so
// a new one is checked too.
TEST_F(DockedChartKeysTest, NoActionOrToolButtonOfAViewActsUnderItsChart) {
    AddDevices();
    for (int v = 0; v < 4; ++v) {
        const std::string where = std::string("chart over ") + kViewNames[v];
        SCOPED_TRACE(where);
        ShowView(v);
        TCustomForm* view = fmHolder->CurrentView();
        ASSERT_NE(view, nullptr);
        const std::vector<TCustomAction*> actions = OwnedOf<TCustomAction>(view);
        const std::vector<TToolButton*> buttons = OwnedOf<TToolButton>(view);
        ASSERT_FALSE(actions.empty());
        int inStrip = 0;
        for (TToolButton* b : buttons)
            inStrip += fmHolder->Panel1->ContainsControl(b) ? 1 : 0;
        ASSERT_GE(inStrip, 3);
        TestKit::Focus(TabStopsOf(view).back());
        const std::string enabled = EnabledOf(actions, buttons);
        const std::string looks = Looks(view);
        const std::string state = ModelState();

        ClickStrip("Γράφημα");
        TfmGraphBaseSt* chart = DockedChart();
        ASSERT_NE(chart, nullptr);
        Application->Idle(); // the views' update handlers have their say
        EXPECT_TRUE(TestKit::RenderToPng(
            fmHolder, ShotFile("chart-over-view-" + std::to_string(v) + ".png")));
        EXPECT_EQ(EveryActionOverChart(view, actions, buttons), "");
        for (TCustomAction* a : OwnedOf<TCustomAction>(chart))
            EXPECT_TRUE(a->Enabled()) << a->Name() << " of the chart";
        for (TToolButton* b : OwnedOf<TToolButton>(chart))
            EXPECT_TRUE(b->Enabled()) << b->Caption() << " of the chart";
        EXPECT_TRUE(fmHolder->miExit->Enabled());
        EXPECT_EQ(DockedChart(), chart);

        ClickStrip("Επιστροφή");
        TestKit::ProcessMessages();
        ASSERT_EQ(DockedChart(), nullptr);
        EXPECT_EQ(EnabledOf(actions, buttons), enabled);
        Application->Idle();
        EXPECT_EQ(EnabledOf(actions, buttons), enabled);
        EXPECT_EQ(Looks(view), looks);
        EXPECT_EQ(ModelState(), state);
    }
    // Back on the devices view, Ctrl+Del deletes the selected device again.
    ShowView(2);
    auto* devices = dynamic_cast<TfmLoadConstr*>(fmHolder->CurrentView());
    ASSERT_NE(devices, nullptr);
    const int count = DevList->Count();
    ASSERT_GT(count, 0);
    ClickStrip("Γράφημα");
    TestKit::PressShortCut("Ctrl+Del");
    EXPECT_EQ(DevList->Count(), count);
    ClickStrip("Επιστροφή");
    TestKit::ProcessMessages();
    TestKit::Focus(devices->gdDevices);
    TestKit::PressShortCut("Ctrl+Del");
    EXPECT_EQ(DevList->Count(), count - 1);
}

// Two windows docked over one view, the lower one freed first: the view stays covered under
// the other (no key, no button, no focus) until that one goes too. What the view sets
// itself meanwhile holds afterwards: the devices' "Διαγραφή" follows the list emptied under
// the charts.
TEST_F(DockedChartKeysTest, AViewStaysCoveredUntilTheLastWindowOverItGoes) {
    AddDevices();
    ShowView(2);
    auto* devices = dynamic_cast<TfmLoadConstr*>(fmHolder->CurrentView());
    ASSERT_NE(devices, nullptr);
    const std::vector<TCustomAction*> actions = OwnedOf<TCustomAction>(devices);
    const std::vector<TToolButton*> buttons = OwnedOf<TToolButton>(devices);
    TestKit::Focus(devices->gdDevices);
    const std::string enabled = EnabledOf(actions, buttons);
    ASSERT_TRUE(devices->actDelete->Enabled());

    TCustomForm* lower = ShowFormInPanel(fmHolder->pnlHolder, fmHolder->Panel1, true, nullptr,
                                         TfmSsnGr::StaticClass(), false);
    ASSERT_NE(lower, nullptr);
    TestKit::ProcessMessages();
    ASSERT_FALSE(devices->Enabled());
    auto* upper = ShowFormInPanel(fmHolder->pnlHolder, fmHolder->Panel1, true, nullptr,
                                  TfmPhDataGr::StaticClass(), false);
    ASSERT_NE(upper, nullptr);
    TestKit::ProcessMessages();
    EXPECT_FALSE(lower->Enabled());
    for (TCustomAction* a : OwnedOf<TCustomAction>(lower))
        EXPECT_FALSE(a->Enabled()) << a->Name() << " of the chart under the other";
    delete lower;
    TestKit::ProcessMessages();
    Application->Idle();
    EXPECT_FALSE(devices->Enabled());
    EXPECT_EQ(EveryActionOverChart(devices, actions, buttons), "");
    EXPECT_FALSE(Inside(devices, FindFocusedControl())) << NameOf(FindFocusedControl());
    TestKit::PressKey(VK_TAB);
    EXPECT_FALSE(Inside(devices, FindFocusedControl())) << NameOf(FindFocusedControl());

    // The list emptied under the chart: "Διαγραφή" has nothing left to delete.
    auto saved = std::move(DevList);
    DevList = std::make_unique<TDevList>();
    Application->Idle();
    EXPECT_FALSE(devices->actDelete->Enabled());
    delete upper;
    TestKit::ProcessMessages();
    EXPECT_TRUE(devices->Enabled());
    EXPECT_FALSE(devices->actDelete->Enabled()) << "the view's own word holds";
    EXPECT_FALSE(devices->ToolButton3->Enabled()) << "and its button shows it";
    Application->Idle();
    EXPECT_FALSE(devices->actDelete->Enabled());
    DevList = std::move(saved);
    Application->Idle();
    EXPECT_EQ(EnabledOf(actions, buttons), enabled);
    EXPECT_TRUE(devices->gdDevices->CanFocus());
}

} // namespace
