/*
 * Implements a numeric spin edit and the two step controls it can host: a square graphic button
 * split along its diagonal, and a platform up-down wrapped so that it reports only a direction.
 * The edit keeps its number as text. Each step reads Value from the text, adds or subtracts the
 * increment, clamps it with CheckValue, formats it with FormatValue and writes it back. FChanging
 * keeps Change from notifying the owner while text is rewritten internally, and Step then
 * announces a real change once. FLastNumber remembers the last readable text so that leaving the
 * box can restore it. Float text comes from the shortest scientific form of the double, rounded
 * half-to-even first to 15 significant digits and then to the decimals shown.
 */
#include "persist/ExSpin.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Forms.h"
#include "framework/gui/WindowSystem.h"
#include "persist/ExConst.h"
#include "persist/GuiUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Enum descriptions that Publish uses to read and write these properties by their value names.
const TTypeInfo kValueTypeType = MakeEnumType("TValueType", {"vtInteger", "vtFloat"});
const TTypeInfo kButtonKindType = MakeEnumType("TSpinButtonKind", {"bkStandard", "bkDiagonal"});
const TTypeInfo kAlignmentType =
    MakeEnumType("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});

// The press in HandleMouseDown sets the first pause; every timer tick then sets the shorter pause.
constexpr unsigned kInitRepeatPause = 400; // ms before the first repeat
constexpr unsigned kRepeatPause = 100;     // ms between repeats

// Rounds a digit string (no sign, no point) to keep digits, halves to the even digit.
// Answers true when the rounding carried into a new leading digit.
bool RoundDigitsHalfEven(std::string& digits, int keep) {
    // Nothing lies beyond keep, so there is nothing to round.
    if (keep >= int(digits.size()))
        return false;
    // A negative keep means the first digit lies at least two places past the last kept position,
    // so the value is under a tenth of a unit and rounds to nothing.
    if (keep < 0) {
        digits.clear();
        return false;
    }
    const char next = digits[size_t(keep)];
    bool restNonZero = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
    // For an exact half, the kept digit's parity decides: "25" with keep 1 stays "2", while "35"
    // becomes "4"; with keep 0 the missing digit counts as even, so an exact half rounds down.
    bool up = next > '5' || (next == '5' && restNonZero);
    if (next == '5' && !restNonZero) {
        const int previous = keep > 0 ? digits[size_t(keep) - 1] - '0' : 0;
        up = previous % 2 == 1;
    }
    digits.resize(size_t(keep));
    if (!up)
        return false;
    // The carry ripples through trailing nines: "9996" with keep 3 becomes "000", then gains a
    // leading '1' to give "1000", and the caller moves the point one place right.
    int i = keep - 1;
    while (i >= 0 && digits[size_t(i)] == '9')
        digits[size_t(i--)] = '0';
    if (i >= 0) {
        ++digits[size_t(i)];
        return false;
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// Fixed-point text with 15 significant digits and `decimals` decimals, halves rounded to
// even on the decimal digits the number shows.
std::string FixedText(double value, int decimals) {
    // Non-finite values and values of 1e15 or more skip the digit handling, so the decimals
    // setting does not apply to them.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return FloatToStr(value);
    char buffer[64];
    // With no precision given, to_chars writes the shortest text that reads back as the same
    // double, for example 0.125 as "1.25e-01", which gives digits "125", exponent -1 and point 0.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    int point = exponent + 1; // digits before the decimal point
    // The first rounding drops binary noise: 0.1+0.2 prints as 3.0000000000000004e-01, and 15
    // digits leave "300000000000000". Trace: 2.675 with 2 decimals gives "2675" with point 1, keep
    // 3, next '5' with odd '7' before it, so "268", which reads "2.68".
    if (RoundDigitsHalfEven(digits, 15))
        ++point;
    if (RoundDigitsHalfEven(digits, point + decimals))
        ++point;
    // Positions before the first digit or past the last one read as '0', which pads small values
    // and trailing decimals.
    auto digitAt = [&](int i) {
        return i >= 0 && i < int(digits.size()) ? digits[size_t(i)] : '0';
    };
    std::string intPart;
    for (int i = 0; i < point; ++i)
        intPart += digitAt(i);
    if (intPart.empty())
        intPart = "0";
    std::string out;
    // The minus sign is written only when a non-zero digit survives, so -0.001 with 2 decimals
    // reads "0.00".
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos)
        out = "-";
    out += intPart;
    if (decimals > 0) {
        out += DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            out += digitAt(point + i);
    }
    return out;
}

} // namespace

// The system's vertical scroll bar width, capped at 15 pixels.
int DefaultSpinButtonWidth() {
    return std::min(GetSystemMetrics(SM_CXVSCROLL), 15);
}

// ===========================================================================
// TExSpinButton

TExSpinButton::TExSpinButton(TComponent* owner)
    : TGraphicControl(owner), FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()), FTopDownBitmap(std::make_unique<TBitmap>()),
      FBottomDownBitmap(std::make_unique<TBitmap>()), FNotDownBitmap(std::make_unique<TBitmap>()) {
    // Each glyph change marks the cached faces stale, so the next paint redraws them.
    RegisterExCursors();
    FControlStyle.Exclude(csDoubleClicks);
    LoadExBitmap(FUpGlyph.get(), kSpinUpGlyphResource);
    LoadExBitmap(FDownGlyph.get(), kSpinDownGlyphResource);
    FUpGlyph->SetOnChange(TNotifyEvent(this, &TExSpinButton::GlyphChanged));
    FDownGlyph->SetOnChange(TNotifyEvent(this, &TExSpinButton::GlyphChanged));
    SetBounds(0, 0, 20, 20);
}

TExSpinButton::~TExSpinButton() = default;

void TExSpinButton::Publish(TPublisher<TExSpinButton>& p) {
    p.Class("UpGlyph", TBitmap::StaticClass(), &TExSpinButton::UpGlyph, &TExSpinButton::SetUpGlyph);
    p.Class("DownGlyph", TBitmap::StaticClass(), &TExSpinButton::DownGlyph,
            &TExSpinButton::SetDownGlyph);
    p.Class("FocusControl", TWinControl::StaticClass(), &TExSpinButton::FocusControl,
            &TExSpinButton::SetFocusControl);
    p.Event("OnTopClick", &TExSpinButton::OnTopClick, &TExSpinButton::SetOnTopClick);
    p.Event("OnBottomClick", &TExSpinButton::OnBottomClick, &TExSpinButton::SetOnBottomClick);
}

// A null bitmap restores the built-in glyph resource instead of clearing the glyph.
void TExSpinButton::SetUpGlyph(const TBitmap* value) {
    if (value)
        FUpGlyph->AssignFrom(value);
    else
        LoadExBitmap(FUpGlyph.get(), kSpinUpGlyphResource);
    GlyphChanged(this);
}

void TExSpinButton::SetDownGlyph(const TBitmap* value) {
    if (value)
        FDownGlyph->AssignFrom(value);
    else
        LoadExBitmap(FDownGlyph.get(), kSpinDownGlyphResource);
    GlyphChanged(this);
}

void TExSpinButton::GlyphChanged(TObject*) {
    // FInvalidate makes PaintControl rebuild the cached faces even when the size is unchanged.
    FInvalidate = true;
    Invalidate();
}

void TExSpinButton::SetFocusControl(TWinControl* value) {
    if (value == FFocusControl)
        return;
    FFocusControl = value;
    // Registering for the free notification lets ComponentNotification clear the pointer when that
    // control goes away.
    if (value)
        value->FreeNotification(this);
}

void TExSpinButton::ComponentNotification(TComponent* component, TOperation operation) {
    TGraphicControl::ComponentNotification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

void TExSpinButton::SetDown(TSpinButtonState value) {
    if (value == FDown)
        return;
    FDown = value;
    Repaint();
}

// The dividing line is y = H - H*x/W. On a 20x20 button, (15,10) lies below the line at 5 and so
// is the bottom half, while (5,10) lies above the line at 15 and so is the top half. Clamping the
// width to 1 prevents division by zero.
TSpinButtonState TExSpinButton::HalfAt(int x, int y) const {
    // Below the diagonal from the lower-left to the upper-right corner: the bottom half.
    const double w = std::max(1, Width());
    return y > Height() - Height() * x / w ? sbBottomDown : sbTopDown;
}

bool TExSpinButton::LeftButtonHeld() const {
    // GetKeyState is negative while the key is held. FLeftDown, taken from the last mouse message,
    // covers the case while the mouse is captured.
    return GetKeyState(VK_LBUTTON) < 0 || (FLeftDown && MouseCapture());
}

void TExSpinButton::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // For these messages, wParam carries the button flags, so each one refreshes whether the
        // left button is down.
        FLeftDown = (message.WParam & MK_LBUTTON) != 0;
        break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        FLeftDown = false;
        break;
    case CM_ENABLEDCHANGED:
        FInvalidate = true;
        Invalidate();
        break;
    default:
        break;
    }
    TGraphicControl::HandleMessage(message);
}

void TExSpinButton::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
        !FFocusControl->Focused())
        FFocusControl->SetFocus();
    // Only a press on a button showing no half down makes a step. FLastDown is cleared here and
    // set below to the pressed half, which a drag may then show again.
    if (FDown == sbNotDown) {
        FLastDown = FDown;
        // A click handler may throw. The press is then undone and the exception passed on, so the
        // timer is never started for it.
        try {
            if (HalfAt(x, y) == sbBottomDown) {
                FDown = sbBottomDown;
                BottomClick();
            } else {
                FDown = sbTopDown;
                TopClick();
            }
        } catch (...) {
            // A refused step ends the press: no half stays down, and the next press steps.
            FDown = sbNotDown;
            FLastDown = sbNotDown;
            Invalidate();
            throw;
        }
        // If the handler already released the face because the button was no longer held, FDown is
        // back to sbNotDown and nothing is repainted. Otherwise, the pressed half is painted and
        // remembered for dragging.
        if (FLastDown != FDown) {
            FLastDown = FDown;
            Repaint();
        }
        // The timer is created on the first press and owned by the button, then reused for later
        // presses.
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->SetEnabled(false);
            FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TExSpinButton::TimerExpired));
        }
        FRepeatTimer->SetInterval(kInitRepeatPause);
        FRepeatTimer->SetEnabled(true);
    }
    // Dragging is tracked even when a half was already down, so moves and the release are still
    // followed.
    FDragging = true;
}

void TExSpinButton::HandleMouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseMove(shift, x, y);
    if (!FDragging)
        return;
    // Leaving the bounds or crossing into the other half shows the button up, and coming back to
    // the pressed half shows it down again. Meanwhile the timer skips its ticks, because FDown is
    // sbNotDown.
    TSpinButtonState state = sbNotDown;
    if (x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
        TSpinButtonState half = HalfAt(x, y);
        state = half == FLastDown ? half : sbNotDown;
    }
    SetDown(state);
}

void TExSpinButton::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::HandleMouseUp(button, shift, x, y);
    if (!FDragging)
        return;
    FDragging = false;
    // A release inside the button clears both states. The timer keeps running, but its ticks do
    // nothing until the next press.
    if (x >= 0 && x <= Width() && y >= 0 && y <= Height()) {
        FDown = sbNotDown;
        FLastDown = sbNotDown;
        Repaint();
    }
}

// With no handler, nothing happens and the half stays down until release. After the handler runs,
// the face is released if the left button was let go in the meantime.
void TExSpinButton::TopClick() {
    if (!FOnTopClick)
        return;
    FOnTopClick(this);
    if (!LeftButtonHeld())
        SetDown(sbNotDown);
}

void TExSpinButton::BottomClick() {
    if (!FOnBottomClick)
        return;
    FOnBottomClick(this);
    if (!LeftButtonHeld())
        SetDown(sbNotDown);
}

// The interval is shortened on every tick, so the pause before the first repeat applies only once
// per press. Ticks without a pressed half or mouse capture are ignored.
void TExSpinButton::TimerExpired(TObject*) {
    FRepeatTimer->SetInterval(kRepeatPause);
    if (FDown == sbNotDown || !MouseCapture())
        return;
    try {
        if (FDown == sbBottomDown)
            BottomClick();
        else
            TopClick();
    } catch (...) {
        // A throwing handler stops the repeats. The next press enables the timer again.
        FRepeatTimer->SetEnabled(false);
        throw;
    }
}

void TExSpinButton::PaintControl() {
    // Outside the designer, a disabled button drops any drag still in progress.
    if (!Enabled() && !ComponentState().Contains(csDesigning))
        FDragging = false;
    // The three faces are cached bitmaps, rebuilt only when the size changes or FInvalidate is
    // set, and the current state just picks one to blit.
    if (FNotDownBitmap->Width() != Width() || FNotDownBitmap->Height() != Height() || FInvalidate)
        DrawAllBitmaps();
    TBitmap* face = FDown == sbTopDown      ? FTopDownBitmap.get()
                    : FDown == sbBottomDown ? FBottomDownBitmap.get()
                                            : FNotDownBitmap.get();
    Canvas()->Draw(0, 0, face);
}

void TExSpinButton::DrawAllBitmaps() {
    DrawFace(FTopDownBitmap.get(), sbTopDown);
    DrawFace(FBottomDownBitmap.get(), sbBottomDown);
    DrawFace(FNotDownBitmap.get(), sbNotDown);
    FInvalidate = false;
}

namespace {

// Copies the glyph's pixels that are not its transparent colour (grey when disabled).
void DrawGlyph(TCanvas* canvas, TBitmap* glyph, int x, int y, bool enabled) {
    if (glyph->Empty())
        return;
    TCanvas* from = glyph->Canvas();
    const TColor transparent = ColorToRGB(glyph->TransparentColor());
    for (int gy = 0; gy < glyph->Height(); ++gy)
        for (int gx = 0; gx < glyph->Width(); ++gx) {
            TColor p = ColorToRGB(from->Pixels(gx, gy));
            if (p == transparent)
                continue;
            canvas->SetPixels(x + gx, y + gy, enabled ? p : clBtnShadow);
        }
}

// The first point is a MoveTo and each later one a LineTo, so the list must hold at least one
// point.
void Line(TCanvas* c, TColor color, std::initializer_list<TPoint> points) {
    c->Pen()->SetColor(color);
    auto it = points.begin();
    c->MoveTo(it->X, it->Y);
    for (++it; it != points.end(); ++it)
        c->LineTo(it->X, it->Y);
}

} // namespace

// Draws a face: the frame, the diagonal and the bevel lines for the given state, then the up glyph
// centred on the upper-left quarter and the down glyph on the lower-right quarter. On 20x20 with a
// 6x4 glyph, the up glyph goes at (3,4) and the down glyph at (11,12). A pressed top half shifts
// its glyph by one pixel.
void TExSpinButton::DrawFace(TBitmap* face, TSpinButtonState state) {
    const int w = Width(), h = Height();
    face->SetSize(std::max(w, 0), std::max(h, 0));
    // A non-positive size leaves an empty bitmap with nothing drawn.
    if (w <= 0 || h <= 0)
        return;
    TCanvas* c = face->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, w, h));
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(clWindowFrame);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, w, h);
    Line(c, clWindowFrame, {TPoint(-1, h), TPoint(w, -1)});
    const bool topDown = state == sbTopDown;
    const bool bottomDown = state == sbBottomDown;
    Line(c, topDown ? clBtnShadow : clBtnHighlight,
         {TPoint(1, h - 4), TPoint(1, 1), TPoint(w - 3, 1)});
    if (!topDown)
        Line(c, clBtnShadow, {TPoint(1, h - 3), TPoint(w - 2, 0)});
    Line(c, bottomDown ? clBtnHighlight : clBtnShadow,
         {TPoint(2, h - 2), TPoint(w - 2, h - 2), TPoint(w - 2, 1)});
    Line(c, bottomDown ? clBtnShadow : clBtnHighlight, {TPoint(2, h - 2), TPoint(w - 1, 1)});
    if (bottomDown)
        Line(c, clBtnShadow, {TPoint(3, h - 2), TPoint(w - 1, 2)});
    c->Brush()->SetStyle(bsSolid);
    const bool enabled = Enabled();
    int x = int(Round(w / 4.0 - FUpGlyph->Width() / 2.0)) + 1;
    int y = int(Round(h / 4.0 - FUpGlyph->Height() / 2.0)) + 1;
    if (topDown) {
        ++x;
        ++y;
    }
    DrawGlyph(c, FUpGlyph.get(), x, y, enabled);
    x = int(Round(3 * w / 4.0 - FDownGlyph->Width() / 2.0)) - 1;
    y = int(Round(3 * h / 4.0 - FDownGlyph->Height() / 2.0)) - 1;
    DrawGlyph(c, FDownGlyph.get(), x, y, enabled);
}

// ===========================================================================
// TExUpDown

TExUpDown::TExUpDown(TComponent* owner) : TCustomUpDown(owner) {
    // The range -1..1 around 0 lets each arrow click move the position off 0 in either direction.
    // HandleMessage turns that move into a direction and puts the position back at 0.
    SetOrientation(udVertical);
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
}

void TExUpDown::HandleMessage(TMessage& message) {
    if ((message.Msg == CN_VSCROLL || message.Msg == CN_HSCROLL) &&
        LOWORD(message.WParam) == SB_THUMBPOSITION) {
        // FChanging blocks nested handling while Click and the position reset run. TReset clears
        // it on every exit, including when an exception is thrown.
        if (FChanging)
            return;
        FChanging = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{FChanging};
        // The high word holds the new position as a signed 16-bit value, so -1 arrives as 0xFFFF.
        const int position = int16_t(HIWORD(message.WParam));
        if (position > 0)
            Click(btNext);
        else if (position < 0)
            Click(btPrev);
        // The position goes back to 0, ready for the next click. The message is not passed on to
        // the base class.
        Perform(UDM_SETPOS, 0, 0);
        return;
    }
    TCustomUpDown::HandleMessage(message);
}

void TExUpDown::HandleResize() {
    // Whatever width is requested, the up-down keeps the default spin width.
    if (Width() != DefaultSpinButtonWidth())
        SetWidth(DefaultSpinButtonWidth());
    TCustomUpDown::HandleResize();
}

// ===========================================================================
// TExSpinEdit

TExSpinEdit::TExSpinEdit(TComponent* owner) : TCustomEdit(owner) {
    // FLastNumber starts equal to the text, so leaving the box with unreadable text restores "0".
    FControlStyle.Exclude(csSetCaption);
    SetText("0");
    FLastNumber = "0";
    RecreateButton();
}

TExSpinEdit::~TExSpinEdit() {
    // With destruction flagged, RecreateButton does nothing. FChanging keeps text changes during
    // teardown from reaching the owner.
    Destroying();
    FChanging = true;
    delete FButton;
    FButton = nullptr;
    delete FBtnWindow;
    FBtnWindow = nullptr;
    delete FUpDown;
    FUpDown = nullptr;
}

void TExSpinEdit::Publish(TPublisher<TExSpinEdit>& p) {
    p.Enum("Alignment", &kAlignmentType, &TExSpinEdit::Alignment, &TExSpinEdit::SetAlignment)
        .Default(taLeftJustify);
    p.Bool("ArrowKeys", &TExSpinEdit::ArrowKeys, &TExSpinEdit::SetArrowKeys).Default(true);
    p.Enum("ButtonKind", &kButtonKindType, &TExSpinEdit::ButtonKind, &TExSpinEdit::SetButtonKind)
        .Default(bkDiagonal);
    p.Ordinal("Decimal", TypeInfoByte(), &TExSpinEdit::Decimal, &TExSpinEdit::SetDecimal)
        .Default(2);
    p.Bool("EditorEnabled", &TExSpinEdit::EditorEnabled, &TExSpinEdit::SetEditorEnabled)
        .Default(true);
    p.Float("Increment", &TExSpinEdit::Increment, &TExSpinEdit::SetIncrement, TypeInfoExtended())
        .Stored(std::function<bool(const TObject*)>([](const TObject* o) {
            return static_cast<const TExSpinEdit*>(o)->FIncrement != 1.0;
        }));
    p.Float("MaxValue", &TExSpinEdit::MaxValue, &TExSpinEdit::SetMaxValue, TypeInfoExtended())
        .Stored(std::function<bool(const TObject*)>(
            [](const TObject* o) { return static_cast<const TExSpinEdit*>(o)->FMaxValue != 0; }));
    p.Float("MinValue", &TExSpinEdit::MinValue, &TExSpinEdit::SetMinValue, TypeInfoExtended())
        .Stored(std::function<bool(const TObject*)>(
            [](const TObject* o) { return static_cast<const TExSpinEdit*>(o)->FMinValue != 0; }));
    p.Enum("ValueType", &kValueTypeType, &TExSpinEdit::ValueType, &TExSpinEdit::SetValueType)
        .Default(vtInteger);
    p.Float("Value", &TExSpinEdit::Value, &TExSpinEdit::SetValue, TypeInfoExtended())
        .Stored(std::function<bool(const TObject*)>(
            [](const TObject* o) { return static_cast<const TExSpinEdit*>(o)->Value() != 0; }));
    p.Event("OnTopClick", &TExSpinEdit::OnTopClick, &TExSpinEdit::SetOnTopClick);
    p.Event("OnBottomClick", &TExSpinEdit::OnBottomClick, &TExSpinEdit::SetOnBottomClick);
}

// ---- Value

namespace {

// Holds back the edit's change notification while the text is rewritten.
struct TQuiet {
    // The previous flag value is saved and restored rather than cleared, so a quiet write nested
    // inside Step leaves Step's own FChanging set.
    explicit TQuiet(bool& flag) : Flag(flag), Saved(flag) { Flag = true; }
    ~TQuiet() { Flag = Saved; }
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;
    bool& Flag;
    bool Saved;
};

bool FitsInt64(double value) {
    // 9.2e18 is just below 2^63, so Round on any value that passes fits in a 64-bit integer.
    return std::isfinite(value) && std::fabs(value) < 9.2e18;
}

} // namespace

double TExSpinEdit::CheckValue(double value) const {
    // Equal limits, such as both left at 0, mean there is no range and any value passes.
    if (FMaxValue == FMinValue)
        return value;
    if (value < FMinValue)
        return FMinValue;
    if (value > FMaxValue)
        return FMaxValue;
    return value;
}

bool TExSpinEdit::HasValue() const {
    double parsed;
    int64_t whole;
    // Float text is parsed as it is, while integer text is trimmed first, matching how Value reads
    // it.
    return FValueType == vtFloat ? TryStrToFloat(Text(), parsed)
                                 : TryStrToInt64(Trim(Text()), whole);
}

void TExSpinEdit::ShowValue(double value) {
    // Writes the value while holding back the owner's change notification. FLastNumber is still
    // updated.
    TQuiet quiet(FChanging);
    SetValue(value);
}

double TExSpinEdit::Value() const {
    const std::string text = Text();
    if (FValueType == vtFloat) {
        double v;
        // Float text that cannot be read gives the minimum value.
        return TryStrToFloat(text, v) ? v : FMinValue;
    }
    int64_t v;
    if (TryStrToInt64(Trim(text), v))
        return double(v);
    // A whole number too large for 64 bits is shown as a real (see FormatValue) and reads
    // back as such; any other text that is no integer ("2.7", "1e3") gives the minimum.
    double real;
    if (TryStrToFloat(Trim(text), real) && !FitsInt64(real))
        return real;
    // An integer fallback is the minimum rounded, or 0 when the minimum is beyond the 64-bit
    // range.
    return FitsInt64(FMinValue) ? double(Round(FMinValue)) : 0;
}

std::string TExSpinEdit::FormatValue(double value) const {
    if (FValueType == vtFloat)
        return FixedText(value, FDecimal);
    // A value no 64-bit integer holds (read from a file, say) is shown as it is, as text,
    // rather than failing the window that shows it.
    if (!FitsInt64(value))
        return FloatToStr(value);
    return IntToStr(Round(value));
}

void TExSpinEdit::SetValue(double value) {
    // The value is clamped and formatted before it is written. FLastNumber then holds exactly the
    // text shown.
    SetText(FormatValue(CheckValue(value)));
    FLastNumber = Text();
}

void TExSpinEdit::SetMaxValue(double value) {
    // New limits do not re-clamp the current text; that happens on the next step, SetValue or
    // exit.
    FMaxValue = value;
}

void TExSpinEdit::SetMinValue(double value) {
    FMinValue = value;
}

void TExSpinEdit::SetValueType(TValueType value) {
    if (value == FValueType)
        return;
    // The value is read under the old type and rewritten under the new one, so "2.50" becomes "3"
    // or "2" depending on Round.
    const double v = Value();
    FValueType = value;
    SetValue(v);
    if (value == vtInteger) {
        // Integer mode keeps a whole increment: 2.6 becomes 3, and anything that rounds to 0
        // becomes 1 so that steps still move.
        FIncrement = double(Round(FIncrement));
        if (FIncrement == 0)
            FIncrement = 1.0;
    }
}

void TExSpinEdit::SetDecimal(int value) {
    if (value == FDecimal)
        return;
    // The value is read with the old decimals before the text is rewritten with the new count.
    const double v = Value();
    FDecimal = value;
    SetValue(v);
}

// ---- Stepping

void TExSpinEdit::StepUp() {
    Step(FIncrement, FOnTopClick);
}

void TExSpinEdit::StepDown() {
    Step(-FIncrement, FOnBottomClick);
}

void TExSpinEdit::Step(double delta, const TNotifyEvent& event) {
    // A read-only box beeps and neither steps nor fires the click event.
    if (ReadOnly()) {
        Beep();
        return;
    }
    bool changed;
    {
        // The rewrite runs with FChanging set, so Change stays silent. TReset clears the flag even
        // if SetValue throws.
        FChanging = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{FChanging};
        const std::string old = Text();
        SetValue(Value() + delta);
        changed = !SameText(Text(), old);
    }
    // The owner hears about it once, and only if the text really changed. With Max 10 and
    // increment 5, a step from 9 writes "10" and announces it, but a step from 10 clamps back to
    // "10" and stays silent.
    if (changed) {
        SetModified(true);
        TCustomEdit::Change();
    }
    // The click event fires even when the value was held at a limit.
    if (event)
        event(this);
}

void TExSpinEdit::Change() {
    // Each readable text becomes the number HandleExit falls back to.
    if (HasValue())
        FLastNumber = Text();
    if (!FChanging)
        TCustomEdit::Change();
}

// ---- Keys

bool TExSpinEdit::AcceptsChar(char32_t key) const {
    // Signs, digits and control characters (such as Backspace, Enter and Escape) are accepted. The
    // sign may go anywhere; HandleExit deals with text that cannot be read.
    bool accepted = key == U'+' || key == U'-' || (key >= U'0' && key <= U'9') || key < 32;
    // Float mode also takes one decimal separator and one exponent letter, checked against the
    // current text.
    if (FValueType == vtFloat) {
        const std::string text = Text();
        if (key == char32_t(static_cast<unsigned char>(DecimalSeparator)) &&
            text.find(DecimalSeparator) == std::string::npos)
            accepted = true;
        if ((key == U'E' || key == U'e') && UpperCase(text).find('E') == std::string::npos)
            accepted = true;
    }
    // With the editor disabled, typing and Backspace are refused, while the other control
    // characters still pass.
    if (!FEditorEnabled && (key == VK_BACK || (key >= 32 && key <= 255)))
        accepted = false;
    return accepted;
}

void TExSpinEdit::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TCustomEdit::HandleKeyDown(key, shift);
    // Arrow keys step here only when there is no up-down. The key is then set to 0 so it goes no
    // further.
    if (FArrowKeys && !FUpDown && (key == VK_UP || key == VK_DOWN)) {
        if (key == VK_UP)
            StepUp();
        else
            StepDown();
        key = 0;
    }
}

void TExSpinEdit::HandleKeyPress(char32_t& key) {
    if (key != 0 && !AcceptsChar(key)) {
        key = 0;
        Beep();
        return;
    }
    TCustomEdit::HandleKeyPress(key);
    // Enter and Escape go on to the parent form as dialog keys. Enter is then consumed, while
    // Escape is passed on.
    if (key == U'\r' || key == 27) {
        if (TCustomForm* form = GetParentForm(this))
            form->Perform(CM_DIALOGKEY, WPARAM(key));
        if (key == U'\r')
            key = 0;
    }
}

void TExSpinEdit::HandleCut(TMessage& message) {
    // Cut and paste are dropped entirely when the editor is disabled or read-only.
    if (FEditorEnabled && !ReadOnly())
        TCustomEdit::HandleCut(message);
}

void TExSpinEdit::HandlePaste(TMessage& message) {
    if (FEditorEnabled && !ReadOnly())
        TCustomEdit::HandlePaste(message);
}

bool TExSpinEdit::AcceptsPaste(const std::string& pasted) const {
    // Only what could be typed into a number of some kind: a number in any notation goes
    // in and meets the owner's check, which names the allowed values; a letter or a space
    // is refused as its key is.
    return std::all_of(pasted.begin(), pasted.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' ||
               c == DecimalSeparator;
    });
}

bool TExSpinEdit::CanModify() const {
    // Read-only or not, a disabled editor cannot be modified.
    return TCustomEdit::CanModify() && FEditorEnabled;
}

// ---- Focus

void TExSpinEdit::HandleEnter() {
    // Selection on entry happens only when focus did not arrive through a left click, so a click
    // can still place the caret.
    if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0)
        SelectAll();
    TCustomEdit::HandleEnter();
}

void TExSpinEdit::HandleExit() {
    TCustomEdit::HandleExit();
    // Leaving puts an out-of-range number into range. An unreadable text was never
    // passed on as a number: the last number the box held comes back, unannounced, so
    // that nothing reaches the owner's model.
    if (!HasValue()) {
        TQuiet quiet(FChanging);
        SetText(FLastNumber);
        return;
    }
    const double v = Value();
    // Only an out-of-range number is rewritten, and through SetValue, so the owner is notified of
    // the clamped value.
    if (CheckValue(v) != v)
        SetValue(v);
}

// ---- Window and button

void TExSpinEdit::PrepareWindowParams(TCreateParams& params) {
    TCustomEdit::PrepareWindowParams(params);
    // Clipping the children keeps the edit's painting off the hosted button.
    params.Style |= WS_CLIPCHILDREN;
}

void TExSpinEdit::AfterWindowCreated() {
    TCustomEdit::AfterWindowCreated();
    // The edit rectangle and the buddy link both need a window handle, so they wait for window
    // creation.
    SetEditRect();
    UpdateUpDownBuddy();
}

void TExSpinEdit::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    case CM_FONTCHANGED:
        TCustomEdit::HandleMessage(message);
        HandleLayoutChange();
        return;
    case CM_ENABLEDCHANGED:
        TCustomEdit::HandleMessage(message);
        HandleEnabledChange();
        return;
    default:
        break;
    }
    TCustomEdit::HandleMessage(message);
}

int TExSpinEdit::MinHeight() const {
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(Font());
    // The minimum height is the font height of "0", plus four border widths, plus one pixel.
    return measure.Canvas()->TextHeight("0") + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
}

void TExSpinEdit::HandleResize() {
    TCustomEdit::HandleResize();
    // A box that is too short is raised to the minimum height, and layout is skipped at the short
    // height.
    if (Height() < MinHeight()) {
        SetHeight(MinHeight());
        return;
    }
    ResizeButton();
    SetEditRect();
}

void TExSpinEdit::HandleLayoutChange() {
    ResizeButton();
    SetEditRect();
}

void TExSpinEdit::HandleEnabledChange() {
    if (FUpDown) {
        FUpDown->SetEnabled(Enabled());
        if (Enabled())
            UpdateUpDownBuddy();
    } else if (FButton) {
        FButton->SetEnabled(Enabled());
    }
}

int TExSpinEdit::ButtonWidth() const {
    if (FUpDown)
        return FUpDown->Width();
    if (FButton)
        return FButton->Width();
    return DefaultSpinButtonWidth();
}

void TExSpinEdit::SetEditRect() {
    // The text stays clear of the button. The edit's client area includes its 2-pixel
    // frame, so the rectangle is moved by the frame.
    const int f = BorderStyle() == bsSingle ? 2 : 0;
    const int clientWidth = Width() - 2 * f;
    const int clientHeight = Height() - 2 * f;
    TCustomEdit::SetEditRect(
        TRect(f, f, f + clientWidth - ButtonWidth() - 2, f + clientHeight + 1));
}

void TExSpinEdit::RecreateButton() {
    if (IsDestroying())
        return;
    delete FButton;
    FButton = nullptr;
    delete FBtnWindow;
    FBtnWindow = nullptr;
    delete FUpDown;
    FUpDown = nullptr;
    // TExSpinButton is a graphic control, so the diagonal kind parents it to a window with no tab
    // stop that sits over the edit.
    if (ActiveButtonKind() == bkStandard) {
        FUpDown = new TExUpDown(this);
        FUpDown->SetVisible(true);
        FUpDown->SetBounds(0, 0, DefaultSpinButtonWidth(), Height());
        FUpDown->SetParent(this);
        FUpDown->SetOnClick(TUDClickEvent(this, &TExSpinEdit::UpDownClick));
    } else {
        FBtnWindow = new TWinControl(this);
        FBtnWindow->SetVisible(true);
        FBtnWindow->SetTabStop(false);
        FBtnWindow->SetBounds(0, 0, Height(), Height());
        FBtnWindow->SetParent(this);
        FButton = new TExSpinButton(this);
        FButton->SetFocusControl(this);
        // The button is owned by the edit, so these lambdas that capture this do not outlive it.
        FButton->SetOnTopClick(TNotifyEvent([this](TObject*) { StepUp(); }));
        FButton->SetOnBottomClick(TNotifyEvent([this](TObject*) { StepDown(); }));
        FButton->SetParent(FBtnWindow);
    }
    ResizeButton();
}

void TExSpinEdit::ResizeButton() {
    if (FUpDown) {
        const int w = DefaultSpinButtonWidth();
        // The up-down sits flush right at full height.
        FUpDown->SetBounds(Width() - w, 0, w, Height());
    } else if (FBtnWindow) {
        // The platform's square sits inside the edit's 3-D frame: (Width - Height - 1,
        // -1) with side Height - 3 in client coordinates, that is 2 pixels further right
        // and down in ours.
        int x, y, side;
        if (BorderStyle() == bsSingle) {
            x = Width() - Height() + 1;
            y = 1;
            side = Height() - 3;
        } else {
            x = Width() - Height();
            y = 0;
            side = Height();
        }
        // Tiny heights would give a negative side, which is clamped to an empty button.
        side = std::max(side, 0);
        FBtnWindow->SetBounds(x, y, side, side);
        if (FButton)
            FButton->SetBounds(0, 0, side, side);
    }
}

void TExSpinEdit::UpdateUpDownBuddy() {
    if (FUpDown && HandleAllocated())
        FUpDown->Perform(UDM_SETBUDDY, FArrowKeys ? WPARAM(Handle()) : 0, 0);
}

void TExSpinEdit::UpDownClick(TObject*, TUDBtnType button) {
    // The click moves focus to the edit when it can take it, before stepping.
    if (TabStop() && CanFocus())
        SetFocus();
    if (button == btNext)
        StepUp();
    else
        StepDown();
}

void TExSpinEdit::SetButtonKind(TSpinButtonKind value) {
    if (value == FButtonKind)
        return;
    const TSpinButtonKind old = ActiveButtonKind();
    FButtonKind = value;
    // The buttons are rebuilt only when the kind actually in effect changes, not just the stored
    // property.
    if (ActiveButtonKind() != old) {
        RecreateButton();
        ResizeButton();
        SetEditRect();
    }
}

void TExSpinEdit::SetArrowKeys(bool value) {
    // The new setting refreshes the up-down's buddy link and the button layout.
    FArrowKeys = value;
    UpdateUpDownBuddy();
    ResizeButton();
}
