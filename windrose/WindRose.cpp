/*
 * Draws a wind rose from a loaded table into a metafile that becomes the chart's background
 * picture, and builds the main window whose actions open, edit, copy and restyle that chart.
 * BuildSectorPolygon turns one sector's column into a stepped outline in percent units, drawn
 * pointing north and then turned clockwise by the sector's angle. DrawRose scales those outlines
 * to pixels and adds twelve direction labels. FTabData is the shared table: opening replaces it
 * only once IsDrawableTable accepts it, and opening, editing and resizing all redraw from it.
 * CreateRoseWindows sets up the data module before the form, and FreeRoseWindows deletes the form
 * before the module.
 */
#include "windrose/WindRose.h"

#include "app/DataMod.h"
#include "app/ViewHelpers.h"
#include "chartdlg/ChartEditor.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Metafile.h"
#include "windrose/ChartShape.h"
#include "windrose/TabDataEd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// The main window, set by Application->CreateForm and reset to null once freed.
TForm1* Form1 = nullptr;

namespace {

// Far beyond any window, yet safe to round and to add a centre to.
constexpr double kPixelLimit = 1'000'000.0;

// A rose coordinate in pixels: nearest integer, halves to the even neighbour; values out
// of any sensible range (a huge or broken table) are clamped first.
int ToPixel(double value) {
    // std::clamp passes NaN through unchanged, so NaN is mapped to 0, the centre, before clamping.
    if (std::isnan(value))
        return 0;
    return int(Round(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry of the rose

TRosePoint RotatePoint(const TRosePoint& p, double a) {
    const double c = std::cos(a);
    const double s = std::sin(a);
    // A positive angle turns counter-clockwise in a y-up plane: (1, 0) by π/2 gives (0, 1).
    return {p.X * c - p.Y * s, p.Y * c + p.X * s};
}

TSectorPolygon BuildSectorPolygon(const TTabData& table, int k) {
    const auto column = size_t(k);
    const double f = table.SectorFreq.at(column);
    // Per-mille sums of the four speed-class groups, over the rows that exist.
    std::array<double, 4> sums{};
    for (size_t row = 0; row < table.Rows.size(); ++row) {
        // The group is the count of bounds not above the row, so a row equal to a bound already
        // belongs to the next group.
        const int group =
            int(std::upper_bound(SpeedClassBounds.begin(), SpeedClassBounds.end(), int(row)) -
                SpeedClassBounds.begin());
        // at() throws std::out_of_range on a row shorter than the sector count; IsDrawableTable
        // keeps such tables away from DrawRose.
        sums[size_t(group)] += table.Rows[row].at(column);
    }
    // Cumulative lengths in percent: per-mille sums of 200, 300, 300 and 200 with a frequency of
    // 20 give 4, 10, 16 and 20.
    const double l1 = sums[0] / 1000 * f;
    const double l2 = sums[1] / 1000 * f + l1;
    const double l3 = sums[2] / 1000 * f + l2;
    const double l4 = sums[3] / 1000 * f + l3;
    constexpr double w = BarHalfWidth;
    // A zero-width spine up to l1, then left-side steps one half-width wider per group out to l4,
    // across the end and back down the mirrored right side to the origin, so the widest bar sits
    // at the far end.
    TSectorPolygon polygon = {{{0, 0},
                               {0, l1},
                               {-w, l1},
                               {-w, l2},
                               {-2 * w, l2},
                               {-2 * w, l3},
                               {-3 * w, l3},
                               {-3 * w, l4},
                               {3 * w, l4},
                               {3 * w, l3},
                               {2 * w, l3},
                               {2 * w, l2},
                               {w, l2},
                               {w, l1},
                               {0, l1},
                               {0, 0}}};
    // The negative angle turns clockwise, so of four sectors sector 1 points east and sector 2
    // south.
    const double angle = -k * 2 * std::numbers::pi / table.SectorCount;
    for (TRosePoint& p : polygon)
        p = RotatePoint(p, angle);
    return polygon;
}

bool IsDrawableTable(const TTabData& table) {
    // A negative sector count counts as zero and is refused.
    const auto n = size_t(std::max(table.SectorCount, 0));
    if (n == 0 || table.SectorFreq.size() != n)
        return false;
    for (const TTabRow& row : table.Rows)
        if (row.size() != n)
            return false;
    // max_element is safe here because n is at least 1; one positive finite frequency is enough,
    // as in {0, 5}.
    const double maxFreq = *std::max_element(table.SectorFreq.begin(), table.SectorFreq.end());
    return std::isfinite(maxFreq) && maxFreq > 0;
}

// ---------------------------------------------------------------------------
// TForm1

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    TLoadingBracket loading(this);
    SetName("Form1");
    SetCaption("Form1");
    SetBounds(192, 107, 696, 480);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-13);
    // Key preview lets FormKeyDown see Insert wherever the focus is.
    SetKeyPreview(true);
    SetOnKeyDown(TKeyEvent(this, &TForm1::FormKeyDown, "FormKeyDown"));
    SetOnResize(TNotifyEvent(this, &TForm1::FormResize, "FormResize"));

    ActionList1 = new TActionList(this);
    ActionList1->SetName("ActionList1");
    if (dm)
        ActionList1->SetImages(dm->ieHots);
    actOpen = AddAction(this, ActionList1, "actOpen", "Ανοιγμα", 12, TextToShortCut("F3"),
                        TNotifyEvent(this, &TForm1::actOpenExecute, "actOpenExecute"));
    actClipCopy =
        AddAction(this, ActionList1, "actClipCopy", "Αντιγραφή", 6, TextToShortCut("Ctrl+Ins"),
                  TNotifyEvent(this, &TForm1::actClipCopyExecute, "actClipCopyExecute"));
    actEditChart =
        AddAction(this, ActionList1, "actEditChart", "Ιδιότητες", 15, scNone,
                  TNotifyEvent(this, &TForm1::actEditChartExecute, "actEditChartExecute"));
    actEditData = AddAction(this, ActionList1, "actEditData", "Επεξεργ.", 4, scNone,
                            TNotifyEvent(this, &TForm1::actEditDataExecute, "actEditDataExecute"));
    // Editing stays off until a table has been opened.
    actEditData->SetEnabled(false);

    TToolStrip strip = MakeToolStrip(this, 75, 43);
    CoolBar1 = strip.CoolBar;
    ToolBar1 = strip.ToolBar;
    ToolButton1 = AddToolButton(this, ToolBar1, "ToolButton1", actOpen);
    ToolButton2 = AddToolButton(this, ToolBar1, "ToolButton2", actClipCopy);
    ToolButton3 = AddToolButton(this, ToolBar1, "ToolButton3", actEditChart);
    ToolButton4 = AddToolButton(this, ToolBar1, "ToolButton4", actEditData);

    Chart1 = new TChart(this);
    Chart1->SetName("Chart1");
    Chart1->SetParent(this);
    Chart1->SetAlign(alClient);
    Chart1->SetBevelOuter(bvNone);
    Chart1->Title()->Text()->SetText("Ροζέτα Ανέμου");
    Chart1->SetAxisVisible(false);
    Chart1->SetBackImageMode(pbmCenter);
    Chart1->SetBackImageInside(true);
    Chart1->BackWall()->Brush()->SetStyle(bsClear);
    Chart1->Gradient()->SetVisible(true);
    Chart1->Foot()->Text()->Clear();
    // The foot starts with one empty line, which DrawRose replaces with the table's title.
    Chart1->Foot()->Text()->Add("");

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName("OpenDialog");
    OpenDialog->SetDefaultExt("tab");
    OpenDialog->SetFilter("Observed wind climate (tab)|*.tab");

    FormStorage = new TFormStorage(this);
    FormStorage->SetName("FormStorage");
    FormStorage->SetUseRegistry(true);
    // The dialog's folder is kept in the registry between runs.
    FormStorage->StoredProps()->Add("OpenDialog.InitialDir");
}

void TForm1::actOpenExecute(TObject*) {
    if (!OpenDialog->Execute())
        return;
    const std::string fileName = OpenDialog->FileName();
    // The table is built apart from FTabData, so any exception before the move leaves the old
    // table, picture, folder and edit action as they were.
    auto table = std::make_unique<TTabData>();
    LoadFromFile(*table, fileName);
    if (!IsDrawableTable(*table))
        throw EInOutError(Format("Ο πίνακας του αρχείου %s δεν έχει καμία θετική συχνότητα "
                                 "τομέα",
                                 {fileName}));
    FTabData = std::move(table);
    OpenDialog->SetInitialDir(FileFolder(fileName));
    DrawRose();
    actEditData->SetEnabled(true);
}

void TForm1::actEditChartExecute(TObject*) {
    // The unique_ptr frees the editor when the modal dialog returns.
    std::unique_ptr<TChartEditForm> editor(new TChartEditForm(Application));
    editor->EditedChart = Chart1;
    editor->TabSeriesList->SetTabVisible(false);
    editor->TabSeries->SetTabVisible(false);
    editor->OpenPageIndex = cepAxis;
    editor->ShowModal();
}

void TForm1::actClipCopyExecute(TObject*) {
    Chart1->CopyAsMetafile(true);
}

void TForm1::actEditDataExecute(TObject*) {
    if (!FTabData)
        return;
    // The editor gets a raw pointer to the table FTabData owns, which outlives the modal dialog.
    std::unique_ptr<TfmTabDataEd> editor(CreateForm<TfmTabDataEd>(Application));
    editor->SetTabData(FTabData.get());
    editor->ShowModal();
    // The editor changed the table in place: the rose shows it as it is now.
    DrawRose();
}

void TForm1::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    // Ctrl+Ins is the copy action's shortcut, which has run already.
    if (key == VK_INSERT && !shift.Contains(ssCtrl))
        actClipCopyExecute(this);
}

void TForm1::FormResize(TObject*) {
    DrawRose();
}

void TForm1::DrawRose() {
    // Checked again on every draw, because the editor changes the table in place.
    if (!FTabData || !IsDrawableTable(*FTabData))
        return;
    const TTabData& table = *FTabData;
    const int width = Chart1->Width();
    const int height = Chart1->Height();
    // A chart with no width or height keeps its last picture.
    if (width <= 0 || height <= 0)
        return;

    TPicture picture;
    TMetafile* metafile = picture.Metafile();
    metafile->SetWidth(width);
    metafile->SetHeight(height);
    {
        TMetafileCanvas canvas(metafile, nullptr);
        const double maxFreq = *std::max_element(table.SectorFreq.begin(), table.SectorFreq.end());
        // The longest bar reaches a third of the smaller side: at 600 by 400 with a largest
        // frequency of 40 %, 400 / 40 / 3 gives about 3.33 pixels per %, so that bar is about 133
        // pixels long.
        const double scale = std::min(width, height) / maxFreq / 3; // pixels per %
        const int cx = width / 2;
        const int cy = height / 2;

        canvas.Brush()->SetColor(RoseColor);
        canvas.Brush()->SetStyle(bsSolid);
        // Sized once to the outline's point count and reused for every sector.
        std::vector<TPoint> points(std::tuple_size_v<TSectorPolygon>);
        for (int k = 0; k < table.SectorCount; ++k) {
            const TSectorPolygon polygon = BuildSectorPolygon(table, k);
            for (size_t i = 0; i < polygon.size(); ++i)
                points[i] =
                    TPoint(ToPixel(polygon[i].X * scale) + cx, cy - ToPixel(polygon[i].Y * scale));
            canvas.Polygon(points);
        }

        // Twelve labels around the rose whatever the sector count; y grows downward here,
        // so "N" stands above the centre and "E" to its right.
        canvas.Brush()->SetStyle(bsClear);
        for (size_t i = 0; i < DirLabels.size(); ++i) {
            const std::string text(DirLabels[i]);
            const int w = canvas.TextWidth(text);
            const int h = canvas.TextHeight(text);
            const double r = (maxFreq * scale + w / scale) * 1.1;
            const double d = h / scale * 1.1;
            const TRosePoint p =
                RotatePoint({r, d}, double(i) * std::numbers::pi / 6 - std::numbers::pi / 2);
            // Half the text's width and height are subtracted so the text is centred on the point.
            canvas.TextOut(ToPixel(p.X) + cx - w / 2, ToPixel(p.Y) + cy - h / 2, text);
        }
    } // the canvas hands its drawing to the metafile here

    // Set only after the canvas block has closed, once the metafile holds the drawing.
    Chart1->SetBackImage(&picture);
    Chart1->Foot()->Text()->Clear();
    Chart1->Foot()->Text()->Add(table.Title);
}

// ---------------------------------------------------------------------------

void CreateRoseWindows() {
    RegisterChartShape();
    // Pelmora's variant of the shared data module (15 tool-bar images, no model dialogs).
    auto* module = new Tdm(Application, TdmVariant::Pelmora);
    // If AfterConstruction throws, the module is deleted, so dm never points to a half-built
    // module.
    try {
        module->AfterConstruction();
    } catch (...) {
        delete module;
        throw;
    }
    // dm must be set before the form is created, because the form's constructor takes its action
    // images from it.
    dm = module;
    Application->CreateForm(Form1);
}

bool TForm1::CloseQuery() {
    return CloseQueryGatheringExitSave(this, [this] { return TForm::CloseQuery(); });
}

void FreeRoseWindows() {
    FreeWindowsSavingOnce([] {
        // The form goes before the data module whose image list its actions use.
        delete Form1;
        Form1 = nullptr;
        delete dm;
        dm = nullptr;
    });
}
