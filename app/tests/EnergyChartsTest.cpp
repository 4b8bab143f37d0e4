/*
 * Tests the workbench's energy charts by opening each one through its button, menu item or action
 * and recording what its chart holds. OnModal registers a handler before the click that shows the
 * window, and the handler copies the chart's contents out by reference. The sweep tests compare
 * the four stacked area series against a direct Simulate call, and they check that the result
 * arrays and the swept setting come back unchanged. Other tests cover the saved chart file, the
 * coverage pie, the hourly and daily charts, closing modal charts through the real message loop,
 * and the drag-zoom rectangle.
 */
#include "app/EnergyGraph.h"
#include "app/EnergyPerBat.h"
#include "app/GraphBase.h"
#include "app/WDataEd.h"

#include "app/tests/WorkbenchTestSupport.h"
#include "chart/Series.h"
#include "chartdlg/ChartStore.h"
#include "framework/core/Streams.h"
#include "framework/core/tests/ComponentReader.h"
#include "framework/gui/TestKit.h"
#include "model/Data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a sensitivity chart showed.
struct TSweepSeen {
    // Inspect sets this to 1 on a fresh value, so a 0 after Sweep means the modal handler never
    // ran.
    int Shown = 0;
    std::vector<std::string> Titles;
    std::vector<TColor> Colors;
    std::vector<int> Counts;
    std::vector<double> X;                // of the first series
    std::vector<std::array<double, 4>> Y; // per point: phz, pw, pph, pdl
    // Starts true and is ANDed for each series, so it ends true only if all four series are
    // maStacked.
    bool Stacked = true;
    bool LegendVisible = false;
};

// X comes only from srPHZ, and Y is read from all four series at srPHZ's indexes. Counts are
// recorded separately so tests can check that the four series are the same length.
TSweepSeen Inspect(TfmEnergyPerBat* form) {
    TSweepSeen seen;
    ++seen.Shown;
    seen.LegendVisible = form->Chart1->Legend()->Visible();
    std::array<TAreaSeries*, 4> series = {form->srPHZ, form->srPW, form->srPPH, form->srPDL};
    for (TAreaSeries* s : series) {
        seen.Titles.push_back(s->Title());
        seen.Colors.push_back(s->SeriesColor());
        seen.Counts.push_back(s->Count());
        seen.Stacked = seen.Stacked && s->MultiArea() == maStacked;
    }
    for (int i = 0; i < form->srPHZ->Count(); ++i) {
        seen.X.push_back(form->srPHZ->XValueAt(i));
        seen.Y.push_back({form->srPHZ->YValueAt(i), form->srPW->YValueAt(i),
                          form->srPPH->YValueAt(i), form->srPDL->YValueAt(i)});
    }
    return seen;
}

class EnergyChartsTest : public TWorkbenchTest {
protected:
    // Runs the sweep button and answers what its modal chart showed.
    TSweepSeen Sweep(TButton* button, const std::string& shot) {
        TSweepSeen seen;
        // The handler must be in place before the click, because the click is what shows the modal
        // form. The handler fills seen, declared outside it, through the reference capture.
        OnModal<TfmEnergyPerBat>([&](TfmEnergyPerBat* form) {
            seen = Inspect(form);
            EXPECT_TRUE(TestKit::RenderToPng(form, ShotFile(shot)));
        });
        TestKit::Click(button);
        return seen;
    }
    // The arrays the balance writes, to see that a sweep leaves them alone.
    static std::vector<TFloatArray> ResultArrays() {
        // The vector is built from the global arrays, so it holds copies; comparing before and
        // after a sweep detects any write to them.
        return {WGProduction, BatteryCharge, GensetProduction, Surplus,
                PVProduction, DemandLoad,    WindSpeed};
    }
    // The menu item of a graph action in the "Γραφήματα" drop-down.
    TMenuItem* GraphItem(TAction* action) const {
        // Linear search by action over the popup's top-level items; it returns nullptr when no
        // item uses the action, so callers assert before clicking.
        TMenuItem* items = Bench->PopupMenu1->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Action() == action)
                return items->Items(i);
        return nullptr;
    }
};

TEST_F(EnergyChartsTest, BatteryCapacitySweepPlotsElevenCapacities) {
    const auto arrays = ResultArrays();
    const TSweepSeen seen = Sweep(Bench->BtnBatCapGr, "energy_per_bat.png");
    ASSERT_EQ(seen.Shown, 1);
    EXPECT_EQ(seen.Titles, (std::vector<std::string>{"phz", "pw", "pph", "pdl"}));
    EXPECT_EQ(seen.Colors, (std::vector<TColor>{clRed, clGreen, clYellow, clOlive}));
    EXPECT_EQ(seen.Counts, (std::vector<int>{11, 11, 11, 11}));
    EXPECT_TRUE(seen.Stacked);
    EXPECT_TRUE(seen.LegendVisible);
    ASSERT_EQ(seen.X.size(), 11u);
    // Eleven capacities, 600 apart: i = 0 gives 3000, i = 5 gives 6000 (the BatCapacity expected
    // afterwards), and i = 10 gives 9000.
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(seen.X[size_t(i)], 3000 + 600 * i, 1e-9);
    // Each point is the balance at that capacity.
    TSimResult r;
    // Simulating at 9000, the last sweep point, gives the reference for Y[10]. The wind and PV
    // points are the load times each share; the genset and dump points are totals.
    Simulate(WindSpeed, PVProduction, DemandLoad, Bench->WorkbenchCurve(), 9000, {}, r);
    EXPECT_DOUBLE_EQ(seen.Y[10][0], r.TotGenset);
    EXPECT_DOUBLE_EQ(seen.Y[10][1], r.TotLoad * r.WindShare);
    EXPECT_DOUBLE_EQ(seen.Y[10][2], r.TotLoad * r.PVShare);
    EXPECT_DOUBLE_EQ(seen.Y[10][3], r.TotDump);
    // A bigger battery never needs more from the generator set.
    for (size_t i = 1; i < seen.Y.size(); ++i)
        EXPECT_LE(seen.Y[i][0], seen.Y[i - 1][0]);
    // The sweep must not disturb the balance's arrays or the battery capacity it varies.
    EXPECT_EQ(ResultArrays(), arrays);
    EXPECT_EQ(BatCapacity, 6000);
}

// The sweep's series belong to the form, not the chart: the chart file still holds each of
// them in its component part, in list order, and then their points.
TEST_F(EnergyChartsTest, ChartFileOfTheSweepHoldsEverySeries) {
    const std::string fileName = ShotFile("energy_per_bat.tee");
    std::vector<std::string> names;
    OnModal<TfmEnergyPerBat>([&](TfmEnergyPerBat* form) {
        for (int i = 0; i < form->Chart1->SeriesCount(); ++i) {
            // Each series is owned by something other than the chart, yet it must still be written
            // into the chart file.
            EXPECT_NE(form->Chart1->GetSeries(i)->Owner(), form->Chart1);
            names.push_back(form->Chart1->GetSeries(i)->Name());
        }
        SaveChartFile(form->Chart1, fileName);
    });
    TestKit::Click(Bench->BtnBatCapGr);
    ASSERT_EQ(names.size(), 4u);

    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    // The two leading words are checked as fixed values before the component stream is read.
    EXPECT_EQ(stream.ReadWord(), 0x3060);
    EXPECT_EQ(stream.ReadWord(), 0x0120);
    const TStreamComponent chart = ReadComponentStream(stream);
    std::vector<std::string> written;
    for (const TStreamComponent& child : chart.Children)
        if (child.ClassName == "TAreaSeries")
            written.push_back(child.Name);
    EXPECT_EQ(written, names);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // After the components, each series' data follows in list order: a byte of 1, a point
        // count of 11, and the first X of 3000. The skip of 8 + 10 * 16 bytes passes the first
        // point's remaining 8 bytes and ten more points of 16 bytes each.
        EXPECT_EQ(stream.ReadByte(), 1); // capacities as X values
        ASSERT_EQ(stream.ReadInt32(), 11);
        EXPECT_EQ(stream.ReadDouble(), 3000);
        stream.ReadBytes(8 + 10 * 16);
    }
    // Ending exactly at the stream's size shows that nothing follows the last series' points.
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST_F(EnergyChartsTest, PowerFactorSweepRestoresTheFactor) {
    const auto arrays = ResultArrays();
    // The factor is set away from 1.0 so the check after the sweep can tell whether the sweep left
    // its own value behind.
    Bench->WorkbenchCurve()->SetPowerFactor(0.8);
    const TSweepSeen seen = Sweep(Bench->BtnPwrFacGr, "energy_per_powerfactor.png");
    EXPECT_EQ(seen.Counts, (std::vector<int>{21, 21, 21, 21}));
    ASSERT_EQ(seen.X.size(), 21u);
    // 21 points from 50 to 150, 5 apart, with 100 at index 10.
    EXPECT_NEAR(seen.X.front(), 50, 1e-9);
    EXPECT_NEAR(seen.X[10], 100, 1e-9);
    EXPECT_NEAR(seen.X.back(), 150, 1e-9);
    // More power from the wind generator, more of the load covered by wind.
    EXPECT_LT(seen.Y.front()[1], seen.Y.back()[1]);
    // After the sweep the factor reads 1.0, not the 0.8 set before the click.
    EXPECT_EQ(Bench->WorkbenchCurve()->PowerFactor(), 1.0);
    EXPECT_EQ(ResultArrays(), arrays);
}

TEST_F(EnergyChartsTest, PVPowerSweepLeavesThePVArrayAlone) {
    const auto arrays = ResultArrays();
    const TSweepSeen seen = Sweep(Bench->BtnphCapGr, "energy_per_pvpower.png");
    ASSERT_EQ(seen.X.size(), 11u);
    // 11 points from 250 to 750, 50 apart; PVPower's 500 is the middle one.
    EXPECT_NEAR(seen.X.front(), 250, 1e-9);
    EXPECT_NEAR(seen.X.back(), 750, 1e-9);
    EXPECT_LT(seen.Y.front()[2], seen.Y.back()[2]);
    EXPECT_EQ(PVPower, 500);
    EXPECT_EQ(ResultArrays(), arrays);
}

TEST_F(EnergyChartsTest, CoveragePieShowsThreeSharesInTheirColours) {
    struct TSlice {
        std::string Label;
        TColor Color;
        double Value;
        // The defaulted equality lets the whole slice vector be compared in one check, in order.
        bool operator==(const TSlice&) const = default;
    };
    std::vector<TSlice> slices;
    std::string caption;
    bool legend = false;
    OnModal<TfmEnergyGraph>([&](TfmEnergyGraph* form) {
        caption = form->Caption();
        legend = form->Chart1->Legend()->Visible();
        for (int i = 0; i < form->Series1->Count(); ++i)
            slices.push_back({form->Series1->ValueLabel(i), form->Series1->ValueColor(i),
                              form->Series1->YValueAt(i)});
        EXPECT_TRUE(TestKit::RenderToPng(form, ShotFile("energy_pie.png")));
    });
    TMenuItem* item = GraphItem(Bench->actTTLGraph);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), "Συνολικό");
    item->Click();

    TSimResult r;
    // The reference uses the current BatCapacity, the same one the pie is drawn from.
    Simulate(WindSpeed, PVProduction, DemandLoad, Bench->WorkbenchCurve(), BatCapacity, {}, r);
    EXPECT_EQ(caption, "fmEnergyGraph");
    EXPECT_TRUE(legend);
    EXPECT_EQ(slices, (std::vector<TSlice>{{"hz", clRed, r.GensetShare},
                                           {"pw", clGreen, r.WindShare},
                                           {"pph", clYellow, r.PVShare}}));
}

// A user's journey that used to abort the program: a chart from the "Γραφήματα" drop-down
// runs the real nested loop of its modal window until the window's close box is clicked.
TEST_F(EnergyChartsTest, ChartsFromTheGraphsDropDownCloseWithTheirCloseBox) {
    // Clearing the modal handler lets the real nested modal loop run. The idle handler then sends
    // WM_CLOSE to each showing modal form, and it is keyed by &closed so it can be removed at the
    // end.
    Application->SetModalHandler(nullptr);
    int closed = 0;
    Application->AddIdleHandler(&closed, [&closed] {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* form = Screen->Forms(i);
            if (form->FormState().Contains(fsModal) && form->Showing()) {
                ++closed;
                form->Perform(WM_CLOSE); // what the close box sends
            }
        }
    });
    TToolButton* button = Bench->ToolButton1;
    // The first caption appears twice to check that a chart opens again after one has been closed.
    for (const char* caption : {"Συνολικό", "Γράφημα Ταχύτητας Ανέμου (Vi)", "Συνολικό"}) {
        SCOPED_TRACE(caption);
        const int before = closed;
        // The click lands 4 pixels inside the button's right edge, halfway down, before the item
        // is picked from PopupMenu1.
        TestKit::ClickAt(button, TPoint(button->Width() - 4, button->Height() / 2));
        EXPECT_TRUE(TestKit::PickMenuItem(Bench->PopupMenu1, caption));
        TestKit::ProcessMessages();
        // Exactly one modal window must have been closed for each pick.
        EXPECT_EQ(closed, before + 1);
        EXPECT_EQ(Bench->PopupMenu1->ShownMenu(), nullptr);
    }
    Application->RemoveIdleHandler(&closed);
    EXPECT_TRUE(Bench->Showing());
}

TEST_F(EnergyChartsTest, HourlyChartsShowTheYearFromItsFirstDay) {
    struct TCase {
        TAction* Action;
        const TFloatArray* Values;
        std::string Shot;
    };
    const std::vector<TCase> cases = {
        {Bench->actPwGraph, &WGProduction, "hourly_wind.png"},
        {Bench->actPPhGraph, &PVProduction, "hourly_pv.png"},
        {Bench->actCEGraph, &BatteryCharge, "hourly_battery.png"},
        {Bench->actPHZGraph, &GensetProduction, "hourly_genset.png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shot);
        int points = -1;
        double firstX = 0;
        double lastY = 0;
        OnModal<TfmGraphBase>([&](TfmGraphBase* form) {
            ASSERT_EQ(form->Chart1->SeriesCount(), 1);
            TChartSeries* series = form->Chart1->GetSeries(0);
            points = series->Count();
            firstX = series->XValueAt(0);
            lastY = series->YValueAt(points - 1);
            EXPECT_TRUE(TestKit::RenderToPng(form, ShotFile(c.Shot)));
        });
        TMenuItem* item = GraphItem(c.Action);
        ASSERT_NE(item, nullptr);
        item->Click();
        // 8760 points, one per hour of a 365-day year.
        EXPECT_EQ(points, 8760);
        EXPECT_EQ(firstX, EncodeDate(1991, 1, 1));
        // The last point must equal the last element of the array the chart plots.
        EXPECT_EQ(lastY, c.Values->back());
    }
}

// Every chart window of the workbench shows the zoom rectangle on screen while the user
// holds a drag down and to the right over the plot, as the release then zooms there.
TEST_F(EnergyChartsTest, ChartWindowsShowTheZoomRectangleWhileTheDragIsHeld) {
    const std::vector<std::function<void()>> opens = {
        [&] { Bench->actViGraph->Execute(); },  [&] { Bench->actPwGraph->Execute(); },
        [&] { Bench->actPPhGraph->Execute(); }, [&] { Bench->actCEGraph->Execute(); },
        [&] { Bench->actPHZGraph->Execute(); }, [&] { TestKit::Click(Bench->BtnPLGraph); },
    };
    int shown = 0;
    for (size_t i = 0; i < opens.size(); ++i) {
        SCOPED_TRACE(i);
        OnModal<TfmGraphBase>([&](TfmGraphBase* form) {
            ++shown;
            TChart* chart = form->Chart1;
            // ChartRect is only meaningful after this first paint, and the size checks below
            // depend on it.
            TestKit::ProcessMessages(); // the first paint lays the plot out
            const TRect r = chart->ChartRect();
            // These bounds keep the drag inside the plot: it ends 210 pixels right and 160 pixels
            // down from the plot's corner.
            ASSERT_GT(r.Width(), 250);
            ASSERT_GT(r.Height(), 200);
            const TPoint origin = chart->ClientToScreen(TPoint(r.Left, r.Top));
            // The grab area is the plot rectangle in screen coordinates. Subtracting r.Left and
            // r.Top below maps chart coordinates to bitmap coordinates.
            const TRect area = Bounds(origin.X, origin.Y, r.Width(), r.Height());
            TBitmap before, held;
            TestKit::GrabScreen(area, before);
            const TPoint from(r.Left + 10, r.Top + 10);
            const TPoint to(from.X + 200, from.Y + 150);
            TestKit::MouseDown(chart, from);
            TestKit::MouseMove(chart, to);
            TestKit::ProcessMessages();
            TestKit::GrabScreen(area, held);
            int frame = 0;
            // Only the rectangle's top and bottom edges are scanned: 200 columns by 2 rows gives
            // 400 pixels.
            for (int x = from.X; x < to.X; ++x)
                for (int y : {from.Y, to.Y - 1})
                    frame += held.Canvas()->Pixels(x - r.Left, y - r.Top) !=
                             before.Canvas()->Pixels(x - r.Left, y - r.Top);
            // More than 300 of the 400 edge pixels, that is three quarters, must differ from the
            // screen before the drag.
            EXPECT_GT(frame, 200 * 2 * 3 / 4);
            TestKit::MouseUp(chart, to);
            // Releasing the mouse at the drag's end must leave the chart zoomed.
            EXPECT_TRUE(chart->Zoomed());
        });
        opens[i]();
    }
    // The handler is cleared so the last OnModal handler does not outlive the loop.
    Application->SetModalHandler(nullptr);
    EXPECT_EQ(shown, int(opens.size()));
}

TEST_F(EnergyChartsTest, DailyLoadChartAveragesEachHourOfTheDay) {
    // Every day's hour 7 is set to 365 and every other hour to 0. The average at hour 7 is then
    // exactly 365 and at hour 8 exactly 0. This relies on the array's length being a multiple of
    // 24.
    FillArray(DemandLoad, 0);
    for (size_t i = 0; i < DemandLoad.size(); i += 24)
        DemandLoad[i + 7] = 365; // one hour a day
    std::vector<double> y;
    OnModal<TfmGraphBase>([&](TfmGraphBase* form) {
        TChartSeries* series = form->Chart1->GetSeries(0);
        for (int i = 0; i < series->Count(); ++i)
            y.push_back(series->YValueAt(i));
        EXPECT_TRUE(TestKit::RenderToPng(form, ShotFile("daily_load.png")));
    });
    TestKit::Click(Bench->BtnPLGraph);
    ASSERT_EQ(y.size(), 24u);
    EXPECT_DOUBLE_EQ(y[7], 365);
    EXPECT_EQ(y[8], 0);
}

} // namespace
