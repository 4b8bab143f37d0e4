/*
 * Shows a chart panel's print layout on a scaled sheet, lets the user change its page margins, and
 * prints it. TChartPreviewPage paints the sheet, its shadow, dotted margin lines and the chart,
 * either as a page metafile or as a bitmap. It turns drags on the margin lines, or inside them,
 * into new margins, stores them in the panel as percentages of the paper, and reports them through
 * its change-margins event. TChartPreview builds the form around that page: printer list,
 * orientation, four margin boxes with up-downs, detail and proportional settings, and buttons. Its
 * FChangingMargins and FChangingProp flags keep the boxes, the check box and the page from feeding
 * changes back into each other.
 */
#include "chartdlg/ChartPreview.h"

#include "chart/ChartConst.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/ControlPlacing.h"
#include "framework/gui/Messages.h"
#include "framework/gui/PrintGuard.h"
#include "framework/gui/Printers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Distance in pixels, either way, within which ZoneAt counts the pointer as on a margin line.
constexpr int kTolerance = 4;

// Percent of value, rounded to the nearest integer with halves away from zero: 10 % of 345 is
// 34.5, giving 35.
int RoundPercent(int value, int percent) {
    return int(std::lround(double(value) * percent / 100.0));
}

// The hourglass while printing; the default cursor again also on failure.
struct THourGlass {
    THourGlass() { Screen->SetCursor(crHourGlass); }
    ~THourGlass() { Screen->SetCursor(crDefault); }
};

} // namespace

// ---------------------------------------------------------------------------
// TChartPreviewPage

TChartPreviewPage::TChartPreviewPage(TComponent* owner) : TGraphicControl(owner) {
    // Opaque: PaintControl fills every client pixel from its own buffer, so nothing behind the
    // control needs painting first.
    FControlStyle.Include(csOpaque);
}

TChartPreviewPage::~TChartPreviewPage() = default;

void TChartPreviewPage::Publish(TPublisher<TChartPreviewPage>& p) {
    p.Bool("ShowMargins", &TChartPreviewPage::ShowMargins, &TChartPreviewPage::SetShowMargins)
        .Default(true);
    p.Bool("ShowImage", &TChartPreviewPage::ShowImage, &TChartPreviewPage::SetShowImage)
        .Default(true);
    p.Bool("AsBitmap", &TChartPreviewPage::AsBitmap, &TChartPreviewPage::SetAsBitmap)
        .Default(false);
    p.Bool("AllowResize", &TChartPreviewPage::AllowResize, &TChartPreviewPage::SetAllowResize)
        .Default(true);
    p.Bool("AllowMove", &TChartPreviewPage::AllowMove, &TChartPreviewPage::SetAllowMove)
        .Default(true);
    p.Bool("DragImage", &TChartPreviewPage::DragImage, &TChartPreviewPage::SetDragImage)
        .Default(false);
}

// The result of SetComponentReference decides whether a repaint follows. ComponentNotification
// below clears FImage when that panel is removed, so paints and drags then see null rather than a
// freed panel.
void TChartPreviewPage::SetImage(TCustomChartPanel* value) {
    if (!SetComponentReference(this, FImage, value))
        return;
    Invalidate();
}

void TChartPreviewPage::SetShowMargins(bool value) {
    if (FShowMargins == value)
        return;
    FShowMargins = value;
    Invalidate();
}

void TChartPreviewPage::ComponentNotification(TComponent* component, TOperation operation) {
    TGraphicControl::ComponentNotification(component, operation);
    if (operation == opRemove && component == FImage)
        FImage = nullptr;
}

// The sheet keeps the printer page's width-to-height ratio and takes 90 % of the client along its
// long side, with 5 % above (portrait) or to the left (landscape), and is centred the other way.
// Example: client 400 x 300, page 2100 x 2970 gives height 270 and width MulDiv(270, 2100, 2970) =
// 191, so the sheet is (104, 15, 295, 285). A page size of zero or less falls back to the full
// client width or height.
TRect TChartPreviewPage::PaperRect() const {
    const int w = Printer()->PageWidth();
    const int h = Printer()->PageHeight();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    TRect r;
    if (w < h) {
        const int height = ch - RoundPercent(ch, 10);
        const int width = h <= 0 ? cw : MulDiv(height, w, h);
        r.Left = (cw - width) / 2;
        r.Top = RoundPercent(ch, 5);
        r.Right = r.Left + width;
        r.Bottom = r.Top + height;
    } else {
        const int width = cw - RoundPercent(cw, 10);
        const int height = w <= 0 ? ch : MulDiv(width, h, w);
        r.Top = (ch - height) / 2;
        r.Left = RoundPercent(cw, 5);
        r.Right = r.Left + width;
        r.Bottom = r.Top + height;
    }
    return r;
}

TRect TChartPreviewPage::MarginsRect() const {
    const TRect paper = PaperRect();
    const TRect m = FImage ? FImage->PrintPageMargins() : TRect(15, 15, 15, 15);
    return TRect(paper.Left + MulDiv(m.Left, paper.Width(), 100),
                 paper.Top + MulDiv(m.Top, paper.Height(), 100),
                 paper.Right - MulDiv(m.Right, paper.Width(), 100),
                 paper.Bottom - MulDiv(m.Bottom, paper.Height(), 100));
}

// Returns the drag zone under the pointer, measured against FMargins as last painted: 1 left, 2
// top, 3 right, 4 bottom, 6 top-left, 7 top-right, 8 bottom-left, 9 bottom-right, 5 inside (move),
// 0 none. Corners are tested before single lines, so a point near two lines picks the corner. The
// codes index kCursors and select the case in DragTo.
int TChartPreviewPage::ZoneAt(int x, int y) const {
    const TRect& m = FMargins;
    const bool nearLeft = std::abs(x - m.Left) <= kTolerance;
    const bool nearRight = std::abs(x - m.Right) <= kTolerance;
    const bool nearTop = std::abs(y - m.Top) <= kTolerance;
    const bool nearBottom = std::abs(y - m.Bottom) <= kTolerance;
    int zone = 0;
    if (nearLeft && nearTop)
        zone = 6;
    else if (nearLeft && nearBottom)
        zone = 8;
    else if (nearRight && nearTop)
        zone = 7;
    else if (nearRight && nearBottom)
        zone = 9;
    else if (nearLeft)
        zone = 1;
    else if (nearRight)
        zone = 3;
    else if (nearTop)
        zone = 2;
    else if (nearBottom)
        zone = 4;
    else if (FAllowMove && PtInRect(m, TPoint(x, y)))
        zone = 5;
    // Without AllowResize every edge and corner zone becomes 0; the move zone stays, gated by
    // AllowMove above.
    if (!FAllowResize && zone != 5)
        zone = 0;
    return zone;
}

// The dotted lines run across the whole sheet, one pixel outside the margin rectangle. In not-xor
// mode, drawing the same lines twice restores the pixels under them, so lines drawn onto the
// screen can be taken off again without a repaint.
void TChartPreviewPage::DrawMarginLines(TCanvas* canvas, const TRect& m) {
    const TRect paper = FPaper;
    TPen* pen = canvas->Pen();
    pen->SetWidth(1);
    pen->SetStyle(psDot);
    pen->SetMode(pmNotXor);
    // White on silver or grey paper and silver otherwise, so the dots stay visible against the
    // sheet.
    pen->SetColor(FPaperColor == clSilver || FPaperColor == clGray ? clWhite : clSilver);
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBkMode(TRANSPARENT);
    canvas->MoveTo(m.Left - 1, paper.Top);
    canvas->LineTo(m.Left - 1, paper.Bottom);
    canvas->MoveTo(m.Right + 1, paper.Top);
    canvas->LineTo(m.Right + 1, paper.Bottom);
    canvas->MoveTo(paper.Left, m.Top - 1);
    canvas->LineTo(paper.Right, m.Top - 1);
    canvas->MoveTo(paper.Left, m.Bottom + 1);
    canvas->LineTo(paper.Right, m.Bottom + 1);
    // Back to a solid copying pen, so later drawing on this canvas is not inverted or dotted.
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
}

// Callers check FImage first. An empty bitmap gives null, and both callers then skip the stretch.
std::unique_ptr<TBitmap> TChartPreviewPage::MakeImageBitmap() {
    std::unique_ptr<TBitmap> bitmap = FImage->MakePrintBitmap(FPaperColor);
    if (bitmap->Empty())
        return nullptr;
    return bitmap;
}

// Null without a panel or in bitmap mode; otherwise the panel's print metafile for the current
// printer page.
std::unique_ptr<TMetafile> TChartPreviewPage::MakePagePicture() {
    if (!FImage || FAsBitmap)
        return nullptr;
    return FImage->MakePrintMetafile(PrinterPage(Printer()));
}

// Draws into a client-sized bitmap and copies it to the control in one step at the end. FPaper and
// FMargins are recomputed on every paint, and ZoneAt, the mouse handlers and DragTo all work from
// them, so a drag starts from the last painted layout.
void TChartPreviewPage::PaintControl() {
    const TRect client = ClientRect();
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    FPaper = PaperRect();
    FMargins = MarginsRect();
    TBitmap buffer(client.Width(), client.Height());
    TCanvas* c = buffer.Canvas();
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);

    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(1);
    c->Brush()->SetColor(FPaperColor);
    c->Rectangle(FPaper);
    c->Brush()->SetColor(clBlack);
    // A black shadow 5 pixels right and 4 down: one strip under the sheet and one along its right
    // side.
    c->FillRect(TRect(FPaper.Left + 5, FPaper.Bottom, FPaper.Right + 5, FPaper.Bottom + 4));
    c->FillRect(TRect(FPaper.Right, FPaper.Top + 4, FPaper.Right + 5, FPaper.Bottom + 4));

    if (FShowMargins)
        DrawMarginLines(c, FMargins);

    if (FImage && FShowImage) {
        // Clipped as the paper is.
        const TRect clip = ChartClipWhenPrinting ? FMargins : FPaper;
        const int saved = c->SaveDC();
        c->IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
        if (FAsBitmap) {
            // The bitmap fills only the margin rectangle, while the metafile is a whole page and
            // so is stretched over the whole sheet.
            if (std::unique_ptr<TBitmap> picture = MakeImageBitmap())
                c->StretchDraw(FMargins, picture.get());
        } else if (std::unique_ptr<TMetafile> page = MakePagePicture()) {
            // The printed page itself onto the sheet: the chart laid out by the printer's
            // scaling, its labels the paper's.
            c->StretchDraw(FPaper, page.get());
        }
        c->RestoreDC(saved);
    }
    Canvas()->Draw(0, 0, &buffer);
}

// Presses off the sheet leave FDragZone as it was. For a move, the pointer and margins at the
// press are kept, so DragTo places the rectangle by the distance from the press rather than by
// summing each small step.
void TChartPreviewPage::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseDown(button, shift, x, y);
    if (!PtInRect(FPaper, TPoint(x, y)))
        return;
    FDragZone = ZoneAt(x, y);
    if (FDragZone == 5) {
        FMoveStart = TPoint(x, y);
        FMoveStartMargins = FMargins;
    }
}

// Moves off the sheet are ignored, even mid-drag, so the margins stay where the pointer last was
// on the sheet.
void TChartPreviewPage::HandleMouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseMove(shift, x, y);
    if (!PtInRect(FPaper, TPoint(x, y)))
        return;
    if (FDragZone == 0) {
        // One cursor for each ZoneAt code, 0 to 9.
        static constexpr TCursor kCursors[10] = {crDefault,  crHSplit,    crVSplit,   crHSplit,
                                                 crVSplit,   crChartHand, crSizeNWSE, crSizeNESW,
                                                 crSizeNESW, crSizeNWSE};
        SetCursor(kCursors[ZoneAt(x, y)]);
        return;
    }
    DragTo(x, y);
}

// Reached only while FDragZone is non-zero. With DragImage off, the margin lines are drawn here
// before FMargins changes and again after, in TChartPreview::ChangeMargins. With DragImage on, the
// form repaints the page instead.
void TChartPreviewPage::DragTo(int x, int y) {
    if (!FDragImage)
        DrawMarginLines();
    TRect& m = FMargins;
    const TRect& p = FPaper;
    // Each edge moves only within the sheet and never onto or past the opposite edge: the left
    // edge stays in [paper left, margin right) and the right edge in (margin left, paper right]. A
    // pointer outside these ranges leaves that edge where it was.
    const auto moveLeft = [&] {
        if (p.Left <= x && x < m.Right)
            m.Left = x;
    };
    const auto moveTop = [&] {
        if (p.Top <= y && y < m.Bottom)
            m.Top = y;
    };
    const auto moveRight = [&] {
        if (m.Left < x && x <= p.Right)
            m.Right = x;
    };
    const auto moveBottom = [&] {
        if (m.Top < y && y <= p.Bottom)
            m.Bottom = y;
    };
    switch (FDragZone) {
    case 1:
        moveLeft();
        break;
    case 2:
        moveTop();
        break;
    case 3:
        moveRight();
        break;
    case 4:
        moveBottom();
        break;
    case 6:
        moveLeft();
        moveTop();
        break;
    case 7:
        moveRight();
        moveTop();
        break;
    case 8:
        moveLeft();
        moveBottom();
        break;
    case 9:
        moveRight();
        moveBottom();
        break;
    // Example: a press at (150, 100) with margins (130, 40, 270, 260) on sheet (100, 15, 300,
    // 285). Moving to (200, 100) gives left max(100, 180) = 180 and right min(300, 320) = 300. The
    // width becomes 120 instead of 140, so the move is refused and the rectangle stays.
    case 5: {
        const TRect& s = FMoveStartMargins;
        TRect r;
        r.Left = std::max(p.Left, x + s.Left - FMoveStart.X);
        r.Top = std::max(p.Top, y + s.Top - FMoveStart.Y);
        r.Right = std::min(p.Right, s.Right + r.Left - s.Left);
        r.Bottom = std::min(p.Bottom, s.Bottom + r.Top - s.Top);
        // Only a move that keeps the whole rectangle on the paper (and its size) is taken.
        if (r.Right - r.Left == s.Width() && r.Bottom - r.Top == s.Height() &&
            PtInRect(TRect(p.Left, p.Top, p.Right + 1, p.Bottom + 1), TPoint(r.Left, r.Top)) &&
            PtInRect(TRect(p.Left, p.Top, p.Right + 1, p.Bottom + 1), TPoint(r.Right, r.Bottom)))
            m = r;
        break;
    }
    default:
        break;
    }
    // Margins become whole percentages of the sheet, each side measured from its own sheet edge:
    // 30 pixels in on a 200-pixel-wide sheet gives 15. The panel is updated before the event
    // fires, so the handler already reads the new margins from it.
    const TRect percent(
        MulDiv(m.Left - p.Left, 100, p.Width()), MulDiv(m.Top - p.Top, 100, p.Height()),
        MulDiv(p.Right - m.Right, 100, p.Width()), MulDiv(p.Bottom - m.Bottom, 100, p.Height()));
    if (FImage)
        FImage->SetPrintPageMargins(percent);
    if (FOnChangeMargins)
        FOnChangeMargins(this, true, percent);
}

// A release after a drag clears the zone and repaints, so the chart is drawn again for the new
// margins; a release with no drag changes nothing.
void TChartPreviewPage::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseUp(button, shift, x, y);
    if (FDragZone == 0)
        return;
    FDragZone = 0;
    Invalidate();
}

// Vector mode hands printing to the panel. Bitmap mode prints the bitmap itself: the printer title
// takes the panel's name, and a false result from ChoosePdfFile stops before any document starts.
// The bitmap then goes into the rectangle CalcPrintRect gives for the printer page.
void TChartPreviewPage::Print() {
    if (!FImage)
        return;
    THourGlass hourGlass;
    if (!FAsBitmap) {
        FImage->Print();
        return;
    }
    TPrinter* printer = Printer();
    printer->SetTitle(FImage->Name());
    if (!printer->ChoosePdfFile(FImage->PrintFileName()))
        return;
    TPrintDocumentGuard document(printer);
    const TRect target = FImage->CalcPrintRect(PrinterPage(printer));
    if (std::unique_ptr<TBitmap> picture = MakeImageBitmap())
        printer->Canvas()->StretchDraw(target, picture.get());
    document.End();
}

// ---------------------------------------------------------------------------
// TChartPreview

TChartPreview::TChartPreview(TComponent* owner) : TForm(owner) {
    {
        // Controls are created inside the loading bracket, and FormCreate runs after it closes.
        // FormCreate is also set as OnCreate; its check on ChartPreviewPanel1 means a second call
        // makes no second page.
        TLoadingBracket loading(this);
        SetName("ChartPreview");
        SetCaption("VedIvuri Print Preview");
        SetBounds(0, 0, 608, 427);
        SetPosition(poScreenCenter);
        SetKeyPreview(true);

        Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 0, 0, 185, 41, "");
        Panel1->SetAlign(alTop);
        Label1 = PlaceControl<TLabel>(this, Panel1, "Label1", 8, 13, 45, 16, "P&rinter:");
        Printers = PlaceControl<TComboBox>(this, Panel1, "Printers", 56, 9, 193, 24);
        Printers->SetStyle(csDropDownList);
        Printers->SetOnChange(TNotifyEvent(this, &TChartPreview::PrintersChange, "PrintersChange"));
        BSetupPrinter = PlaceControl<TButton>(this, Panel1, "BSetupPrinter", 260, 8, 113, 25,
                                              "Printer &Setup...");
        BSetupPrinter->SetOnClick(
            TNotifyEvent(this, &TChartPreview::BSetupPrinterClick, "BSetupPrinterClick"));
        BPrint = PlaceControl<TButton>(this, Panel1, "BPrint", 384, 8, 89, 25, "&Print");
        BPrint->SetOnClick(TNotifyEvent(this, &TChartPreview::BPrintClick, "BPrintClick"));
        BClose = PlaceControl<TButton>(this, Panel1, "BClose", 484, 8, 89, 25, "Close");
        BClose->SetDefault(true);
        BClose->SetCancel(true);
        BClose->SetOnClick(TNotifyEvent(this, &TChartPreview::BCloseClick, "BCloseClick"));

        Panel2 = PlaceControl<TPanel>(this, this, "Panel2", 0, 0, 145, 41, "");
        Panel2->SetAlign(alLeft);
        Orientation = PlaceControl<TRadioGroup>(this, Panel2, "Orientation", 6, 4, 133, 61,
                                                "Paper Orientation:");
        Orientation->Items()->Add("P&ortrait");
        Orientation->Items()->Add("&Landscape");
        Orientation->SetOnClick(
            TNotifyEvent(this, &TChartPreview::OrientationClick, "OrientationClick"));

        GBMargins =
            PlaceControl<TGroupBox>(this, Panel2, "GBMargins", 6, 70, 133, 129, "Margins (%)");
        struct TEditPlace {
            TEdit** Edit;
            TUpDown** UpDown;
            const char* EditName;
            const char* UpDownName;
            int Left, Top;
            void (TChartPreview::*Handler)(TObject*);
            const char* HandlerName;
        };
        // Four edit boxes, each with an up-down limited to 0..100 and its own change handler. Each
        // handler passes the side index MarginEdited uses: 0 left, 1 top, 2 right, 3 bottom.
        const TEditPlace places[] = {
            {&SETopMa, &UDTopMa, "SETopMa", "UDTopMa", 40, 20, &TChartPreview::SETopMaChange,
             "SETopMaChange"},
            {&SELeftMa, &UDLeftMa, "SELeftMa", "UDLeftMa", 6, 50, &TChartPreview::SELeftMaChange,
             "SELeftMaChange"},
            {&SERightMa, &UDRightMa, "SERightMa", "UDRightMa", 72, 50,
             &TChartPreview::SERightMaChange, "SERightMaChange"},
            {&SEBotMa, &UDBotMa, "SEBotMa", "UDBotMa", 40, 80, &TChartPreview::SEBotMaChange,
             "SEBotMaChange"},
        };
        for (const TEditPlace& place : places) {
            TEdit* edit =
                PlaceControl<TEdit>(this, GBMargins, place.EditName, place.Left, place.Top, 54, 24);
            edit->SetText("0");
            // The associate puts the up-down in its parent, beside it.
            auto* upDown = new TUpDown(this);
            upDown->SetName(place.UpDownName);
            upDown->SetMin(0);
            upDown->SetMax(100);
            upDown->SetThousands(false);
            upDown->SetAssociate(edit);
            edit->SetOnChange(TNotifyEvent(this, place.Handler, place.HandlerName));
            *place.Edit = edit;
            *place.UpDown = upDown;
        }
        ShowMargins = PlaceControl<TCheckBox>(this, GBMargins, "ShowMargins", 6, 106, 120, 18,
                                              "&View Margins");
        ShowMargins->SetChecked(true);
        ShowMargins->SetOnClick(
            TNotifyEvent(this, &TChartPreview::ShowMarginsClick, "ShowMarginsClick"));
        BReset = PlaceControl<TButton>(this, Panel2, "BReset", 6, 204, 133, 25, "Reset &Margins");
        // Stays disabled until CheckReset finds margins that differ from the saved ones.
        BReset->SetEnabled(false);
        BReset->SetOnClick(TNotifyEvent(this, &TChartPreview::BResetClick, "BResetClick"));

        ChangeDetailGroup =
            PlaceControl<TGroupBox>(this, Panel2, "ChangeDetailGroup", 6, 234, 133, 65, "Detail:");
        Label2 = PlaceControl<TLabel>(this, ChangeDetailGroup, "Label2", 6, 20, 40, 16, "More");
        Label3 = PlaceControl<TLabel>(this, ChangeDetailGroup, "Label3", 82, 20, 45, 16, "Normal");
        Resolution =
            PlaceControl<TScrollBar>(this, ChangeDetailGroup, "Resolution", 6, 38, 121, 17);
        Resolution->SetParams(0, -100, 0);
        Resolution->SetOnChange(
            TNotifyEvent(this, &TChartPreview::ResolutionChange, "ResolutionChange"));
        CBProp = PlaceControl<TCheckBox>(this, Panel2, "CBProp", 6, 306, 133, 18, "Proportional");
        CBProp->SetChecked(true);
        CBProp->SetOnClick(TNotifyEvent(this, &TChartPreview::CBPropClick, "CBPropClick"));

        PrinterSetupDialog1 = new TPrinterSetupDialog(this);
        PrinterSetupDialog1->SetName("PrinterSetupDialog1");

        SetOnCreate(TNotifyEvent(this, &TChartPreview::FormCreate, "FormCreate"));
        SetOnShow(TNotifyEvent(this, &TChartPreview::FormShow, "FormShow"));
    }
    FormCreate(this);
}

void TChartPreview::FormCreate(TObject*) {
    if (ChartPreviewPanel1)
        return;
    ChartPreviewPanel1 = new TChartPreviewPage(this);
    ChartPreviewPanel1->SetName("ChartPreviewPanel1");
    ChartPreviewPanel1->SetParent(this);
    ChartPreviewPanel1->SetAlign(alClient);
    ChartPreviewPanel1->SetOnChangeMargins(
        TChangeMarginsEvent(this, &TChartPreview::ChangeMargins, "ChangeMargins"));
    // Margin edits are ignored until FormShow has loaded the panel's settings and cleared this
    // flag at its end.
    FChangingMargins = true;
}

void TChartPreview::HandleMessage(TMessage& message) {
    // The background counts as erased: the page paints all of its area itself.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TForm::HandleMessage(message);
}

// The combo box mirrors the printer list and its current index, so in PrintersChange its item
// indexes are printer indexes.
void TChartPreview::FillPrinters() {
    TPrinter* printer = Printer();
    Printers->Items()->Assign(*printer->Printers());
    Printers->SetItemIndex(printer->PrinterIndex());
}

// Runs on each show: forces landscape and loads the check box, detail and margins from the panel.
// Those margins become the Reset baseline before ResetMargins runs. FChangingMargins stays set
// throughout, so moving the up-downs here does not write back into the panel.
void TChartPreview::FormShow(TObject*) {
    Screen->SetCursor(crDefault);
    FChangingMargins = true;
    FillPrinters();
    Printer()->SetOrientation(poLandscape);
    TCustomChartPanel* panel = ChartPreviewPanel1->Image();
    if (panel) {
        // FChangingProp keeps CBPropClick from reacting to this load and resetting the margins.
        FChangingProp = true;
        CBProp->SetChecked(panel->PrintProportional());
        FChangingProp = false;
        Resolution->SetPosition(panel->PrintDetailPercent());
        FSavedMargins = panel->PrintPageMargins();
    }
    ResetMargins();
    FChangingMargins = false;
}

void TChartPreview::UpdateMarginEdits() {
    TCustomChartPanel* panel = ChartPreviewPanel1->Image();
    if (!panel)
        return;
    // Saves and restores the flag rather than clearing it, so a caller that already set it, such
    // as FormShow through ResetMargins, keeps its guard after this returns.
    const bool old = FChangingMargins;
    FChangingMargins = true;
    const TRect& m = panel->PrintPageMargins();
    UDLeftMa->SetPosition(m.Left);
    UDTopMa->SetPosition(m.Top);
    UDRightMa->SetPosition(m.Right);
    UDBotMa->SetPosition(m.Bottom);
    FChangingMargins = old;
}

void TChartPreview::CheckReset() {
    TCustomChartPanel* panel = ChartPreviewPanel1->Image();
    // Reset is offered only for a panel whose margins differ from FSavedMargins.
    BReset->SetEnabled(panel && !(panel->PrintPageMargins() == FSavedMargins));
}

void TChartPreview::ResetMargins() {
    TCustomChartPanel* panel = ChartPreviewPanel1->Image();
    // A proportional panel gets margins computed for the current printer page, and they also
    // become the Reset baseline; otherwise the margins are left as they are. Then the orientation
    // buttons, boxes, page and Reset button are brought in line.
    if (panel && panel->PrintProportional()) {
        FSavedMargins = panel->CalcProportionalMargins(PrinterPage(Printer()));
        panel->SetPrintPageMargins(FSavedMargins);
    }
    Orientation->SetItemIndex(Printer()->Orientation() == poPortrait ? 0 : 1);
    UpdateMarginEdits();
    ChartPreviewPanel1->Invalidate();
    CheckReset();
}

void TChartPreview::MarginEdited(int side) {
    if (FChangingMargins)
        return;
    TCustomChartPanel* panel = ChartPreviewPanel1->Image();
    if (!panel)
        return;
    // The side index picks the edited up-down and the matching margin field; (side + 2) % 4 is the
    // opposite side, pairing left with right and top with bottom.
    TUpDown* upDowns[4] = {UDLeftMa, UDTopMa, UDRightMa, UDBotMa};
    TRect m = panel->PrintPageMargins();
    int* values[4] = {&m.Left, &m.Top, &m.Right, &m.Bottom};
    const int position = upDowns[side]->Position();
    // A side and its opposite must total under 100 %. Example: typing 60 for left while right is
    // 45 gives 105, so the up-down goes back to the old left value under the guard and the panel
    // is left untouched.
    if (position + *values[(side + 2) % 4] >= 100) {
        FChangingMargins = true;
        upDowns[side]->SetPosition(*values[side]);
        FChangingMargins = false;
        return;
    }
    *values[side] = position;
    panel->SetPrintPageMargins(m);
    ChartPreviewPanel1->Invalidate();
    CheckReset();
}

void TChartPreview::SELeftMaChange(TObject*) {
    MarginEdited(0);
}
void TChartPreview::SETopMaChange(TObject*) {
    MarginEdited(1);
}
void TChartPreview::SERightMaChange(TObject*) {
    MarginEdited(2);
}
void TChartPreview::SEBotMaChange(TObject*) {
    MarginEdited(3);
}

void TChartPreview::ChangeMargins(TObject*, bool, const TRect& margins) {
    // Called by the page during a drag, with the margins already stored in the panel. The boxes
    // are set under the guard so their change handlers do not write the values back.
    FChangingMargins = true;
    UDLeftMa->SetPosition(margins.Left);
    UDTopMa->SetPosition(margins.Top);
    UDRightMa->SetPosition(margins.Right);
    UDBotMa->SetPosition(margins.Bottom);
    FChangingMargins = false;
    // A dragged margin is no longer proportional, so both the panel and the check box switch
    // proportional off. The check box changes under FChangingProp so CBPropClick does not run
    // ResetMargins.
    if (TCustomChartPanel* panel = ChartPreviewPanel1->Image())
        panel->SetPrintProportional(false);
    FChangingProp = true;
    CBProp->SetChecked(false);
    FChangingProp = false;
    if (ChartPreviewPanel1->DragImage()) {
        ChartPreviewPanel1->Invalidate();
        CheckReset();
    } else {
        ChartPreviewPanel1->DrawMarginLines();
    }
}

void TChartPreview::BResetClick(TObject*) {
    // Puts back the margins saved by FormShow or by the last proportional ResetMargins.
    if (TCustomChartPanel* panel = ChartPreviewPanel1->Image())
        panel->SetPrintPageMargins(FSavedMargins);
    UpdateMarginEdits();
    ChartPreviewPanel1->Invalidate();
    CheckReset();
}

void TChartPreview::PrintersChange(TObject* sender) {
    // A negative index means no selection and leaves the printer as it is. OrientationClick then
    // redoes the margins and the sheet for the printer now in use.
    if (Printers->ItemIndex() >= 0)
        Printer()->SetPrinterIndex(Printers->ItemIndex());
    OrientationClick(sender);
}

void TChartPreview::OrientationClick(TObject*) {
    if (Orientation->ItemIndex() >= 0)
        Printer()->SetOrientation(Orientation->ItemIndex() == 0 ? poPortrait : poLandscape);
    // The sheet's shape follows the orientation, so the margins are reset for it.
    ResetMargins();
    ChartPreviewPanel1->Invalidate();
}

void TChartPreview::CBPropClick(TObject*) {
    // Ignored while the check box is set in code. A user click sets the panel's mode and resets
    // the margins, which recomputes them when proportional is turned on.
    if (FChangingProp)
        return;
    if (TCustomChartPanel* panel = ChartPreviewPanel1->Image())
        panel->SetPrintProportional(CBProp->Checked());
    ResetMargins();
}

void TChartPreview::BSetupPrinterClick(TObject*) {
    PrinterSetupDialog1->Execute();
    // The dialog may change the printer and its orientation, so the list and the orientation
    // buttons are read back from the printer.
    FillPrinters();
    Orientation->SetItemIndex(Printer()->Orientation() == poPortrait ? 0 : 1);
    // The sheet follows the printer's paper and orientation.
    ResetMargins();
    ChartPreviewPanel1->Invalidate();
}

void TChartPreview::ResolutionChange(TObject*) {
    // The scroll bar position goes unchanged to the panel's detail percent, and the page repaints
    // to show it.
    if (TCustomChartPanel* panel = ChartPreviewPanel1->Image())
        panel->SetPrintDetailPercent(Resolution->Position());
    ChartPreviewPanel1->Invalidate();
    Orientation->SetItemIndex(Printer()->Orientation() == poPortrait ? 0 : 1);
}

void TChartPreview::ShowMarginsClick(TObject*) {
    ChartPreviewPanel1->SetShowMargins(ShowMargins->Checked());
}

void TChartPreview::BPrintClick(TObject*) {
    // A proportional chart takes its proportional margins for the print (before the file
    // is asked for): the boxes and the page follow, printed or not.
    struct TRefresh {
        TChartPreview* Preview;
        // Runs when Print returns or throws. This happens after the hourglass object, declared
        // later, has already restored the cursor.
        ~TRefresh() {
            Preview->UpdateMarginEdits();
            Preview->ChartPreviewPanel1->Invalidate();
            Preview->CheckReset();
        }
    } refresh{this};
    THourGlass hourGlass;
    ChartPreviewPanel1->Print();
}

void TChartPreview::BCloseClick(TObject*) {
    Close();
}

void ShowChartPreview(TCustomForm* owner, TCustomChartPanel* panel) {
    // Declared before the preview, so its destructor runs after the preview is destroyed, also
    // when ShowModal throws. It then repaints the panel; a null panel is allowed.
    struct TRepaint {
        TCustomChartPanel* Panel;
        ~TRepaint() {
            if (Panel)
                Panel->Invalidate();
        }
    } repaint{panel};
    std::unique_ptr<TChartPreview> preview(new TChartPreview(owner));
    preview->ChartPreviewPanel1->SetImage(panel);
    preview->ShowModal();
}
