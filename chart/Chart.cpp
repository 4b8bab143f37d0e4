/*
 * Draws and manages the surrounding parts of a chart: the 3D walls, the title and foot blocks, the
 * legend, and the chart component that owns them. It also keeps the process-wide registry of
 * series and function types, and provides helpers that create, clone, retype and replace series. A
 * paint uses the chart rectangle as shared state: the titles and the legend each cut their room
 * out of it with SetChartRect before the axes and walls are laid out in what is left. Mouse
 * handling sorts clicks by hit-testing series, axes, titles, chart area and legend in that order,
 * then falls back to zooming or panning. Zooming and panning save the four standard axes once, so
 * that ResetZoom can restore them.
 */
#include "chart/Chart.h"

#include "chart/ChartFunctions.h"
#include "chart/GanttSeries.h"
#include "chart/Series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using TStoredFn = std::function<bool(const TObject*)>;

// Keeps at most the first 20 characters; shorter strings come back unchanged. The gallery's
// description and page names are both passed through it.
std::string Cut20(const std::string& text) {
    return text.size() > 20 ? text.substr(0, 20) : text;
}

// The chart texts break into lines at the line separator; a legend row is one line.
std::string OneLine(std::string text) {
    // Every line separator becomes a space, so a two-line item text such as "A" separator "B"
    // shows as "A B" on one legend row.
    std::replace(text.begin(), text.end(), ChartLineSeparator, ' ');
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// TChartWall

TChartWall::TChartWall(TCustomChart* chart, TColor defaultColor)
    : FChart(chart), FDefaultColor(defaultColor), FColor(defaultColor) {
    // Brush and pen edits call PartChanged, which repaints the owning chart. FColor starts equal
    // to the default, so Color is not streamed until it is changed.
    FBrush = std::make_unique<TChartBrush>(TNotifyEvent(this, &TChartWall::PartChanged));
    FPen = std::make_unique<TChartPen>(TNotifyEvent(this, &TChartWall::PartChanged));
}

TChartWall::~TChartWall() = default;

// Color is marked NoDefault and is stored only when it differs from the default colour passed to
// the constructor, because each wall of a chart gets its own default.
void TChartWall::Publish(TPublisher<TChartWall>& p) {
    using T = TChartWall;
    p.Class("Brush", TChartBrush::StaticClass(), &T::Brush, &T::SetBrush);
    p.Ordinal("Color", TypeInfoTColor(), &T::Color, &T::SetColor)
        .NoDefault()
        .Stored(TStoredFn([](const TObject* o) {
            auto* wall = static_cast<const TChartWall*>(o);
            return wall->Color() != wall->DefaultColor();
        }));
    p.Bool("Dark3D", &T::Dark3D, &T::SetDark3D).Default(true);
    p.Class("Pen", TChartPen::StaticClass(), &T::Pen, &T::SetPen);
    p.Integer("Size", &T::Size, &T::SetSize).Default(0);
}

// Sources that are not walls go to the base assignment. A wall copies brush, colour, Dark3D, pen
// and size, but keeps its own chart and default colour, then repaints once at the end.
void TChartWall::AssignFrom(const TPersistent* source) {
    auto* wall = dynamic_cast<const TChartWall*>(source);
    if (!wall) {
        TPersistent::AssignFrom(source);
        return;
    }
    FBrush->AssignFrom(wall->FBrush.get());
    FColor = wall->FColor;
    FDark3D = wall->FDark3D;
    FPen->AssignFrom(wall->FPen.get());
    FSize = wall->FSize;
    Repaint();
}

// A wall created without a chart never repaints anything.
void TChartWall::Repaint() {
    if (FChart)
        FChart->RepaintPanel();
}

void TChartWall::PartChanged(TObject* /*sender*/) {
    Repaint();
}

// Like the other setters, this returns early on an unchanged value so that equal assignments cause
// no repaint.
void TChartWall::SetColor(TColor value) {
    if (FColor == value)
        return;
    FColor = value;
    Repaint();
}

void TChartWall::SetDark3D(bool value) {
    if (FDark3D == value)
        return;
    FDark3D = value;
    Repaint();
}

void TChartWall::SetSize(int value) {
    if (FSize == value)
        return;
    FSize = value;
    Repaint();
}

// Dark sides are drawn only when Dark3D is set, the brush is not clear and no non-empty bitmap
// fills the wall. DrawWalls passes this flag to each DrawBox call.
bool TChartWall::HasDarkSides() const {
    const bool bitmap = FBrush->Bitmap() && !FBrush->Bitmap()->Empty();
    return FDark3D && FBrush->Style() != bsClear && !bitmap;
}

// ---------------------------------------------------------------------------
// TChartTitle

const TTypeInfo* TypeInfoTAlignment() {
    // Built once on the first call and shared afterwards. The name order must match the enum's
    // value order, because the names are looked up by position.
    static const TTypeInfo info =
        MakeEnumType("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
    return &info;
}

// The brush, the hidden frame pen and the text list all report changes to Changed. The default
// font is set last, so IsFontChanged compares against these defaults; a foot later overrides them
// with red italic.
TChartTitle::TChartTitle(TCustomChart* chart) : TChartFontObject(chart), FChart(chart) {
    FBrush = std::make_unique<TChartBrush>(TNotifyEvent(this, &TChartTitle::Changed));
    FFrame = std::make_unique<TChartHiddenPen>(TNotifyEvent(this, &TChartTitle::Changed));
    FText = std::make_unique<TStringList>();
    FText->SetOnChange(TNotifyEvent(this, &TChartTitle::Changed));
    SetDefaultFont(clBlue, {});
}

TChartTitle::~TChartTitle() = default;

// Font is stored only when it differs from the standard name and size or from this title's own
// default colour and style.
void TChartTitle::Publish(TPublisher<TChartTitle>& p) {
    using T = TChartTitle;
    p.Bool("AdjustFrame", &T::AdjustFrame, &T::SetAdjustFrame).Default(true);
    p.Enum("Alignment", TypeInfoTAlignment(), &T::Alignment, &T::SetAlignment).Default(taCenter);
    p.Class("Brush", TChartBrush::StaticClass(), &T::Brush, &T::SetBrush);
    p.Ordinal("Color", TypeInfoTColor(), &T::Color, &T::SetColor).Default(int64_t(clAutoColor));
    p.Class("Font", TFont::StaticClass(), &T::Font, &T::SetFont)
        .Stored(TStoredFn(
            [](const TObject* o) { return static_cast<const TChartTitle*>(o)->IsFontChanged(); }));
    p.Class("Frame", TChartHiddenPen::StaticClass(), &T::Frame, &T::SetFrame);
    p.Class("Text", TStrings::StaticClass(), &T::Text, &T::SetText);
    p.Bool("Visible", &T::Visible, &T::SetVisible).Default(true);
}

// Both branches run the base font assignment. Only a title source then copies its own fields and
// the text lines, followed by a single repaint.
void TChartTitle::AssignFrom(const TPersistent* source) {
    auto* title = dynamic_cast<const TChartTitle*>(source);
    if (!title) {
        TChartFontObject::AssignFrom(source);
        return;
    }
    TChartFontObject::AssignFrom(source);
    FAdjustFrame = title->FAdjustFrame;
    FAlignment = title->FAlignment;
    FBrush->AssignFrom(title->FBrush.get());
    FColor = title->FColor;
    FFrame->AssignFrom(title->FFrame.get());
    FText->Assign(*title->FText);
    FVisible = title->FVisible;
    Repaint();
}

void TChartTitle::Changed(TObject* /*sender*/) {
    Repaint();
}

// Records the colour and style that count as "unchanged" for streaming and applies them to the
// font at the same time.
void TChartTitle::SetDefaultFont(TColor color, TFontStyles style) {
    FDefaultColor = color;
    FDefaultStyle = style;
    Font()->SetColor(color);
    Font()->SetStyle(style);
}

// True when any of name, size, colour or style departs from the standard font or from the title's
// recorded defaults.
bool TChartTitle::IsFontChanged() const {
    const TFont* f = Font();
    return f->Name() != StandardFontName() || f->Size() != StandardFontSize() ||
           f->Color() != FDefaultColor || f->Style() != FDefaultStyle;
}

void TChartTitle::SetAdjustFrame(bool value) {
    if (FAdjustFrame == value)
        return;
    FAdjustFrame = value;
    Repaint();
}

void TChartTitle::SetAlignment(TAlignment value) {
    if (FAlignment == value)
        return;
    FAlignment = value;
    Repaint();
}

void TChartTitle::SetColor(TColor value) {
    if (FColor == value)
        return;
    FColor = value;
    Repaint();
}

void TChartTitle::SetVisible(bool value) {
    if (FVisible == value)
        return;
    FVisible = value;
    Repaint();
}

// Lays the block against the top of the chart rectangle, or against the bottom for a foot. It
// paints the background and frame, then the lines, and finally takes the block's height out of
// ChartRect. Nothing happens without a chart, when the title is hidden, or when it has no lines.
void TChartTitle::DrawTitle(bool isFoot) {
    if (!FChart || !FVisible || FText->Count() == 0)
        return;
    TChartCanvas3D* canvas = FChart->Canvas3D();
    FChart->AssignCanvasFont(Font());
    const int h = canvas->FontHeight();
    // The brush.
    TBrush* brush = canvas->Brush();
    // With automatic colour, a patterned brush is drawn transparently, a solid automatic brush
    // becomes clear, and a solid coloured brush hands its colour to FColor. Because of that
    // hand-over, later draws take the explicit-colour branches. With an explicit colour, a pattern
    // is drawn over an opaque FColor background.
    if (FColor == clAutoColor) {
        if (FBrush->Style() != bsSolid) {
            brush->SetStyle(FBrush->Style());
            brush->SetColor(FBrush->Color() == clAutoColor ? clBlack : FBrush->Color());
            canvas->WriteBackgroundMode(TRANSPARENT);
        } else if (FBrush->Color() == clAutoColor) {
            brush->SetStyle(bsClear);
        } else {
            FColor = FBrush->Color();
            brush->SetColor(FColor);
            brush->SetStyle(bsSolid);
        }
    } else if (FBrush->Style() != bsSolid) {
        brush->SetStyle(FBrush->Style());
        brush->SetColor(FBrush->Color() == clAutoColor ? clBlack : FBrush->Color());
        canvas->WriteBackgroundMode(OPAQUE);
        canvas->WriteBackgroundColor(FColor);
    } else {
        brush->SetColor(FColor);
        brush->SetStyle(bsSolid);
    }
    // The frame.
    const bool framed = FFrame->Visible() && FFrame->Color() != clAutoColor;
    const int f = framed ? FFrame->Width() : 0;
    if (framed)
        canvas->UseChartPen(FFrame.get());
    else
        canvas->Pen()->SetStyle(psClear);
    const TRect chart = FChart->ChartRect();
    const int lines = FText->Count();
    TRect r;
    // The rectangle is first moved inside by f and then grown back by f, so it spans the chart
    // width with a height of lines*h + 2f. For example, Top=10, f=2, 2 lines of h=14 give Top 12
    // and Bottom 40, which become 10 and 42.
    r.Left = chart.Left + f;
    r.Right = chart.Right - f;
    if (!isFoot) {
        r.Top = chart.Top + f;
        r.Bottom = r.Top + lines * h;
    } else {
        r.Bottom = chart.Bottom - f;
        r.Top = r.Bottom - lines * h;
    }
    r.Left -= f;
    r.Top -= f;
    r.Right += f;
    r.Bottom += f;
    // The width of "W" serves as padding. Half of it is left on each side of the text when lines
    // are placed and when the frame is fitted.
    const int wWidth = canvas->MeasureTextWidth("W");
    if (framed || brush->Style() != bsClear) {
        // AdjustFrame narrows the box to the widest line plus one W width, anchored by the
        // alignment. For example, a box from 0 to 400 with widest=100 and W=10, centred, becomes
        // 145 to 255.
        if (FAdjustFrame) {
            int widest = 0;
            for (int i = 0; i < lines; ++i)
                widest = std::max(widest, canvas->MeasureTextWidth((*FText)[i]));
            const int width = widest + wWidth;
            switch (FAlignment) {
            case taLeftJustify:
                r.Right = r.Left + width;
                break;
            case taRightJustify:
                r.Left = r.Right - width;
                break;
            case taCenter: {
                const int centre = (r.Left + r.Right) / 2;
                r.Left = centre - width / 2;
                r.Right = r.Left + width;
                break;
            }
            }
        }
        canvas->DrawRectangleRecord(r);
    }
    // Recorded even when no box is painted; CalcClickedPart hit-tests title and foot clicks
    // against this rectangle.
    FTitleRect = r;
    // The text, transparent, line by line.
    canvas->Brush()->SetStyle(bsClear);
    canvas->WriteBackgroundMode(TRANSPARENT);
    canvas->WriteTextAlignment(int(TA_LEFT | TA_TOP));
    // Left and right alignments inset by half a W width from the box edge; centred lines use the
    // box midpoint minus half the line width.
    auto lineX = [&](const std::string& line) {
        const int width = canvas->MeasureTextWidth(line);
        switch (FAlignment) {
        case taLeftJustify:
            return r.Left + wWidth / 2;
        case taRightJustify:
            return r.Right - width - wWidth / 2;
        case taCenter:
            break;
        }
        return (r.Left + r.Right) / 2 - width / 2;
    };
    // The title runs downward from its top edge. The foot is drawn from its last line upward, so
    // that the last line sits on the bottom edge.
    if (!isFoot) {
        for (int i = 0; i < lines; ++i)
            canvas->DrawText(lineX((*FText)[i]), r.Top + f + i * h, (*FText)[i]);
    } else {
        for (int i = lines - 1, k = 1; i >= 0; --i, ++k)
            canvas->DrawText(lineX((*FText)[i]), r.Bottom - f - k * h, (*FText)[i]);
    }
    // The chart rectangle gives up the block's room.
    TRect rest = FChart->ChartRect();
    // f is 0 when there is no frame, so in every case the new top is r.Bottom + 5, or the new
    // bottom is r.Top - 5. This leaves a 5-pixel gap between the block and the plot.
    if (!isFoot)
        rest.Top = r.Bottom - f + (framed ? f : 0) + 5;
    else
        rest.Bottom = r.Top + f - (framed ? f : 0) - 5;
    FChart->SetChartRect(rest);
}

// ---------------------------------------------------------------------------
// The legend

const TTypeInfo* TypeInfoTLegendStyle() {
    static const TTypeInfo info =
        MakeEnumType("TLegendStyle", {"lsAuto", "lsSeries", "lsValues", "lsLastValues"});
    return &info;
}

const TTypeInfo* TypeInfoTLegendAlignment() {
    static const TTypeInfo info =
        MakeEnumType("TLegendAlignment", {"laLeft", "laRight", "laTop", "laBottom"});
    return &info;
}

// The legend starts on a solid white brush, with hidden dividing lines and a plain frame pen.
// Every change to these three parts repaints the chart.
TCustomChartLegend::TCustomChartLegend(TCustomChart* chart)
    : TChartFontObject(chart), FChart(chart) {
    FBrush = std::make_unique<TChartBrush>(TNotifyEvent(this, &TCustomChartLegend::PartChanged));
    FBrush->SetColor(clWhite);
    FBrush->SetStyle(bsSolid);
    FDividingLines =
        std::make_unique<TChartHiddenPen>(TNotifyEvent(this, &TCustomChartLegend::PartChanged));
    FFrame = std::make_unique<TChartPen>(TNotifyEvent(this, &TCustomChartLegend::PartChanged));
}

TCustomChartLegend::~TCustomChartLegend() = default;

// The base font assignment runs for any source. Only a legend source copies the fields. The
// computed layout (effective style, symbol width, rows, columns and rectangle) is not copied; the
// next DrawLegend rebuilds it.
void TCustomChartLegend::AssignFrom(const TPersistent* source) {
    auto* legend = dynamic_cast<const TCustomChartLegend*>(source);
    TChartFontObject::AssignFrom(source);
    if (!legend)
        return;
    FAlignment = legend->FAlignment;
    FBrush->AssignFrom(legend->FBrush.get());
    FColor = legend->FColor;
    FColorWidth = legend->FColorWidth;
    FDividingLines->AssignFrom(legend->FDividingLines.get());
    FFirstValue = legend->FFirstValue;
    FFrame->AssignFrom(legend->FFrame.get());
    FHorizMargin = legend->FHorizMargin;
    FInverted = legend->FInverted;
    FLegendStyle = legend->FLegendStyle;
    FMaxNumRows = legend->FMaxNumRows;
    FResizeChart = legend->FResizeChart;
    FShadowColor = legend->FShadowColor;
    FShadowSize = legend->FShadowSize;
    FTextStyle = legend->FTextStyle;
    FTopPos = legend->FTopPos;
    FVertMargin = legend->FVertMargin;
    FVisible = legend->FVisible;
    Repaint();
}

// The properties are published for TChartLegend but bound to TCustomChartLegend accessors. Each
// Default value must match the constructor's initial field value, or the property will be written
// needlessly or lost.
void TChartLegend::Publish(TPublisher<TChartLegend>& p) {
    using T = TCustomChartLegend;
    p.Enum("Alignment", TypeInfoTLegendAlignment(), &T::Alignment, &T::SetAlignment)
        .Default(laRight);
    p.Class("Brush", TChartBrush::StaticClass(), &T::Brush, &T::SetBrush);
    p.Ordinal("Color", TypeInfoTColor(), &T::Color, &T::SetColor).Default(int64_t(clWhite));
    p.Integer("ColorWidth", &T::ColorWidth, &T::SetColorWidth).Default(12);
    p.Class("DividingLines", TChartHiddenPen::StaticClass(), &T::DividingLines,
            &T::SetDividingLines);
    p.Integer("FirstValue", &T::FirstValue, &T::SetFirstValue).Default(0);
    p.Class("Font", TFont::StaticClass(), &T::Font, &T::SetFont)
        .Stored(
            TStoredFn([](const TObject* o) { return static_cast<const T*>(o)->IsFontStored(); }));
    p.Class("Frame", TChartPen::StaticClass(), &T::Frame, &T::SetFrame);
    p.Integer("HorizMargin", &T::HorizMargin, &T::SetHorizMargin).Default(0);
    p.Bool("Inverted", &T::Inverted, &T::SetInverted).Default(false);
    p.Enum("LegendStyle", TypeInfoTLegendStyle(), &T::LegendStyle, &T::SetLegendStyle)
        .Default(lsAuto);
    p.Integer("MaxNumRows", &T::MaxNumRows, &T::SetMaxNumRows).Default(10);
    p.Bool("ResizeChart", &T::ResizeChart, &T::SetResizeChart).Default(true);
    p.Ordinal("ShadowColor", TypeInfoTColor(), &T::ShadowColor, &T::SetShadowColor)
        .Default(int64_t(clBlack));
    p.Integer("ShadowSize", &T::ShadowSize, &T::SetShadowSize).Default(3);
    p.Enum("TextStyle", TypeInfoTLegendTextStyle(), &T::TextStyle, &T::SetTextStyle)
        .Default(ltsLeftValue);
    p.Integer("TopPos", &T::TopPos, &T::SetTopPos).Default(10);
    p.Integer("VertMargin", &T::VertMargin, &T::SetVertMargin).Default(0);
    p.Bool("Visible", &T::Visible, &T::SetVisible).Default(true);
}

// While the chart streams in, the range checks in SetColorWidth, SetFirstValue and SetTopPos are
// skipped, so stored values load without raising.
bool TCustomChartLegend::Loading() const {
    return FChart && FChart->IsLoading();
}

void TCustomChartLegend::PartChanged(TObject* /*sender*/) {
    Repaint();
}

// Repaints only when ChangeField reports that the field took a new value.
void TCustomChartLegend::SetIntegerValue(int& field, int value) {
    if (ChangeField(field, value))
        Repaint();
}

void TCustomChartLegend::SetBooleanValue(bool& field, bool value) {
    if (ChangeField(field, value))
        Repaint();
}

void TCustomChartLegend::SetAlignment(TLegendAlignment value) {
    if (FAlignment == value)
        return;
    FAlignment = value;
    Repaint();
}

void TCustomChartLegend::SetColor(TColor value) {
    if (FColor == value)
        return;
    FColor = value;
    Repaint();
}

// ColorWidth is a percentage from 0 to 100 of the item width used for the colour symbol.
void TCustomChartLegend::SetColorWidth(int value) {
    if (!Loading() && (value < 0 || value > 100))
        throw LegendException(SLegendColorWidth);
    SetIntegerValue(FColorWidth, value);
}

// A negative first row is refused outside loading; values past the row count simply leave
// TotalRows at 0.
void TCustomChartLegend::SetFirstValue(int value) {
    if (!Loading() && value < 0)
        throw LegendException(SLegendFirstValue);
    SetIntegerValue(FFirstValue, value);
}

void TCustomChartLegend::SetHorizMargin(int value) {
    SetIntegerValue(FHorizMargin, value);
}

void TCustomChartLegend::SetInverted(bool value) {
    SetBooleanValue(FInverted, value);
}

// The effective style is recomputed right away. MeasureLegend also recomputes it on each draw,
// because lsAuto depends on how many series are active.
void TCustomChartLegend::SetLegendStyle(TLegendStyle value) {
    if (FLegendStyle == value)
        return;
    FLegendStyle = value;
    FEffectiveStyle = CalcEffectiveStyle();
    Repaint();
}

void TCustomChartLegend::SetMaxNumRows(int value) {
    SetIntegerValue(FMaxNumRows, value);
}

void TCustomChartLegend::SetResizeChart(bool value) {
    SetBooleanValue(FResizeChart, value);
}

void TCustomChartLegend::SetShadowColor(TColor value) {
    if (FShadowColor == value)
        return;
    FShadowColor = value;
    Repaint();
}

void TCustomChartLegend::SetShadowSize(int value) {
    SetIntegerValue(FShadowSize, value);
}

void TCustomChartLegend::SetTextStyle(TLegendTextStyle value) {
    if (FTextStyle == value)
        return;
    FTextStyle = value;
    Repaint();
}

// TopPos is a percentage: of the panel height for side legends, and of the spare width for top and
// bottom legends.
void TCustomChartLegend::SetTopPos(int value) {
    if (!Loading() && (value < 0 || value > 100))
        throw LegendException(SLegendTopPos);
    SetIntegerValue(FTopPos, value);
}

void TCustomChartLegend::SetVertMargin(int value) {
    SetIntegerValue(FVertMargin, value);
}

void TCustomChartLegend::SetVisible(bool value) {
    SetBooleanValue(FVisible, value);
}

// lsAuto lists values when fewer than 2 series are active, counting none or a missing chart, and
// lists series otherwise. For example, one active pie gives lsValues and three active lines give
// lsSeries.
TLegendStyle TCustomChartLegend::CalcEffectiveStyle() const {
    if (FLegendStyle != lsAuto)
        return FLegendStyle;
    if (!FChart || FChart->CountActiveSeries() < 2)
        return lsValues;
    return lsSeries;
}

// Value style counts the legend items of the first active series, if it shows in the legend; other
// styles count active series that show in the legend. FirstValue rows are then skipped, never
// going below 0. For example, 7 items with FirstValue=3 give 4 rows.
int TCustomChartLegend::TotalRows() const {
    if (!FChart)
        return 0;
    int rows = 0;
    if (FEffectiveStyle == lsValues) {
        TChartSeries* first = FChart->FirstActiveSeries();
        if (first && first->ShowInLegend())
            rows = first->LegendItemCount();
    } else {
        for (TChartSeries* s : FChart->SeriesList())
            if (s->Active() && s->ShowInLegend())
                ++rows;
    }
    return std::max(0, rows - FFirstValue);
}

// index is an absolute row, already offset by FFirstValue. lsAuto shares the series branch.
// lsLastValues shows the text of each series' last point; an empty series asks for index -1, which
// LegendValueText turns into an empty text. OnGetLegendText may rewrite the text afterwards.
std::string TCustomChartLegend::RowText(int index) const {
    std::string text;
    switch (FEffectiveStyle) {
    case lsSeries:
    case lsAuto:
        text = FChart->LegendSeriesTitle(index);
        break;
    case lsValues:
        text = FChart->LegendValueText(FChart->FirstActiveSeries(), index);
        break;
    case lsLastValues:
        if (TChartSeries* s = FChart->LegendSeries(index))
            text = FChart->LegendValueText(s, s->Count() - 1);
        break;
    }
    if (FChart->OnGetLegendText())
        FChart->OnGetLegendText()(FChart, FEffectiveStyle, index, text);
    return text;
}

// Counts how many steps of the given size fit from start to the chart rectangle's bottom
// (vertical) or within the chart width (horizontal), less two frame widths, clamped to 0..total.
// For example, bottom=300, start=100, fw=1, step=14 gives 198/14 = 14.
int TCustomChartLegend::FitCount(int start, int step) {
    const int total = TotalRows();
    const int fw = FFrame->Visible() ? FFrame->Width() : 0;
    int result;
    if (IsVertical()) {
        const int bottom = FChart->ChartRect().Bottom;
        result = (start >= bottom || step <= 0) ? 0 : (bottom - 2 * fw - start) / step;
    } else {
        const int right = FChart->ChartRect().Right;
        result = (start >= right || step <= 0) ? 0 : (FChart->ChartWidth() - 2 * fw - start) / step;
    }
    return std::clamp(result, 0, total);
}

// Measures, places, paints the box, paints the rows, and then, if ResizeChart is set, cuts the
// legend's room from the chart rectangle. When no row fits, nothing is painted and the chart
// rectangle stays as it was.
void TCustomChartLegend::DrawLegend() {
    TLegendLayout layout = MeasureLegend();
    PlaceLegend(layout);
    const int shown = std::min(int(layout.Texts.size()), layout.RowsShown);
    if (shown <= 0)
        return;
    DrawLegendBox(layout.Rect);
    DrawLegendRows(layout, shown);
    if (FResizeChart)
        ShrinkChartRect(layout.Rect);
}

// Sets the effective style, the symbols' back colour and the legend font before measuring, so the
// row height and text widths match what DrawLegendRows will draw.
TCustomChartLegend::TLegendLayout TCustomChartLegend::MeasureLegend() {
    TCustomChart* chart = FChart;
    TChartCanvas3D* canvas = chart->Canvas3D();
    // The style in force, the symbols' background and the legend's font.
    FEffectiveStyle = CalcEffectiveStyle();
    chart->SetLegendSymbolBackColor(FColor);
    chart->AssignCanvasFont(Font());
    TLegendLayout layout;
    layout.RowHeight = canvas->FontHeight();
    // The rows' texts and the widest of them.
    const int total = TotalRows();
    layout.Texts.resize(size_t(std::max(0, total)));
    for (int k = 0; k < total; ++k) {
        layout.Texts[size_t(k)] = RowText(FFirstValue + k);
        layout.Widest = std::max(layout.Widest, canvas->MeasureTextWidth(layout.Texts[size_t(k)]));
    }
    // ItemWidth adds 4 pixels to the widest text. The symbol width is ColorWidth percent of the
    // same sum; for example, widest=96 and ColorWidth=12 give 100*12/100 = 12.
    layout.ItemWidth = layout.Widest + 4;
    FSymbolWidth = int(Round((layout.Widest + 4) * FColorWidth / 100.0));
    return layout;
}

// Decides how many rows and columns fit and computes the legend rectangle and the x where text
// begins. It leaves FRows, FColumns and FRectLegend for Clicked, and layout.RowsShown for
// DrawLegend.
void TCustomChartLegend::PlaceLegend(TLegendLayout& layout) {
    TCustomChart* chart = FChart;
    TChartCanvas3D* canvas = chart->Canvas3D();
    const int h = layout.RowHeight;
    const int total = int(layout.Texts.size());
    const bool framed = FFrame->Visible();
    const int fw = framed ? FFrame->Width() : 0;
    const TRect chartRect = chart->ChartRect();
    const TRect panel = chart->ChartBounds();
    // The rows (and columns) that fit, and the legend's top and bottom.
    TRect r;
    FColumns = 1;
    FRows = 0;
    // Columns are counted from x=8, each ItemWidth + FSymbolWidth + 8 wide. Rows are the columns'
    // ceiling over total, capped at MaxNumRows; for example, 7 items in 3 columns give 3 rows.
    auto horizontalFit = [&]() {
        FColumns = FitCount(8, layout.ItemWidth + FSymbolWidth + 8);
        if (FColumns <= 0) {
            FRows = 0;
        } else {
            FRows = total / FColumns + (total % FColumns ? 1 : 0);
            FRows = std::min(FRows, FMaxNumRows);
        }
    };
    switch (FAlignment) {
    case laTop:
        r.Top = chartRect.Top + (framed ? fw + 1 : 0);
        horizontalFit();
        r.Bottom = r.Top + FRows * h + 2;
        break;
    case laBottom:
        r.Bottom = chartRect.Bottom - FShadowSize - (framed ? fw + 1 : 0);
        horizontalFit();
        r.Top = r.Bottom - FRows * h - 2;
        break;
    case laLeft:
    case laRight:
        // A side legend starts TopPos percent down the panel; for example, TopPos=10 on a panel
        // 400 high starting at 0 puts it at y=40. Rows then fit down to the chart bottom.
        r.Top = panel.Top + int(Round(FTopPos * panel.Height() / 100.0));
        FColumns = 1;
        FRows = FitCount(r.Top, h);
        r.Bottom = r.Top + FRows * h + 2;
        break;
    }
    // Its left and right, and where the texts begin.
    layout.RowsShown = FRows;
    // Side legends recompute the symbol width from the widest of the rows that actually fit, plus
    // 10, instead of the widest of all rows.
    if (IsVertical()) {
        int w = 0;
        for (int k = 0; k < std::min(FRows, total); ++k)
            w = std::max(w, canvas->MeasureTextWidth(layout.Texts[size_t(k)]));
        FSymbolWidth = int(Round((w + 10) * FColorWidth / 100.0));
        // On the left the box runs from its edge: a 4-pixel gap, the symbol, a 4-pixel gap, then
        // the text. On the right, the box is measured back from the text start, which lies 2
        // pixels inside the right edge.
        if (FAlignment == laLeft) {
            r.Left = chartRect.Left + (framed ? fw + 1 : 0);
            layout.TextX = r.Left + 4 + FSymbolWidth + 4;
            r.Right = r.Left + 4 + FSymbolWidth + w + 6;
        } else {
            r.Right = chartRect.Right - (framed ? fw + 1 : 0) - FShadowSize;
            layout.TextX = r.Right - w - 2;
            r.Left = layout.TextX - FSymbolWidth - 8;
        }
    } else {
        // Each column as wide as the rows are spaced below (symbol, gaps and text), so
        // that the frame holds the last column too.
        const int width =
            std::min(chart->ChartWidth(),
                     2 * FShadowSize + (FSymbolWidth + layout.ItemWidth + 4) * FColumns + 8);
        // The width is capped at the chart width. It is centred on the chart's x-centre and then
        // shifted by TopPos percent of the panel width left over.
        r.Left = chart->ChartXCenter() - width / 2 +
                 int(Round(FTopPos * (panel.Width() - width) / 100.0));
        r.Right = r.Left + width;
        layout.TextX = r.Left + FSymbolWidth + 8;
        layout.RowsShown = FColumns * FRows;
    }
    // The program may move it.
    if (chart->OnGetLegendRect())
        chart->OnGetLegendRect()(chart, r);
    // Taken after OnGetLegendRect may have moved or resized it. Clicked hit-tests against this
    // stored rectangle, and DrawLegendBox, DrawLegendRows and ShrinkChartRect use it through
    // layout.Rect.
    FRectLegend = r;
    layout.Rect = r;
}

void TCustomChartLegend::DrawLegendBox(const TRect& r) {
    TChartCanvas3D* canvas = FChart->Canvas3D();
    const bool framed = FFrame->Visible();
    const int fw = framed ? FFrame->Width() : 0;
    // The shadow, then the background in the legend's brush inside its frame.
    TRect box = r;
    // The shadow's far corner offset grows with the frame so that the shadow clears it. For
    // example, fw=1 and ShadowSize=3 give 3+1+0 = 4, while no frame gives 2.
    int offset;
    if (framed) {
        box.Left -= fw;
        box.Top -= fw;
        box.Right += fw;
        box.Bottom += fw;
        offset = FShadowSize + fw + (fw - 1) / 2;
    } else {
        offset = FShadowSize - 1;
    }
    // The shadow is painted first, shifted by ShadowSize down and right, so the box drawn next
    // covers all of it except the offset strip.
    if (FShadowSize > 0) {
        canvas->Pen()->SetStyle(psClear);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FShadowColor);
        canvas->FillRectangle(TRect(box.Left + FShadowSize, box.Top + FShadowSize,
                                    box.Right + offset, box.Bottom + offset));
    }
    // A frame with automatic colour is drawn black.
    if (framed) {
        canvas->UseChartPen(FFrame.get());
        if (FFrame->Color() == clAutoColor)
            canvas->Pen()->SetColor(clBlack);
    } else {
        canvas->Pen()->SetStyle(psClear);
    }
    // A non-empty bitmap takes precedence over the brush style. A solid brush fills with the
    // legend colour; a pattern is drawn in the brush colour (black when automatic) over an opaque
    // legend-colour background.
    if (FBrush->Bitmap() && !FBrush->Bitmap()->Empty()) {
        canvas->Brush()->SetBitmap(FBrush->Bitmap());
    } else if (FBrush->Style() == bsSolid) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FColor);
    } else {
        canvas->Brush()->SetStyle(FBrush->Style());
        canvas->Brush()->SetColor(FBrush->Color() == clAutoColor ? clBlack : FBrush->Color());
        canvas->WriteBackgroundMode(OPAQUE);
        canvas->WriteBackgroundColor(FColor);
    }
    canvas->DrawRectangleRecord(box);
    // Clears the bitmap so later fills on the shared canvas are not patterned with it.
    canvas->Brush()->SetBitmap(nullptr);
}

// place is the visual slot, and k is the text index after Inverted reverses the order. row is the
// absolute legend row, which is passed to the position hook and to the symbol drawing.
void TCustomChartLegend::DrawLegendRows(const TLegendLayout& layout, int shown) {
    TCustomChart* chart = FChart;
    TChartCanvas3D* canvas = chart->Canvas3D();
    const TRect& r = layout.Rect;
    const int h = layout.RowHeight;
    chart->AssignCanvasFont(Font());
    canvas->WriteTextAlignment(int(TA_LEFT | TA_TOP));
    for (int place = 0; place < shown; ++place) {
        const int k = FInverted ? shown - 1 - place : place;
        const int row = FFirstValue + k;
        int x = layout.TextX;
        int y = r.Top + 1;
        // Top and bottom legends fill row by row: slot 5 with 3 columns sits in row 1, column 2.
        if (IsVertical()) {
            y += h * place;
        } else {
            y += h * (place / FColumns);
            x += (place % FColumns) * (layout.ItemWidth + FSymbolWidth + 4);
        }
        int tx = x;
        // OnGetLegendPos may move the row's x and y before anything is drawn.
        if (chart->OnGetLegendPos())
            chart->OnGetLegendPos()(chart, row, x, y, tx);
        const std::string& text = layout.Texts[size_t(k)];
        canvas->Brush()->SetStyle(bsClear);
        canvas->WriteBackgroundMode(TRANSPARENT);
        canvas->DrawText(x, y, text);
        // Empty texts get no symbol. The symbol box sits left of the text, 4 pixels clear, inset 2
        // pixels vertically, with an outline that contrasts with a black legend.
        if (!text.empty()) {
            const TRect symbol(x - 4 - FSymbolWidth, y + 2, x - 4, y + h - 2);
            canvas->Pen()->SetStyle(psSolid);
            canvas->Pen()->SetWidth(1);
            canvas->Pen()->SetMode(pmCopy);
            canvas->Pen()->SetColor(FColor == clBlack ? clWhite : clBlack);
            // In value style the row maps to the first active series' point. Otherwise the series
            // for the row draws its own symbol, with index -1; when no series is found, a plain
            // white box is drawn.
            if (FEffectiveStyle == lsValues) {
                if (TChartSeries* first = chart->FirstActiveSeries())
                    first->DrawLegendSymbol(first->LegendToValueIndex(row), symbol);
            } else if (TChartSeries* s = chart->LegendSeries(row)) {
                s->DrawLegendSymbol(-1, symbol);
            } else {
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(clWhite);
                canvas->DrawRectangleRecord(symbol);
            }
            // The symbol drawing may have changed the canvas font, so the legend font is assigned
            // again before the next row.
            chart->AssignCanvasFont(Font());
        }
        // Lines separate rows or columns, so none is drawn before the first slot. Horizontal
        // legends draw theirs just left of the symbol.
        if (place > 0 && FDividingLines->Visible()) {
            canvas->UseChartPen(FDividingLines.get());
            canvas->WriteBackgroundMode(TRANSPARENT);
            if (IsVertical())
                canvas->DrawHorizontalSegment(r.Left, r.Right, y);
            else
                canvas->DrawVerticalSegment(x - 4 - FSymbolWidth - 4, r.Top, r.Bottom);
        }
    }
}

// First moves the chart edge to the legend's near side, plus the shadow for top legends. Then it
// moves the edge further by a margin.
void TCustomChartLegend::ShrinkChartRect(const TRect& r) {
    TCustomChart* chart = FChart;
    // The chart rectangle gives up the legend's room, then the margin beside it.
    TRect rest = chart->ChartRect();
    switch (FAlignment) {
    case laLeft:
        rest.Left = r.Right;
        break;
    case laRight:
        rest.Right = r.Left;
        break;
    case laTop:
        rest.Top = r.Bottom + FShadowSize;
        break;
    case laBottom:
        rest.Bottom = r.Top;
        break;
    }
    chart->SetChartRect(rest);
    rest = chart->ChartRect();
    // The margins are read after the first cut, so they default to 3% of the reduced width or 4%
    // of the reduced height. For example, a width of 500 gives a margin of 15.
    const int horizMargin =
        FHorizMargin != 0 ? FHorizMargin : int(Round(chart->ChartWidth() * 3 / 100.0));
    const int vertMargin =
        FVertMargin != 0 ? FVertMargin : int(Round(chart->ChartHeight() * 4 / 100.0));
    switch (FAlignment) {
    case laLeft:
        rest.Left += horizMargin;
        break;
    case laRight:
        rest.Right -= horizMargin;
        break;
    case laTop:
        rest.Top += vertMargin;
        break;
    case laBottom:
        rest.Bottom -= vertMargin;
        break;
    }
    chart->SetChartRect(rest);
}

// Returns a slot in display order, from 0, without the FFirstValue offset, or -1 outside the
// rectangle or when no row was laid out.
int TCustomChartLegend::Clicked(int x, int y) const {
    const TRect& r = FRectLegend;
    if (x < r.Left || x > r.Right || y < r.Top || y > r.Bottom)
        return -1;
    if (FRows <= 0)
        return -1;
    // Side legends divide the rectangle's height evenly among FRows to find the clicked row.
    const int rowHeight = IsVertical() ? (r.Bottom - r.Top) / FRows : 0;
    if (IsVertical()) {
        for (int row = 0; row < FRows; ++row) {
            const int top = r.Top + row * rowHeight + 1;
            if (y >= top && y <= top + rowHeight)
                return row;
        }
        return -1;
    }
    if (FColumns <= 0)
        return -1;
    // Top and bottom legends find the column by equal division of the width and the row by the
    // font height; the result is row*FColumns + column.
    const int columnWidth = (r.Right - r.Left) / FColumns;
    FChart->AssignCanvasFont(Font());
    const int h = FChart->Canvas3D()->FontHeight();
    for (int c = 0; c < FColumns; ++c) {
        const int left = r.Left + c * columnWidth + 1;
        if (x < left || x > left + columnWidth)
            continue;
        for (int row = 0; row < FRows; ++row) {
            const int top = r.Top + row * h + 1;
            if (y >= top && y <= top + h)
                return row * FColumns + c;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The series-type registry

namespace {

// A function-local static, so the registry exists on first use regardless of the order in which
// static objects are initialised.
TChartSeriesTypes& RawSeriesTypes() {
    static TChartSeriesTypes types;
    return types;
}

// The standard entries, in the order the gallery lists them.
void EnsureStandardSeriesTypes() {
    // done is set before the entries are added because each Add call comes back here through
    // AddGalleryEntry; setting it afterwards would recurse without end.
    static bool done = false;
    if (done)
        return;
    done = true;
    AddBasicGalleryFunction(TAddChartFunction::StaticClass(), "Add");
    AddBasicGalleryFunction(TSubtractChartFunction::StaticClass(), "Subtract");
    AddBasicGalleryFunction(TMultiplyChartFunction::StaticClass(), "Multiply");
    AddBasicGalleryFunction(TDivideChartFunction::StaticClass(), "Divide");
    AddBasicGalleryFunction(THighChartFunction::StaticClass(), "High");
    AddBasicGalleryFunction(TLowChartFunction::StaticClass(), "Low");
    AddBasicGalleryFunction(TAverageChartFunction::StaticClass(), "Average");
    AddGallerySeries(TLineSeries::StaticClass(), "Line", "Standard", 2);
    AddGallerySeries(TBarSeries::StaticClass(), "Bar", "Standard", 2);
    AddGallerySeries(THorizBarSeries::StaticClass(), "Horiz. Bar", "Standard", 2);
    AddGallerySeries(TAreaSeries::StaticClass(), "Area", "Standard", 2);
    AddGallerySeries(TPointSeries::StaticClass(), "Point", "Standard", 2);
    AddGallerySeries(TPieSeries::StaticClass(), "Pie", "Standard", 1);
    AddGallerySeries(TFastLineSeries::StaticClass(), "Fast Line", "Standard", 2);
    AddGallerySeries(TGanttSeries::StaticClass(), "Gantt", "Standard", 1);
}

} // namespace

// Matches both classes exactly, so function entries, which have a null series class, can share a
// series class key with series entries without clashing.
TChartSeriesType* TChartSeriesTypes::Find(TClass seriesClass, TClass functionClass) const {
    for (const auto& item : FItems)
        if (item->SeriesClass == seriesClass && item->FunctionClass == functionClass)
            return item.get();
    return nullptr;
}

// Fills in the standard entries before handing out the registry.
TChartSeriesTypes* ChartSeriesTypes() {
    EnsureStandardSeriesTypes();
    return &RawSeriesTypes();
}

// Registers both classes for streaming even when the pair is already listed. Duplicate pairs are
// ignored, and description and page are cut to 20 characters.
void AddGalleryEntry(TClass seriesClass, TClass functionClass, const std::string& description,
                     int numGallerySeries, const std::string& galleryPage) {
    EnsureStandardSeriesTypes();
    if (seriesClass)
        RegisterClass(seriesClass);
    if (functionClass)
        RegisterClass(functionClass);
    TChartSeriesTypes& types = RawSeriesTypes();
    if (types.Find(seriesClass, functionClass))
        return;
    auto item = std::make_unique<TChartSeriesType>();
    item->SeriesClass = seriesClass;
    item->FunctionClass = functionClass;
    item->Description = Cut20(description);
    item->GalleryPage = Cut20(galleryPage);
    item->NumGallerySeries = numGallerySeries;
    types.Add(std::move(item));
}

// A series entry with no function class.
void AddGallerySeries(TClass seriesClass, const std::string& description,
                      const std::string& galleryPage, int numGallerySeries) {
    AddGalleryEntry(seriesClass, nullptr, description, numGallerySeries, galleryPage);
}

void AddGalleryFunction(TClass functionClass, const std::string& description,
                        const std::string& galleryPage, int numGallerySeries) {
    AddGalleryEntry(nullptr, functionClass, description, numGallerySeries, galleryPage);
}

// Basic functions go on the "Functions" page and take two source series.
void AddBasicGalleryFunction(TClass functionClass, const std::string& description) {
    AddGalleryFunction(functionClass, description, "Functions", 2);
}

// One settings object shared by every chart in the process: zoom and panning buttons, their shift
// keys, and the animated zoom factor.
TChartMouseSettings& ChartMouseSettings() {
    static TChartMouseSettings settings;
    return settings;
}

// ---------------------------------------------------------------------------
// TCustomChart

TCustomChart::TCustomChart(TComponent* owner) : TCustomAxisPanel(owner) {
    // Titles are created before the walls and legend. The foot switches to red italic defaults,
    // and at design time the title shows the class name.
    FTitle = std::make_unique<TChartTitle>(this);
    FFoot = std::make_unique<TChartTitle>(this);
    FFoot->SetDefaultFont(clRed, TFontStyles{fsItalic});
    if (ComponentState().Contains(csDesigning))
        FTitle->Text()->Add(ClassName());
    FBackWall = std::make_unique<TChartWall>(this, clAutoColor);
    FBackWall->Brush()->SetStyle(bsClear);
    FLeftWall = std::make_unique<TChartWall>(this, TColor(0x80FFFF));
    FLegend = std::make_unique<TChartLegend>(this);
    FBottomWall = std::make_unique<TChartWall>(this, clWhite);
}

// Setting csDestroying before freeing the series lets them see that the chart is going away; the
// comment above gives why the series must leave first.
TCustomChart::~TCustomChart() {
    // The series go first: round series switch the axes back on as they leave.
    SetComponentStateFlag(csDestroying, true);
    FreeAllSeries();
}

// BackColor defaults to automatic colour, matching the back wall created with clAutoColor.
void TCustomChart::Publish(TPublisher<TCustomChart>& p) {
    using T = TCustomChart;
    p.Bool("BackImageInside", &T::BackImageInside, &T::SetBackImageInside).Default(false);
    p.Class("BackWall", TChartWall::StaticClass(), &T::BackWall, &T::SetBackWall);
    p.Class("BottomWall", TChartWall::StaticClass(), &T::BottomWall, &T::SetBottomWall);
    p.Class("Foot", TChartTitle::StaticClass(), &T::Foot, &T::SetFoot);
    p.Class("LeftWall", TChartWall::StaticClass(), &T::LeftWall, &T::SetLeftWall);
    p.Class("Legend", TChartLegend::StaticClass(), &T::Legend, &T::SetLegend);
    p.Class("Title", TChartTitle::StaticClass(), &T::Title, &T::SetTitle);
    p.Ordinal("BackColor", TypeInfoTColor(), &T::BackColor, &T::SetBackColor)
        .Default(int64_t(clAutoColor));
    p.Class("Frame", TChartPen::StaticClass(), &T::Frame, &T::SetFrame);
    p.Event("OnAllowScroll", &T::OnAllowScroll, &T::SetOnAllowScroll);
    p.Event("OnClickAxis", &T::OnClickAxis, &T::SetOnClickAxis);
    p.Event("OnClickBackground", &T::OnClickBackground, &T::SetOnClickBackground);
    p.Event("OnClickLegend", &T::OnClickLegend, &T::SetOnClickLegend);
    p.Event("OnClickSeries", &T::OnClickSeries, &T::SetOnClickSeries);
    p.Event("OnGetLegendPos", &T::OnGetLegendPos, &T::SetOnGetLegendPos);
    p.Event("OnGetLegendRect", &T::OnGetLegendRect, &T::SetOnGetLegendRect);
    p.Event("OnGetLegendText", &T::OnGetLegendText, &T::SetOnGetLegendText);
}

// Copies walls, legend and titles from a chart source, then lets the base class copy its own state
// from any source.
void TCustomChart::AssignFrom(const TPersistent* source) {
    if (auto* chart = dynamic_cast<const TCustomChart*>(source)) {
        FBackImageInside = chart->FBackImageInside;
        FBackWall->AssignFrom(chart->FBackWall.get());
        FBottomWall->AssignFrom(chart->FBottomWall.get());
        FLeftWall->AssignFrom(chart->FLeftWall.get());
        FLegend->AssignFrom(chart->FLegend.get());
        FFoot->AssignFrom(chart->FFoot.get());
        FTitle->AssignFrom(chart->FTitle.get());
    }
    TCustomAxisPanel::AssignFrom(source);
}

// Back colour lives on the back wall. The wall's brush turns solid only outside loading and with a
// parent, so a streamed brush style is not overwritten.
void TCustomChart::SetBackColor(TColor value) {
    FBackWall->SetColor(value);
    if (!IsLoading() && Parent())
        FBackWall->Brush()->SetStyle(bsSolid);
}

TColor TCustomChart::ChartBackColor() const {
    return FBackWall->Color();
}

// ---- Drawing steps

void TCustomChart::DrawBackImage(const TRect& r) {
    // An inside back image is painted by DrawWalls within the back wall instead.
    if (!FBackImageInside)
        TCustomAxisPanel::DrawBackImage(r);
}

// Projection is suspended while titles and legend are drawn in flat coordinates, and TResume
// restores it on every exit, an exception included.
void TCustomChart::DrawTitlesAndLegend() {
    TChartCanvas3D* canvas = Canvas3D();
    canvas->SuspendProjection();
    struct TResume {
        TChartCanvas3D* Canvas;
        ~TResume() { Canvas->ResumeProjection(); }
    } resume{canvas};
    auto titles = [&] {
        if (FTitle->Visible())
            FTitle->DrawTitle(false);
        if (FFoot->Visible())
            FFoot->DrawTitle(true);
    };
    // A side legend is placed before the titles take their room, so it is not pushed down by them.
    // A top or bottom legend goes after them, between title and plot. Without active series only
    // the titles are drawn.
    if (!FLegend->Visible() || CountActiveSeries() == 0) {
        titles();
    } else if (FLegend->IsVertical()) {
        FLegend->DrawLegend();
        titles();
    } else {
        titles();
        FLegend->DrawLegend();
    }
}

// With an orthogonal 3D view, the right and top lose the 3D depth plus the back wall's size, when
// walls are shown, before the axes reserve their space.
void TCustomChart::CalcAxesRect() {
    RecalcAxesLimits();
    if (View3D() && View3DOptions()->Orthogonal()) {
        const int wall = View3DWalls() ? FBackWall->Size() : 0;
        TRect r = ChartRect();
        r.Right -= Width3D() + wall;
        r.Top += Height3D() + wall;
        SetChartRect(r);
    }
    SetChartRect(ReserveAxesSpace(ChartRect()));
    CalcAxesPositions();
}

// Only the left and bottom walls have a size that an axis must clear, and only in 3D with walls
// shown.
int TCustomChart::AxisWallSize(const TCustomChartAxis* axis) const {
    if (!View3D() || !View3DWalls())
        return 0;
    if (axis == LeftAxis())
        return FLeftWall->Size();
    if (axis == BottomAxis())
        return FBottomWall->Size();
    return 0;
}

// A non-empty bitmap wins over every other setting. A clear brush, or a solid brush on an
// automatic wall colour, leaves the wall unfilled. Otherwise automatic colours fall back to the
// chart's Color().
void TCustomChart::PrepareWallBrush(TChartWall* wall) {
    TChartCanvas3D* canvas = Canvas3D();
    canvas->UseChartPen(wall->Pen());
    if (wall->Pen()->Visible() && wall->Pen()->Color() == clAutoColor)
        canvas->Pen()->SetColor(clBlack);
    TChartBrush* brush = wall->Brush();
    if (brush->Bitmap() && !brush->Bitmap()->Empty()) {
        canvas->Brush()->SetBitmap(brush->Bitmap());
        return;
    }
    canvas->Brush()->SetBitmap(nullptr);
    if (brush->Style() == bsClear || (wall->Color() == clAutoColor && brush->Style() == bsSolid)) {
        canvas->Brush()->SetStyle(bsClear);
        return;
    }
    const TColor color = wall->Color() == clAutoColor ? Color() : wall->Color();
    const TColor back = brush->Color() == clAutoColor ? Color() : brush->Color();
    PrepareBrush(color, brush->Style(), back);
}

// The back wall is a flat rectangle in 2D. In 3D with a sized back wall it is a box, widened by
// the left and bottom wall sizes, whose depth runs from W to W plus its size; otherwise it is a
// rectangle at depth W.
void TCustomChart::DrawWalls() {
    TChartCanvas3D* canvas = Canvas3D();
    const TRect r = ChartRect();
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    const int W = Width3D();
    PrepareWallBrush(FBackWall.get());
    if (!View3D())
        canvas->DrawRectangle(L, T, R + 1, B);
    else if (View3DWalls() && FBackWall->Size() > 0)
        canvas->DrawBox(L - FLeftWall->Size(), R, T, B + FBottomWall->Size(), W,
                        W + FBackWall->Size(), FBackWall->HasDarkSides());
    else
        canvas->DrawRectangleAtDepth(TRect(L + 1, T - 1, R, B), W);
    // The back image is drawn inside only when it has a non-empty graphic. A visible pen trims one
    // pixel top and bottom.
    if (FBackImageInside && BackImage()->Graphic() && !BackImage()->Graphic()->Empty()) {
        TRect inside = r;
        if (FBackWall->Pen()->Visible()) {
            ++inside.Top;
            --inside.Bottom;
        }
        DrawBackPicture(inside, W);
    }
    // Side and floor walls exist only in 3D with walls shown. A wall of size below 1 is drawn as a
    // plane, and a larger one as a box.
    if (!View3D() || !View3DWalls())
        return;
    const int bottomSize = FBottomWall->Size();
    PrepareWallBrush(FLeftWall.get());
    if (FLeftWall->Size() < 1)
        canvas->DrawSidePlane(L, T, B + bottomSize, 0, W + 1);
    else
        canvas->DrawBox(L - FLeftWall->Size(), L, T, B + bottomSize, 0, W,
                        FLeftWall->HasDarkSides());
    PrepareWallBrush(FBottomWall.get());
    if (bottomSize < 1)
        canvas->DrawHorizontalPlane(L, B, R, 0, W);
    else
        canvas->DrawBox(L, R, B, B + bottomSize, 0, W, FBottomWall->HasDarkSides());
    canvas->Brush()->SetBitmap(nullptr);
}

// Returns an empty text for a missing series or for index -1, as an empty series gives in
// last-value style.
std::string TCustomChart::LegendValueText(TChartSeries* series, int index) {
    if (!series || index == -1)
        return {};
    return OneLine(series->LegendItemText(index, FLegend->TextStyle()));
}

// A colour already used by any series is never free. With checkBackground, it is also refused when
// it equals, or resolves to the same RGB as, the chart colour or the back colour; clNone and
// automatic colour take no part in the RGB test.
bool TCustomChart::IsFreeSeriesColor(TColor color, bool checkBackground) const {
    for (TChartSeries* s : SeriesList())
        if (s->SeriesColor() == color)
            return false;
    // A system colour behind the chart (clWindow) hides the palette colour it shows as.
    const auto shownAs = [color](TColor back) {
        return color == back || (back != clNone && back != clAutoColor && color != clNone &&
                                 color != clAutoColor && ColorToRGB(color) == ColorToRGB(back));
    };
    return !(checkBackground && (shownAs(Color()) || shownAs(BackColor())));
}

// Reports value-list names only when the data source is itself a series; other sources and a null
// series report nothing.
void TCustomChart::EnumSourceValueLists(TChartSeries* series, const TEnumValueListProc& proc) {
    if (!series)
        return;
    if (auto* source = dynamic_cast<TChartSeries*>(series->DataSource()))
        for (int i = 0; i < source->ValueListCount(); ++i)
            proc(source->ValueList(i)->Name());
}

// ---- Operations

void TCustomChart::ExchangeSeries(int index1, int index2) {
    // Both series are fetched before swapping. When one owner holds both, their component indexes
    // are swapped too: if a is at 2 and b at 5, b moves to 2 and a to 5, so the owner's order
    // matches the new list order.
    TChartSeries* a = GetSeries(index1);
    TChartSeries* b = GetSeries(index2);
    ExchangeSeriesAt(index1, index2);
    if (a->Owner() && a->Owner() == b->Owner()) {
        TChartSeries* first = a;
        TChartSeries* second = b;
        if (first->ComponentIndex() > second->ComponentIndex())
            std::swap(first, second);
        const int i = first->ComponentIndex();
        const int j = second->ComponentIndex();
        second->SetComponentIndex(i);
        first->SetComponentIndex(j);
    }
    Invalidate();
}

TChartSeries* TCustomChart::FirstActiveSeries() const {
    for (TChartSeries* s : SeriesList())
        if (s->Active())
            return s;
    return nullptr;
}

// Moves only when paging is on and not already on the last page; pages run from 1 to NumPages.
void TCustomChart::NextPage() {
    if (MaxPointsPerPage() > 0 && Page() < NumPages())
        SetPage(Page() + 1);
}

void TCustomChart::PreviousPage() {
    if (MaxPointsPerPage() > 0 && Page() > 1)
        SetPage(Page() - 1);
}

// A non-empty caption wins. Otherwise the axis is named by comparing it with the standard axes,
// and any other axis is called the left axis.
std::string TCustomChart::AxisDisplayName(const TCustomChartAxis* axis) const {
    if (!axis->Title()->Caption().empty())
        return axis->Title()->Caption();
    if (axis == DepthAxis())
        return "Depth Axis";
    if (axis == TopAxis())
        return "Top Axis";
    if (axis == BottomAxis())
        return "Bottom Axis";
    if (axis == RightAxis())
        return "Right Axis";
    return "Left Axis";
}

// The fixed order top, left, right, bottom indexes FSavedAxes and the limits passed to
// ZoomToValues.
std::array<TChartAxis*, 4> TCustomChart::StandardAxes() const {
    return {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()};
}

// Tests the series in reverse list order, so the one painted last, on top, wins. Then come axes,
// title, foot, the chart area (only with an active series), and the legend. A miss everywhere
// leaves the part as it was default-constructed.
TChartClickedPart TCustomChart::CalcClickedPart(int x, int y) {
    TChartClickedPart part;
    const std::vector<TChartSeries*>& list = SeriesList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TChartSeries* s = *it;
        if (!s->Active())
            continue;
        const int index = s->ValueIndexAt(x, y);
        if (index != -1) {
            part.Part = cpSeries;
            part.ASeries = s;
            part.PointIndex = index;
            return part;
        }
    }
    for (TCustomChartAxis* axis : Axes()) {
        if (IsAxisVisible(axis) && AxisVisible() && axis->ContainsPoint(x, y)) {
            part.Part = cpAxis;
            part.AAxis = axis;
            return part;
        }
    }
    const TPoint p(x, y);
    if (FTitle->Visible() && PtInRect(FTitle->TitleRect(), p)) {
        part.Part = cpTitle;
        return part;
    }
    if (FFoot->Visible() && PtInRect(FFoot->TitleRect(), p)) {
        part.Part = cpFoot;
        return part;
    }
    if (CountActiveSeries() > 0 && PtInRect(ChartRect(), p)) {
        part.Part = cpChartRect;
        return part;
    }
    if (FLegend->Visible()) {
        const int row = FLegend->Clicked(x, y);
        if (row != -1) {
            part.Part = cpLegend;
            part.PointIndex = row;
        }
    }
    return part;
}

// ---- Zoom and panning

void TCustomChart::SaveAxesState() {
    // Saves only once until ResetZoom clears the flag, so repeated zooms and pans still restore
    // the state from before the first one.
    if (!FAxesNotSaved)
        return;
    const auto axes = StandardAxes();
    for (size_t i = 0; i < axes.size(); ++i) {
        TChartAxis* a = axes[i];
        FSavedAxes[i] = {a->Automatic(), a->AutomaticMinimum(), a->AutomaticMaximum(), a->Minimum(),
                         a->Maximum()};
    }
    FAxesNotSaved = false;
}

// Restores the saved limits, in order, only for axes that were not automatic, then their automatic
// flags. It clears the saved flag before the base reset runs.
void TCustomChart::ResetZoom() {
    if (!FAxesNotSaved) {
        const auto axes = StandardAxes();
        for (size_t i = 0; i < axes.size(); ++i) {
            TChartAxis* a = axes[i];
            const TSavedAxis& s = FSavedAxes[i];
            if (!s.Automatic)
                a->SetMinMax(std::min(s.Minimum, s.Maximum), std::max(s.Minimum, s.Maximum));
            a->SetAutomatic(s.Automatic);
            a->SetAutomaticMinimum(s.AutomaticMinimum);
            a->SetAutomaticMaximum(s.AutomaticMaximum);
        }
        FAxesNotSaved = true;
    }
    TCustomAxisPanel::ResetZoom();
}

// The rectangle is normalised first. Vertical axes take the bottom pixel as their first limit
// because screen y grows downward.
void TCustomChart::ZoomToRect(const TRect& rect) {
    TZoomPanningRecord zoom;
    zoom.X0 = rect.Left;
    zoom.Y0 = rect.Top;
    zoom.X1 = rect.Right;
    zoom.Y1 = rect.Bottom;
    zoom.Normalise();
    std::vector<std::pair<double, double>> limits;
    for (TChartAxis* axis : StandardAxes()) {
        if (axis->Horizontal())
            limits.emplace_back(axis->PixelToValue(zoom.X0), axis->PixelToValue(zoom.X1));
        else
            limits.emplace_back(axis->PixelToValue(zoom.Y1), axis->PixelToValue(zoom.Y0));
    }
    ZoomToValues(limits);
}

// Each animation step moves every limit by 1/factor of the distance left. For example, with factor
// 3 a maximum going from 90 to 0 passes 60 and then 40. The final loop then sets the exact limits,
// so the animation never decides the result.
void TCustomChart::ZoomToValues(const std::vector<std::pair<double, double>>& limits) {
    SaveAxesState();
    const auto axes = StandardAxes();
    // The smaller limit becomes the minimum, both set in one step, so that an inverted
    // axis never stops half changed.
    auto apply = [](TChartAxis* axis, double a, double b) {
        axis->SetMinMax(std::min(a, b), std::max(a, b));
    };
    if (AnimatedZoom()) {
        const double factor = ChartMouseSettings().AnimatedZoomFactor;
        std::vector<std::pair<double, double>> current;
        for (TChartAxis* axis : axes)
            current.emplace_back(axis->MinimumValue(), axis->MaximumValue());
        for (int step = 1; step < AnimatedZoomSteps(); ++step) {
            for (size_t i = 0; i < axes.size() && i < limits.size(); ++i) {
                current[i].first += (limits[i].first - current[i].first) / factor;
                current[i].second += (limits[i].second - current[i].second) / factor;
                apply(axes[i], current[i].first, current[i].second);
            }
            Refresh();
        }
    }
    for (size_t i = 0; i < axes.size() && i < limits.size(); ++i)
        apply(axes[i], limits[i].first, limits[i].second);
    SetZoomed(true);
    if (OnZoom())
        OnZoom()(this);
}

// HandleMouseMove draws the frame at its old corners before moving them and drawing again, relying
// on a second draw at the same place removing the first.
void TCustomChart::DrawZoomRectangle() {
    Canvas3D()->AttachCanvas(Canvas());
    DrawZoomFrame();
}

// Stops panning at once. An active zoom frame is drawn once more to remove it, and the pen returns
// to copy mode for normal drawing.
void TCustomChart::CancelMouseDrag() {
    PanningRecord().Active = false;
    TZoomPanningRecord& zoom = ZoomRecord();
    if (!zoom.Active)
        return;
    zoom.Active = false;
    DrawZoomRectangle();
    Canvas3D()->Pen()->SetMode(pmCopy);
}

// Cancel-mode messages end any drag. Esc during a zoom is consumed here, and every other message
// goes on to the base class.
void TCustomChart::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        CancelMouseDrag();
        break;
    case WM_KEYDOWN:
        if (message.WParam == VK_ESCAPE && ZoomRecord().Active) {
            CancelMouseDrag();
            return;
        }
        break;
    default:
        break;
    }
    TCustomAxisPanel::HandleMessage(message);
}

bool TCustomChart::StartDrag(TMouseButton button, TShiftState shift, int x, int y) {
    const TChartMouseSettings& settings = ChartMouseSettings();
    // Each of Shift, Alt and Ctrl named in the required set must be held; extra keys do not block
    // the drag.
    auto hasShift = [&](const TShiftState& required) {
        for (TShiftStateMember m : {ssShift, ssAlt, ssCtrl})
            if (required.Contains(m) && !shift.Contains(m))
                return false;
        return true;
    };
    // Zoom is tried before panning, so when both use the same button and keys, zooming wins.
    if (AllowZoom() && button == settings.ZoomButton && hasShift(settings.ZoomShift)) {
        SetCursor(crDefault);
        // The keys go to the chart while it zooms, so that Esc reaches it.
        if (!Focused() && CanFocus())
            SetFocus();
        ZoomRecord().StartAt(x, y);
        DrawZoomRectangle();
        return true;
    }
    if (AllowPanning() != pmNone && button == settings.PanningButton &&
        hasShift(settings.PanningShift)) {
        SetCursor(crDefault);
        PanningRecord().StartAt(x, y);
        // The chart holds the mouse while it pans, whichever button pans, so that a menu or
        // a modal window that takes the mouse calls the panning off.
        SetMouseCapture(true);
        return true;
    }
    return false;
}

// Returns early while dragging, and consumes a click already flagged as handled. Axis, series and
// chart-area clicks may start a drag when no handler took them.
void TCustomChart::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomAxisPanel::HandleMouseDown(button, shift, x, y);
    if (ZoomRecord().Active || PanningRecord().Active)
        return;
    if (ClickHandled()) {
        SetClickHandled(false);
        return;
    }
    const TChartClickedPart part = CalcClickedPart(x, y);
    bool taken = false;
    switch (part.Part) {
    case cpLegend:
        if (FOnClickLegend) {
            SetClickHandled(true);
            FOnClickLegend(this, button, shift, x, y);
        }
        break;
    case cpAxis:
        if (FOnClickAxis) {
            SetClickHandled(true);
            FOnClickAxis(this, part.AAxis, button, shift, x, y);
        }
        if (!ClickHandled())
            taken = StartDrag(button, shift, x, y);
        break;
    case cpSeries: {
        // A series that handles the click itself counts as handled even without OnClickSeries.
        const bool dispatched = part.ASeries->DispatchClick(part.PointIndex, button, shift, x, y);
        if (dispatched)
            SetClickHandled(true);
        if (FOnClickSeries) {
            SetClickHandled(true);
            FOnClickSeries(this, part.ASeries, part.PointIndex, button, shift, x, y);
        }
        if (!ClickHandled())
            taken = StartDrag(button, shift, x, y);
        break;
    }
    case cpChartRect:
        if (FOnClickBackground) {
            SetClickHandled(true);
            FOnClickBackground(this, button, shift, x, y);
        }
        if (!ClickHandled())
            taken = StartDrag(button, shift, x, y);
        break;
    case cpTitle:
    case cpFoot:
    case cpNone:
        break;
    }
    // Clicks on a title, foot, nothing, or an unhandled legend reach OnClickBackground when no
    // drag started. The handled flag is then cleared for the next click.
    if (!ClickHandled() && !taken && FOnClickBackground)
        FOnClickBackground(this, button, shift, x, y);
    SetClickHandled(false);
}

// Skips depth axes and axes of the other orientation. d is the value change across the pixel move,
// so the range follows the mouse; OnAllowScroll may change the new limits or refuse them.
void TCustomChart::ScrollAxes(bool horizontal, int from, int to) {
    for (TCustomChartAxis* axis : Axes()) {
        if (axis->IsDepthAxis() || axis->Horizontal() != horizontal)
            continue;
        const double d = axis->PixelToValue(from) - axis->PixelToValue(to);
        double newMinimum = axis->MinimumValue() + d;
        double newMaximum = axis->MaximumValue() + d;
        bool allow = true;
        if (FOnAllowScroll)
            FOnAllowScroll(axis, newMinimum, newMaximum, allow);
        if (allow)
            axis->SetMinMax(std::min(newMinimum, newMaximum), std::max(newMinimum, newMaximum));
    }
}

void TCustomChart::HandleMouseMove(TShiftState shift, int x, int y) {
    TCustomAxisPanel::HandleMouseMove(shift, x, y);
    if (ComponentState().Contains(csDesigning))
        return;
    TZoomPanningRecord& zoom = ZoomRecord();
    TZoomPanningRecord& panning = PanningRecord();
    // While zooming, the frame is redrawn only when the corner actually moves.
    if (zoom.Active) {
        if (x != zoom.X1 || y != zoom.Y1) {
            DrawZoomRectangle();
            zoom.X1 = x;
            zoom.Y1 = y;
            DrawZoomRectangle();
        }
        return;
    }
    if (panning.Active) {
        // Leaving the chart area ends the pan instead of scrolling past it.
        if (!PtInRect(ChartRect(), TPoint(x, y))) {
            panning.Active = false;
            return;
        }
        if (x == panning.X0 && y == panning.Y0)
            return;
        SaveAxesState();
        const TPanningMode mode = AllowPanning();
        if ((mode == pmHorizontal || mode == pmBoth) && x != panning.X0)
            ScrollAxes(true, panning.X0, x);
        if ((mode == pmVertical || mode == pmBoth) && y != panning.Y0)
            ScrollAxes(false, panning.Y0, y);
        // Both corners reset to the mouse each time, so the next move scrolls only by its own
        // delta.
        panning.X0 = panning.X1 = x;
        panning.Y0 = panning.Y1 = y;
        if (OnScroll())
            OnScroll()(this);
        Invalidate();
        return;
    }
    // The cursor of the first active series under the mouse with a non-default cursor wins;
    // otherwise the original cursor returns.
    TCursor cursor = OriginalCursor();
    for (TChartSeries* s : SeriesList()) {
        if (s->Active() && s->Cursor() != crDefault && s->ValueIndexAt(x, y) != -1) {
            cursor = s->Cursor();
            break;
        }
    }
    // The move hooks run over a copy of the list, so a hook that adds or removes series does not
    // disturb the loop.
    SetCursor(cursor);
    for (TChartSeries* s : std::vector<TChartSeries*>(SeriesList()))
        s->MouseMoveHook(shift, x, y);
}

void TCustomChart::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomAxisPanel::HandleMouseUp(button, shift, x, y);
    // The up hooks run on a copy of the list, before the zoom is finished.
    for (TChartSeries* s : std::vector<TChartSeries*>(SeriesList()))
        s->MouseUpHook(button, shift, x, y);
    TZoomPanningRecord& zoom = ZoomRecord();
    if (zoom.Active && button == ChartMouseSettings().ZoomButton) {
        zoom.Active = false;
        DrawZoomRectangle();
        Canvas3D()->Pen()->SetMode(pmCopy);
        zoom.X1 = x;
        zoom.Y1 = y;
        // A zoom needs more than 16 pixels of drag in both directions. Down-right zooms in; any
        // other direction resets the zoom. For example, a drag from (100,100) to (50,40) resets.
        if (std::abs(zoom.X1 - zoom.X0) > 16 && std::abs(zoom.Y1 - zoom.Y0) > 16) {
            if (zoom.X0 < zoom.X1 && zoom.Y0 < zoom.Y1)
                ZoomToRect(TRect(zoom.X0, zoom.Y0, zoom.X1, zoom.Y1));
            else
                ResetZoom();
        }
        Invalidate();
    }
    // Capture taken by StartDrag for panning is released on the panning button, unless a zoom is
    // still active.
    if (button == ChartMouseSettings().PanningButton && !ZoomRecord().Active && MouseCapture())
        SetMouseCapture(false);
    PanningRecord().Active = false;
}

// ---------------------------------------------------------------------------
// Creating, cloning, retyping and replacing series

TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart, TClass seriesClass,
                              TClass functionClass) {
    // Without an owner the chart owns the series. A class that does not create a series raises
    // ChartException, and the new series gets a name unique within its owner.
    TComponent* actualOwner = owner ? owner : chart;
    auto* series = dynamic_cast<TChartSeries*>(seriesClass->Create(actualOwner));
    if (!series)
        throw ChartException(Format("Class %s is not a series", {seriesClass->Name()}));
    series->SetParentChart(chart);
    series->SetName(UniqueComponentName(actualOwner, "Series"));
    if (functionClass)
        CreateSeriesFunction(series, functionClass);
    return series;
}

// The function shares the series' owner, attaches to the series and gets a unique name; a class
// that is not a function raises.
TChartFunction* CreateSeriesFunction(TChartSeries* series, TClass functionClass) {
    TComponent* owner = series->Owner();
    auto* function = dynamic_cast<TChartFunction*>(functionClass->Create(owner));
    if (!function)
        throw ChartException(Format("Class %s is not a function", {functionClass->Name()}));
    function->AttachToSeries(series);
    function->SetName(UniqueComponentName(owner, "ChartFunction"));
    return function;
}

// Points are copied only when the copy has no data source of its own and AssignFrom did not
// already leave it with as many points as the original.
TChartSeries* CloneChartSeries(TChartSeries* series) {
    TChartFunction* function = series->FunctionType();
    TChartSeries* copy =
        CreateNewSeries(series->Owner(), series->ParentChart(), series->ClassType(),
                        function ? function->ClassType() : nullptr);
    copy->AssignFrom(series);
    if (!copy->DataSource() && copy->Count() != series->Count())
        copy->AddValuesFrom(series);
    return copy;
}

// Does nothing when the class already matches. Otherwise the caller's pointer is switched to the
// replacement, and ReplaceSeries deletes the old series.
void ChangeSeriesClass(TChartSeries*& series, TClass newClass) {
    if (series->ClassType() == newClass)
        return;
    TChartSeries* replacement =
        CreateNewSeries(series->Owner(), series->ParentChart(), newClass, nullptr);
    ReplaceSeries(series, replacement);
    series = replacement;
}

// Copies properties and event handlers, moves dependents, and takes over the old series' place in
// the chart's list. It then deletes the old series and nulls the caller's pointer.
void ReplaceSeries(TChartSeries*& oldSeries, TChartSeries*& newSeries) {
    newSeries->AssignFrom(oldSeries);
    newSeries->SetAfterDrawValues(oldSeries->AfterDrawValues());
    newSeries->SetBeforeDrawValues(oldSeries->BeforeDrawValues());
    newSeries->SetOnAfterAdd(oldSeries->OnAfterAdd());
    newSeries->SetOnBeforeAdd(oldSeries->OnBeforeAdd());
    newSeries->SetOnClearValues(oldSeries->OnClearValues());
    newSeries->SetOnClick(oldSeries->OnClick());
    newSeries->SetOnDblClick(oldSeries->OnDblClick());
    newSeries->SetOnGetMarkText(oldSeries->OnGetMarkText());
    // The series that took their points from the old one take them from the new one.
    for (TChartSeries* dependent : std::vector<TChartSeries*>(oldSeries->Dependents())) {
        // Dependents are walked over a copy, because removing a data source changes the old
        // series' dependents list.
        dependent->RemoveDataSource(oldSeries);
        dependent->AddDataSource(newSeries);
    }
    if (TCustomAxisPanel* chart = oldSeries->ParentChart()) {
        const auto& list = chart->SeriesList();
        const auto a = std::find(list.begin(), list.end(), oldSeries);
        const auto b = std::find(list.begin(), list.end(), newSeries);
        if (a != list.end() && b != list.end())
            chart->ExchangeSeriesAt(int(a - list.begin()), int(b - list.begin()));
    }
    // The name is taken over only after the old series is deleted, since it holds that name until
    // then.
    const std::string name = oldSeries->Name();
    delete oldSeries;
    oldSeries = nullptr;
    newSeries->SetName(name);
    // At design time a series without a data source is filled with sample values, and dependents
    // are told to refresh.
    if (!newSeries->DataSource() && newSeries->ComponentState().Contains(csDesigning))
        newSeries->FillSampleValues(newSeries->NumSampleValues());
    newSeries->NotifyDependents(TChartSeries::scRefresh);
}

namespace {
// Form resources and the chart stream name these classes.
const bool kChartClassesRegistered = [] {
    // Runs while the program is loading static data, so these classes can be found by name before
    // any form or chart stream is read.
    RegisterClasses({TChart::StaticClass(), TChartLegend::StaticClass(),
                     TChartGradient::StaticClass(), TChartWall::StaticClass(),
                     TChartTitle::StaticClass()});
    EnsureStandardSeriesTypes();
    return true;
}();
} // namespace
