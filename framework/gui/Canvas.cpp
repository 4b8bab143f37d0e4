/*
 * Implements a GDI-style drawing canvas on a Qt paint device or an outside QPainter, covering
 * pens, brushes and a font, background and text colours, a clip region, mapping modes with window
 * and viewport origins and extents, a save/restore stack, and the drawing primitives. Public
 * operations bracket their work with Changing and Changed, bring the font or brush state up to
 * date through Handle, RequireFont or RequireBrush, then call a Do* primitive. Each primitive maps
 * logical points to device pixels with LPtoDP and paints through TCanvasPaint::Render. Render sets
 * up the painter's clip and background and applies the pen's mix mode, either as a Qt composition
 * mode or, on an image device, pixel by pixel. Thin solid lines in copy mode may skip the painter
 * and be written straight into the image.
 */
#include "framework/gui/Canvas.h"

#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

// QRect stores a width and height and has an inclusive right(). A TRect with Left 2, Top 3, width
// 8 and height 5 becomes QRect(2,3,8,5), whose right() is 9.
QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Swaps corners so that Left <= Right and Top <= Bottom. LPtoDP returns a reversed rectangle under
// a negative scale, so (10,0,2,5) comes back as (2,0,10,5).
TRect Normalized(const TRect& r) {
    return TRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom));
}

// Turns a colour, after ColorToRGB resolves it, into 0xRRGGBB, the layout of a QRgb without its
// alpha byte. Red 0x12, green 0x34 and blue 0x56 give 0x123456.
uint32_t Rgb24(TColor c) {
    TColor v = ColorToRGB(c);
    // TColor holds red in the low byte; pixels hold blue there.
    return uint32_t(GetRValue(v) << 16 | GetGValue(v) << 8 | GetBValue(v));
}

// Inverse of Rgb24: red comes from bits 16..23 and blue from the low byte, so 0x123456 gives
// RGB(0x12,0x34,0x56). Bits above 23, such as a pixel's alpha, are dropped by the masks.
TColor FromRgb24(uint32_t v) {
    return RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// The result of a binary pen mode on pen colour p and destination d (24-bit values).
uint32_t ApplyPenMode(TPenMode mode, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (mode) {
    case pmBlack:
        r = 0;
        break;
    case pmWhite:
        r = 0xFFFFFF;
        break;
    case pmNop:
        r = d;
        break;
    case pmNot:
        r = ~d;
        break;
    case pmCopy:
        r = p;
        break;
    case pmNotCopy:
        r = ~p;
        break;
    case pmMergePenNot:
        r = p | ~d;
        break;
    case pmMaskPenNot:
        r = p & ~d;
        break;
    case pmMergeNotPen:
        r = ~p | d;
        break;
    case pmMaskNotPen:
        r = ~p & d;
        break;
    case pmMerge:
        r = p | d;
        break;
    case pmNotMerge:
        r = ~(p | d);
        break;
    case pmMask:
        r = p & d;
        break;
    case pmNotMask:
        r = ~(p & d);
        break;
    case pmXor:
        r = p ^ d;
        break;
    case pmNotXor:
        r = ~(p ^ d);
        break;
    // Any other mode behaves as pmCopy.
    default:
        r = p;
    }
    // The complements above also set the top byte, so the result is cut back to 24 bits. pmNot on
    // 0x00FF00 gives ~d = 0xFFFF00FF, returned as 0xFF00FF.
    return r & 0xFFFFFF;
}

// A ternary raster operation: bit i of the operation code (bits 16..23 of rop) gives the
// result for pattern, source and destination bits (i = 4P + 2S + D).
uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
    // SRCCOPY's code 0xCC sets bits 2, 3, 6 and 7, whose indices all have S = 1, so their minterms
    // together give exactly s. Code 0 gives black, and 0xFF gives 0xFFFFFF after the mask.
    uint32_t code = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        // Each set bit adds the minterm for its combination, for example bit 6 (P 1, S 1, D 0)
        // adds p & s & ~d. The work is done on all 24 bits at once, so each colour channel is
        // combined bit by bit.
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// The pen colour is the source. Only the painter path of Render uses this: it skips the call for
// pmCopy and returns before drawing for pmNop, and any unlisted mode draws normally with
// SourceOver.
QPainter::CompositionMode CompositionFor(TPenMode mode) {
    switch (mode) {
    case pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case pmWhite:
        return QPainter::RasterOp_SetDestination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Counter-clockwise angle in degrees of the point on the ellipse that the ray from the
// centre towards p meets, measured in the ellipse's own parameter.
double EllipseAngle(const QRectF& box, const TPoint& p) {
    // y is negated because device y grows downward while the angle runs counter-clockwise, as Qt's
    // arc angles do. Dividing by the radii gives the ellipse parameter rather than the geometric
    // direction. For a QRectF at (0,0) sized 100 by 50 and p = (100,0), atan2(1,1) gives 45.
    double cx = box.center().x(), cy = box.center().y();
    // Radii of at least 0.5 keep a one-pixel or empty box from dividing by zero.
    double rx = std::max(box.width() / 2, 0.5), ry = std::max(box.height() / 2, 0.5);
    double a = std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx) * 180 / std::numbers::pi;
    // atan2 gives -180..180; adding 360 to negative values moves the result into 0..360.
    return a < 0 ? a + 360 : a;
}

// The pixels of a one-pixel line from a up to, not including, b.
std::vector<QPoint> LinePixels(const TPoint& a, const TPoint& b) {
    // Uses Bresenham's method with one error term for every octant: dx is kept positive and dy
    // negative, and 2*err decides whether x, y or both step. From (0,0) to (3,1), err starts at 2
    // and yields (0,0), (1,0), (2,1), leaving out (3,1). Equal ends give an empty list.
    std::vector<QPoint> pts;
    int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy, x = a.X, y = a.Y;
    while (x != b.X || y != b.Y) {
        pts.emplace_back(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return pts;
}

// On and off runs of the styled one-pixel pens; empty for solid.
std::vector<int> DashPattern(const TPen& pen) {
    // Lengths alternate on, off, on, off in pixels, and DoLine cycles through them along each
    // line. The alternate cosmetic pen takes precedence over any style. The lengths are the same
    // as the dash patterns MakePen gives Qt for thin pens.
    if (pen.CosmeticAlternate())
        return {1, 1};
    switch (pen.Style()) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// The rows of an ellipse filling the box's pixels Left..Right-1, Top..Bottom-1: for each
// row from Top, the first and last pixel.
std::vector<std::pair<int, int>> EllipseSpans(const TRect& box) {
    // With box (0,0,5,3), cx is 2, cy 1, a 2 and b 1, and the rows are (2,2), (0,4), (2,2). The
    // ±0.5 rounding keeps only pixel centres within the half-width. A box one row high (b 0) gets
    // the full half-width a.
    std::vector<std::pair<int, int>> spans;
    int w = box.Width(), h = box.Height();
    double cx = box.Left + (w - 1) / 2.0, cy = box.Top + (h - 1) / 2.0;
    double a = (w - 1) / 2.0, b = (h - 1) / 2.0;
    for (int y = box.Top; y < box.Bottom; ++y) {
        double hw = a;
        if (b > 0) {
            double t = (y - cy) / b;
            hw = a * std::sqrt(std::max(0.0, 1 - t * t));
        }
        // When hw is 0 and cx falls between pixels, for example cx 2.5, floor gives 3 and ceil
        // gives 2. The swap below turns that into the two-pixel row (2,3).
        int left = int(std::floor(cx - hw + 0.5)), right = int(std::ceil(cx + hw - 0.5));
        if (left > right)
            std::swap(left, right);
        spans.emplace_back(left, right);
    }
    return spans;
}

} // namespace

// Helper with access to the canvas' painter set-up.
class TCanvasPaint {
public:
    // Draws through fn with the canvas' clip, background and the given mix mode. bounds
    // is the device area fn may touch (used when the mode has to be applied pixel by
    // pixel on an image).
    static void Render(TCanvas& c, const QRect& bounds, TPenMode mode,
                       const std::function<void(QPainter&)>& fn);
    static void Prepare(TCanvas& c, QPainter& p);
    static QPen MakePen(const TCanvas& c, bool* visible);
    static QBrush MakeBrush(const TCanvas& c);
    static QPainter* ActivePainter(TCanvas& c);
    // The image a solid one-pixel pen in copy mode may set its pixels in directly
    // (nullptr when the line has to go through the painter).
    static QImage* DirectLineImage(TCanvas& c);
    // True when the canvas draws on paper (a printer or its PDF file), where lines are kept
    // as strokes rather than pixels.
    static bool OnPaper(TCanvas& c);
};

namespace {

// Sets the pixels of one-pixel solid lines straight into an image, inside the canvas'
// clip. Lines leave out their last pixel, as every one-pixel line does.
// A clip region's rectangles by row, so that a pixel is tested against the few spans of
// its own row (a 3-D chart's clip is a polygon of hundreds of rows). The rows of the last
// region lines were drawn through are kept: the lines of a series share one clip.
struct TClipRows {
    // The region the rows were built from; Of compares it with the requested clip to decide
    // whether the cache can be reused.
    QRegion Region;
    int Top = 0;
    std::vector<uint32_t> RowStart; // per row, from Top, into Spans; one more at the end
    // Inclusive left and right columns of each clip rectangle that crosses a row, grouped by row
    // in the order RowStart gives.
    std::vector<std::pair<int, int>> Spans;

    // Rows above the box, rows below it and the extra end entry of RowStart all fail the size
    // test. Within a row, x is tested against that row's spans with inclusive ends. With spans
    // (0,9) and (20,29), x 15 is outside and x 20 inside.
    bool Inside(int x, int y) const {
        const int row = y - Top;
        if (row < 0 || row + 1 >= int(RowStart.size()))
            return false;
        for (uint32_t k = RowStart[size_t(row)]; k < RowStart[size_t(row) + 1]; ++k)
            if (x >= Spans[k].first && x <= Spans[k].second)
                return true;
        return false;
    }

    // Rebuilds with a counting sort by row: it counts the spans per row, turns the counts into
    // prefix sums in RowStart, then places each rectangle's spans through a running index.
    // Rectangles (0,0)-(9,1) and (0,2)-(4,2) give counts {1,1,1} and RowStart {0,1,2,3}.
    static const TClipRows& Of(const QRegion& clip) {
        // The cache is thread-local and shared by every caller on the thread. A returned reference
        // describes the last region built, so a later call with another region changes what it
        // sees.
        static thread_local TClipRows cache;
        static thread_local bool built = false;
        if (built && cache.Region == clip)
            return cache;
        built = true;
        cache.Region = clip;
        const QRect bounds = clip.boundingRect();
        cache.Top = bounds.top();
        // An empty region gives zero rows and RowStart {0}, so Inside rejects every point.
        const size_t rows = size_t(std::max(0, bounds.height()));
        std::vector<uint32_t> counts(rows + 1, 0);
        for (const QRect& r : clip)
            for (int y = r.top(); y <= r.bottom(); ++y)
                ++counts[size_t(y - cache.Top)];
        cache.RowStart.assign(rows + 1, 0);
        for (size_t row = 0; row < rows; ++row)
            cache.RowStart[row + 1] = cache.RowStart[row] + counts[row];
        cache.Spans.assign(cache.RowStart[rows], {});
        // next holds each row's next free slot, starting at the row's first entry and advancing as
        // spans are written.
        std::vector<uint32_t> next(cache.RowStart.begin(), cache.RowStart.end() - 1);
        for (const QRect& r : clip)
            for (int y = r.top(); y <= r.bottom(); ++y)
                cache.Spans[next[size_t(y - cache.Top)]++] = {r.left(), r.right()};
        return cache;
    }
};

// Plots Bresenham pixels directly into an image. The constructor works out the clip box, a per-row
// clip lookup and an opaque ARGB colour once; each pixel is then stored straight into the scanline
// for 32-bit formats, or through setPixelColor for other formats. It holds references to the image
// and the canvas, and FRows points into TClipRows' thread-local cache, so a writer is used only
// while those stay unchanged.
class TDirectLineWriter {
public:
    // FBox starts as the image rectangle and is narrowed to the clip's bounding box when there is
    // a clip. A one-rectangle clip is fully described by that box, so the row lookup is built only
    // when the clip has more rectangles.
    TDirectLineWriter(QImage& image, const TCanvas& canvas, bool hasClip, const QRegion& clip,
                      TColor color)
        : FImage(image), FCanvas(canvas) {
        FBox = image.rect();
        if (hasClip) {
            FBox &= clip.boundingRect();
            if (clip.rectCount() > 1)
                FRows = &TClipRows::Of(clip);
        }
        const uint32_t rgb = Rgb24(color);
        // Rgb24 already puts red in bits 16..23 as a QRgb needs. Alpha 0xFF keeps the value opaque
        // and valid in the premultiplied format, so red 0x12, green 0x34 and blue 0x56 are stored
        // as 0xFF123456.
        FArgb = 0xFF000000u | rgb;
        FColor = QColor::fromRgb(FArgb);
        const QImage::Format format = image.format();
        F32Bit = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                 format == QImage::Format_ARGB32_Premultiplied;
        if (F32Bit) {
            FBits = image.bits();
            FStride = image.bytesPerLine();
        }
    }

    // A line between two logical points.
    void Line(const TPoint& from, const TPoint& to) {
        // Both ends are mapped to device pixels first, so the pixel walk and the clipping happen
        // in device space.
        DeviceLine(FCanvas.LPtoDP(from), FCanvas.LPtoDP(to));
    }

    void DeviceLine(const TPoint& a, const TPoint& b) {
        // A zero-length line sets no pixel, as LinePixels returns nothing for it.
        if (a == b || FBox.isEmpty())
            return;
        // Nothing of a line outside the clip box is drawn.
        if (std::max(a.X, b.X) < FBox.left() || std::min(a.X, b.X) > FBox.right() ||
            std::max(a.Y, b.Y) < FBox.top() || std::min(a.Y, b.Y) > FBox.bottom())
            return;
        // The same walk as LinePixels, done here so that each pixel is plotted as soon as it is
        // found instead of being collected. A line that only partly crosses the box is walked in
        // full, and Plot drops the pixels outside.
        const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
        const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
        int err = dx + dy, x = a.X, y = a.Y;
        while (x != b.X || y != b.Y) {
            Plot(x, y);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

private:
    void Plot(int x, int y) {
        // FBox uses QRect's inclusive right() and bottom(). This cheap test keeps writes inside
        // the image and rejects most clipped pixels before the per-row lookup.
        if (x < FBox.left() || x > FBox.right() || y < FBox.top() || y > FBox.bottom())
            return;
        if (FRows && !FRows->Inside(x, y))
            return;
        // Row y begins at y times bytesPerLine, which allows for padding at the end of each
        // scanline; x then indexes 32-bit pixels.
        if (F32Bit)
            reinterpret_cast<uint32_t*>(FBits + qsizetype(y) * FStride)[x] = FArgb;
        else
            FImage.setPixelColor(x, y, FColor);
    }

    QImage& FImage;
    const TCanvas& FCanvas;
    QRect FBox;
    // Null without a clip or with a one-rectangle clip, where FBox alone decides.
    const TClipRows* FRows = nullptr;
    uint32_t FArgb = 0;
    QColor FColor;
    bool F32Bit = false;
    // Set only for 32-bit formats. DirectLineImage hands over only images whose pixel data is
    // already detached.
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
};

} // namespace

QImage* TCanvasPaint::DirectLineImage(TCanvas& c) {
    const TPen& pen = *c.FPen;
    if (pen.Style() != psSolid || pen.CosmeticAlternate() || pen.Mode() != pmCopy)
        return nullptr;
    if (std::lround(pen.Width() * std::fabs(c.ScaleX())) > 1)
        return nullptr;
    // A painter from outside may carry its own transformation and clip.
    if (c.FExternalPainter)
        return nullptr;
    QImage* image = c.DeviceImage();
    // Writing into shared pixel data would detach it from the painter's.
    if (!image || image->isNull() || !image->isDetached())
        return nullptr;
    // Direct writes happen only on a device that ActivePainter can begin on.
    if (!TCanvasPaint::ActivePainter(c))
        return nullptr;
    return image;
}

// Looks at the outside painter's device when one is attached and at the canvas' own device
// otherwise; a null device does not count as paper.
bool TCanvasPaint::OnPaper(TCanvas& c) {
    const QPaintDevice* device = c.FExternalPainter ? c.FExternalPainter->device() : c.FDevice;
    return device && device->devType() == QInternal::Printer;
}

// An attached outside painter is returned as it is. Otherwise the canvas' own painter is begun on
// FDevice on first use and stays active until ReleasePainter, SetDevice or AttachPainter. Null
// means no device or a failed begin, and callers then draw nothing.
QPainter* TCanvasPaint::ActivePainter(TCanvas& c) {
    if (c.FExternalPainter)
        return c.FExternalPainter;
    if (!c.BeginPainter())
        return nullptr;
    return c.FPainter.get();
}

// Render calls this between save and restore, so these hints and the clip and background settings
// do not carry over to later drawing through the same painter.
void TCanvasPaint::Prepare(TCanvas& c, QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // Lines and shapes stay crisp pixels; text is smoothed (see TFont::ToQFont).
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // When the painter already clips, for example an outside painter with its own clip, the canvas
    // clip is intersected with it rather than replacing it. The region is in device coordinates.
    if (c.FHasClip)
        p.setClipRegion(c.FClip.ToQRegion(), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    // Qt uses the background colour and mode for the gaps of dashed pens, for hatch brushes and
    // behind text.
    p.setBackground(QBrush(ColorToQColor(c.FBkColor)));
    p.setBackgroundMode(c.FBkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
}

// Copy mode, or a device whose pixels cannot be read (widget, pixmap or printer), draws through
// the painter, with Qt's raster-op composition standing in for any other mode. On an image, other
// modes are applied here pixel by pixel.
void TCanvasPaint::Render(TCanvas& c, const QRect& bounds, TPenMode mode,
                          const std::function<void(QPainter&)>& fn) {
    // pmNop leaves the destination unchanged, so nothing is drawn.
    if (mode == pmNop)
        return;
    QPainter* p = ActivePainter(c);
    if (!p)
        return;
    QImage* image = c.DeviceImage();
    if (mode == pmCopy || !image) {
        p->save();
        Prepare(c, *p);
        if (mode != pmCopy)
            p->setCompositionMode(CompositionFor(mode));
        fn(*p);
        p->restore();
        return;
    }
    // The mode is applied pixel by pixel: fn paints a coverage image, whose painted
    // pixels are combined with the image's.
    QRect area = bounds.adjusted(-2, -2, 2, 2) & image->rect();
    if (c.FHasClip)
        area &= c.FClip.ToQRegion().boundingRect();
    if (area.isEmpty())
        return;
    // fn paints in device coordinates onto a transparent image, shifted by the area's top-left.
    // The translation is set before Prepare, so the clip region lands at the same offset.
    QImage cover(area.size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(0);
    {
        QPainter mp(&cover);
        mp.translate(-area.topLeft());
        Prepare(c, mp);
        fn(mp);
    }
    QImage result(area.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(0);
    const QImage& dest = *image;
    // Each painted pixel's colour is combined, as the pen colour, with the device's pixel.
    // Unpainted pixels stay fully transparent, so drawing the result with SourceOver leaves them
    // as they were. pmXor with pen 0xFFFFFF over 0x102030 gives 0xEFDFCF.
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* cov = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            if (qAlpha(cov[x]) == 0)
                continue;
            // pixel() returns a QRgb whatever the image format, so the mask leaves 0xRRGGBB.
            uint32_t d = dest.pixel(area.x() + x, area.y() + y) & 0xFFFFFF;
            out[x] = 0xFF000000u | ApplyPenMode(mode, cov[x] & 0xFFFFFF, d);
        }
    }
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(area.topLeft(), result);
    p->restore();
}

QPen TCanvasPaint::MakePen(const TCanvas& c, bool* visible) {
    const TPen& pen = *c.FPen;
    *visible = pen.Style() != psClear;
    if (!*visible)
        return QPen(Qt::NoPen);
    int width = std::max(1, int(std::lround(pen.Width() * std::fabs(c.ScaleX()))));
    QPen qp(ColorToQColor(pen.Color()));
    qp.setWidth(width);
    // Thin pens get the dash lengths of DashPattern. Wide pens ignore the style and draw solid,
    // and so does psInsideFrame at any width.
    if (width <= 1) {
        // One-pixel lines leave out their last pixel.
        qp.setCapStyle(Qt::FlatCap);
        qp.setJoinStyle(Qt::MiterJoin);
        if (pen.CosmeticAlternate()) {
            qp.setDashPattern({1, 1});
        } else {
            switch (pen.Style()) {
            case psDash:
                qp.setDashPattern({18, 6});
                break;
            case psDot:
                qp.setDashPattern({3, 3});
                break;
            case psDashDot:
                qp.setDashPattern({9, 6, 3, 6});
                break;
            case psDashDotDot:
                qp.setDashPattern({9, 3, 3, 3, 3, 3});
                break;
            default:
                break;
            }
        }
    } else {
        // Wide pens draw solid with round ends and joins.
        qp.setCapStyle(Qt::RoundCap);
        qp.setJoinStyle(Qt::RoundJoin);
    }
    return qp;
}

// A non-empty pattern bitmap takes precedence over style and colour. In a monochrome bitmap, white
// pixels take the background colour and all others the text colour, as in DoStretchImage's
// monochrome blits. Hatch styles draw their lines in the brush colour, and what shows between them
// follows Prepare's background settings.
QBrush TCanvasPaint::MakeBrush(const TCanvas& c) {
    const TBrush& brush = *c.FBrush;
    if (TBitmap* bmp = brush.Bitmap(); bmp && !bmp->Empty()) {
        QImage pattern = bmp->ToImage();
        if (bmp->Monochrome()) {
            QRgb fore = 0xFF000000u | Rgb24(c.FTextColor), back = 0xFF000000u | Rgb24(c.FBkColor);
            for (int y = 0; y < pattern.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(pattern.scanLine(y));
                for (int x = 0; x < pattern.width(); ++x)
                    row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? back : fore;
            }
        }
        return QBrush(pattern);
    }
    QColor color = ColorToQColor(brush.Color());
    switch (brush.Style()) {
    case bsSolid:
        return QBrush(color);
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(color, Qt::HorPattern);
    case bsVertical:
        return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case bsCross:
        return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(color, Qt::DiagCrossPattern);
    }
    // A style not listed falls back to a solid brush.
    return QBrush(color);
}

// ---------------------------------------------------------------------------

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>()) {
    // One handler serves all three tools, and ToolChanged tells them apart by sender. A font or
    // brush change marks its cached state stale, so the next Handle or Require call applies it
    // again.
    auto handler = [this](TObject* sender) { ToolChanged(sender); };
    FPen->SetOnChange(handler);
    FBrush->SetOnChange(handler);
    FFont->SetOnChange(handler);
}

// The device is only stored; the painter begins on the first drawing.
TCanvas::TCanvas(QPaintDevice* device) : TCanvas() {
    FDevice = device;
}

// Ends only the canvas' own painter; an attached outside painter is left to its owner.
TCanvas::~TCanvas() {
    ReleasePainter();
}

// A new device ends the current painter, drops any outside painter and resets all device-context
// state, including the SaveDC stack.
void TCanvas::SetDevice(QPaintDevice* device) {
    ReleasePainter();
    FExternalPainter = nullptr;
    FDevice = device;
    ResetDCState();
}

// Draws through a painter owned elsewhere. FDevice follows that painter's device, so DeviceImage,
// DeviceSize and OnPaper see the surface actually painted. A null painter leaves the canvas with
// no device.
void TCanvas::AttachPainter(QPainter* painter) {
    ReleasePainter();
    FDevice = painter ? painter->device() : nullptr;
    FExternalPainter = painter;
    ResetDCState();
}

void TCanvas::ReleasePainter() {
    if (FPainter && FPainter->isActive())
        FPainter->end();
}

QPainter* TCanvas::Painter() {
    return TCanvasPaint::ActivePainter(*this);
}

// The QPainter is created once and reused. begin returns false when Qt cannot paint on the device.
bool TCanvas::BeginPainter() {
    if (!FDevice)
        return false;
    if (!FPainter)
        FPainter = std::make_unique<QPainter>();
    if (FPainter->isActive())
        return true;
    return FPainter->begin(FDevice);
}

// Brings the selected font's text colour and the brush's background settings up to date before a
// device-context operation, then returns the canvas itself as its handle.
TCanvas* TCanvas::Handle() {
    RequireFont();
    RequireBrush();
    return this;
}

TSize TCanvas::DeviceSize() const {
    if (!FDevice)
        return TSize();
    return TSize(FDevice->width(), FDevice->height());
}

// Only a QImage device has pixels the canvas can read back. Other devices give null, which sends
// Render, Pixels, DoStretchImage and DoFocusRect onto their painter-only paths.
QImage* TCanvas::DeviceImage() const {
    if (FDevice && FDevice->devType() == QInternal::Image)
        return static_cast<QImage*>(FDevice);
    return nullptr;
}

// Clearing FFontValid and FBrushValid makes the next Handle apply the font colour and brush
// background again over these defaults.
void TCanvas::ResetDCState() {
    FBkColor = clWhite;
    FBkMode = OPAQUE;
    FTextColor = clBlack;
    FTextAlign = TA_LEFT | TA_TOP;
    FHasClip = false;
    FClip = TRegion();
    FMapMode = MM_TEXT;
    FWindowOrg = FViewportOrg = TPoint();
    FWindowExt = FViewportExt = TSize(1, 1);
    FSaved.clear();
    FFontValid = false;
    FBrushValid = false;
}

// Pen changes need no cached state, because MakePen reads the pen on every drawing.
void TCanvas::ToolChanged(TObject* sender) {
    if (sender == FFont.get())
        FFontValid = false;
    else if (sender == FBrush.get())
        FBrushValid = false;
}

// The font's colour becomes the text colour. It replaces an earlier SetTextColor whenever the font
// has changed since.
void TCanvas::RequireFont() {
    if (FFontValid)
        return;
    FTextColor = ColorToRGB(FFont->Color());
    FFontValid = true;
}

void TCanvas::RequireBrush() {
    if (FBrushValid)
        return;
    // Selecting a brush sets the background: the brush colour and opaque for a solid
    // brush, transparent otherwise.
    TColor c = ColorToRGB(FBrush->Color());
    if (FBrush->Style() == bsSolid) {
        FBkColor = c;
        FBkMode = OPAQUE;
    } else {
        // The stored colour is the complement of the brush colour, so a white brush gives
        // 0x000000. With the mode transparent, it shows only if the mode is later set to opaque.
        FBkColor = TColor(~uint32_t(c) & 0xFFFFFF);
        FBkMode = TRANSPARENT;
    }
    FBrushValid = true;
}

void TCanvas::Changing() {
    if (FOnChanging)
        FOnChanging(this);
}

void TCanvas::Changed() {
    if (FOnChange)
        FOnChange(this);
}

// The clip box in logical coordinates, or the whole device when there is no clip.
TRect TCanvas::ClipRect() {
    TRect r;
    GetClipBox(r);
    return r;
}

// ---------------------------------------------------------------------------
// Mapping

double TCanvas::ScaleX() const {
    // The scale is viewport extent over window extent, and MM_TEXT is one to one. MM_ISOTROPIC
    // takes the smaller magnitude of the two axes and keeps each axis' own sign. Window 100 by 100
    // with viewport 200 by -50 gives ScaleX 0.5 and ScaleY -0.5.
    if (FMapMode == MM_TEXT || FWindowExt.cx == 0)
        return 1.0;
    double sx = double(FViewportExt.cx) / FWindowExt.cx;
    if (FMapMode == MM_ISOTROPIC && FWindowExt.cy != 0) {
        double sy = double(FViewportExt.cy) / FWindowExt.cy;
        return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sx);
    }
    return sx;
}

double TCanvas::ScaleY() const {
    if (FMapMode == MM_TEXT || FWindowExt.cy == 0)
        return 1.0;
    double sy = double(FViewportExt.cy) / FWindowExt.cy;
    if (FMapMode == MM_ISOTROPIC && FWindowExt.cx != 0) {
        double sx = double(FViewportExt.cx) / FWindowExt.cx;
        return std::copysign(std::min(std::fabs(sx), std::fabs(sy)), sy);
    }
    return sy;
}

// Unknown modes are ignored, and the old mode is returned either way.
int TCanvas::SetMapMode(int mode) {
    int old = FMapMode;
    if (mode == MM_TEXT || mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC)
        FMapMode = mode;
    return old;
}

void TCanvas::SetWindowOrg(int x, int y, TPoint* previous) {
    if (previous)
        *previous = FWindowOrg;
    FWindowOrg = TPoint(x, y);
}

// In MM_TEXT, or for a zero on either axis, the call only reports the previous extent. Stored
// extents therefore stay non-zero, and ScaleX and ScaleY do not divide by zero.
void TCanvas::SetWindowExt(int x, int y, TSize* previous) {
    if (previous)
        *previous = FWindowExt;
    if (FMapMode != MM_TEXT && x != 0 && y != 0)
        FWindowExt = TSize(x, y);
}

void TCanvas::SetViewportOrg(int x, int y, TPoint* previous) {
    if (previous)
        *previous = FViewportOrg;
    FViewportOrg = TPoint(x, y);
}

// Same rules as SetWindowExt; a non-zero viewport extent also keeps DPtoLP from dividing by a zero
// scale.
void TCanvas::SetViewportExt(int x, int y, TSize* previous) {
    if (previous)
        *previous = FViewportExt;
    if (FMapMode != MM_TEXT && x != 0 && y != 0)
        FViewportExt = TSize(x, y);
}

// device = (logical − window origin) × scale + viewport origin, rounded to nearest. With window
// origin x 10, ScaleX 2 and viewport origin x 5, logical x 13 maps to 3 × 2 + 5 = 11.
TPoint TCanvas::LPtoDP(const TPoint& p) const {
    double sx = ScaleX(), sy = ScaleY();
    return TPoint(int(std::lround((p.X - FWindowOrg.X) * sx)) + FViewportOrg.X,
                  int(std::lround((p.Y - FWindowOrg.Y) * sy)) + FViewportOrg.Y);
}

void TCanvas::LPtoDP(TPoint* points, int count) const {
    for (int i = 0; i < count; ++i)
        points[i] = LPtoDP(points[i]);
}

// Inverse of LPtoDP. With the same numbers, device x 11 gives (11 − 5) / 2 + 10 = 13, and device x
// 12 gives lround(3.5) + 10 = 14.
void TCanvas::DPtoLP(TPoint* points, int count) const {
    double sx = ScaleX(), sy = ScaleY();
    for (int i = 0; i < count; ++i) {
        TPoint& p = points[i];
        p = TPoint(int(std::lround((p.X - FViewportOrg.X) / sx)) + FWindowOrg.X,
                   int(std::lround((p.Y - FViewportOrg.Y) / sy)) + FWindowOrg.Y);
    }
}

// Maps the two corners. A negative scale returns the rectangle reversed, and callers normalise it.
TRect TCanvas::LPtoDP(const TRect& r) const {
    return TRect(LPtoDP(r.TopLeft()), LPtoDP(r.BottomRight()));
}

TRect TCanvas::DPtoLP(const TRect& r) const {
    TPoint pts[2] = {r.TopLeft(), r.BottomRight()};
    DPtoLP(pts, 2);
    return TRect(pts[0], pts[1]);
}

// The font is sized by the magnitude of the vertical scale, so text follows the mapping's zoom
// even when the y axis is flipped.
QFont TCanvas::DeviceFont() const {
    return FFont->ToQFont(std::fabs(ScaleY()));
}

// ---------------------------------------------------------------------------
// Device-context state

void TCanvas::SetBkColor(TColor value) {
    // Handle runs first, so a pending brush selection, which also sets the background, is applied
    // now rather than overwriting this value later.
    Handle();
    FBkColor = ColorToRGB(value);
}

void TCanvas::SetBkMode(int value) {
    Handle();
    // Values other than TRANSPARENT and OPAQUE are ignored.
    if (value == TRANSPARENT || value == OPAQUE)
        FBkMode = value;
}

void TCanvas::SetTextColor(TColor value) {
    // Handle first, so a pending font colour does not later overwrite this one.
    Handle();
    FTextColor = ColorToRGB(value);
}

void TCanvas::SetTextAlign(unsigned flags) {
    Handle();
    FTextAlign = flags;
}

// Without a clip the whole device counts, from (0,0) to its size; without a device the region is
// empty.
QRegion TCanvas::DeviceClip() const {
    if (FHasClip)
        return FClip.ToQRegion();
    TSize s = DeviceSize();
    return QRegion(0, 0, s.cx, s.cy);
}

// The region is copied and is taken to be in device coordinates; a null region removes the clip.
// Returns the region's complexity, or SIMPLEREGION when the clip is cleared.
int TCanvas::SelectClipRgn(const TRegion* region) {
    Handle();
    if (!region) {
        FHasClip = false;
        FClip = TRegion();
        return SIMPLEREGION;
    }
    FHasClip = true;
    FClip = *region;
    return FClip.Complexity();
}

int TCanvas::IntersectClipRect(int left, int top, int right, int bottom) {
    Handle();
    // The rectangle is in logical coordinates and is mapped and normalised to device space. It is
    // then intersected with the current clip, which is the whole device when none is set, and the
    // result is always stored as an explicit clip.
    TRect d = Normalized(LPtoDP(TRect(left, top, right, bottom)));
    FClip = TRegion(DeviceClip() & QRegion(ToQRect(d)));
    FHasClip = true;
    return FClip.Complexity();
}

int TCanvas::ExcludeClipRect(int left, int top, int right, int bottom) {
    Handle();
    TRect d = Normalized(LPtoDP(TRect(left, top, right, bottom)));
    // Subtracting from the whole device when no clip is set leaves a clip of everything except the
    // rectangle.
    FClip = TRegion(DeviceClip() - QRegion(ToQRect(d)));
    FHasClip = true;
    return FClip.Complexity();
}

bool TCanvas::GetClipRgn(TRegion& region) const {
    if (!FHasClip)
        return false;
    region = FClip;
    return true;
}

int TCanvas::GetClipBox(TRect& r) {
    QRegion clip = DeviceClip();
    QRect b = clip.boundingRect();
    // The device bounding box is mapped back to logical coordinates, with its Right and Bottom
    // exclusive (left plus width).
    r = Normalized(DPtoLP(TRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height())));
    return TRegion(clip).Complexity();
}

// Saves the background, text settings, clip, mapping and current position, but not the pen, brush
// or font. Returns the new depth, 1 for the first save. Handle runs first, so the saved values
// include the selected tools' effects.
int TCanvas::SaveDC() {
    Handle();
    FSaved.push_back(TDCState{FBkColor, FBkMode, FTextColor, FTextAlign, FHasClip, FClip, FMapMode,
                              FWindowOrg, FViewportOrg, FWindowExt, FViewportExt, FPenPos});
    return int(FSaved.size());
}

bool TCanvas::RestoreDC(int savedDC) {
    // A positive level names that save, and a negative one counts back from the top, −1 being the
    // latest. With three saves, −1 gives level 3 and −3 level 1. Zero or out-of-range levels
    // return false and change nothing.
    int level = savedDC < 0 ? int(FSaved.size()) + savedDC + 1 : savedDC;
    if (level < 1 || level > int(FSaved.size()))
        return false;
    // Copied before the resize, which drops this save and every one above it.
    const TDCState s = FSaved[size_t(level - 1)];
    FSaved.resize(size_t(level - 1));
    FBkColor = s.BkColor;
    FBkMode = s.BkMode;
    FTextColor = s.TextColor;
    FTextAlign = s.TextAlign;
    FHasClip = s.HasClip;
    FClip = s.Clip;
    FMapMode = s.MapMode;
    FWindowOrg = s.WindowOrg;
    FViewportOrg = s.ViewportOrg;
    FWindowExt = s.WindowExt;
    FViewportExt = s.ViewportExt;
    FPenPos = s.PenPos;
    return true;
}

// ---------------------------------------------------------------------------
// Public drawing operations (those of text in CanvasText.cpp)

void TCanvas::MoveTo(int x, int y) {
    // Moves only the current position, in logical coordinates; nothing is drawn and no change is
    // signalled.
    FPenPos = TPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    Changing();
    TPoint from = FPenPos;
    // The position moves to the end point before drawing, so a line that draws nothing still
    // leaves the position there.
    FPenPos = TPoint(x, y);
    DoLine(from, FPenPos);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    // The background colour and mode are brought in line with the brush before drawing, since
    // hatch fills use them.
    RequireBrush();
    DoRectangle(TRect(x1, y1, x2, y2));
    Changed();
}

void TCanvas::FillRect(const TRect& r) {
    Changing();
    RequireBrush();
    DoBrushFill(r);
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    RequireBrush();
    // Four one-pixel brush strips: top and bottom rows across the full width, then left and right
    // columns between them, so no pixel is filled twice. For (0,0,4,3), rows 0 and 2 span x 0..3,
    // and x 0 and x 3 cover y 1.
    TRect n = Normalized(r);
    if (n.Width() > 0 && n.Height() > 0) {
        DoBrushFill(TRect(n.Left, n.Top, n.Right, n.Top + 1));
        DoBrushFill(TRect(n.Left, n.Bottom - 1, n.Right, n.Bottom));
        DoBrushFill(TRect(n.Left, n.Top + 1, n.Left + 1, n.Bottom - 1));
        DoBrushFill(TRect(n.Right - 1, n.Top + 1, n.Right, n.Bottom - 1));
    }
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    RequireBrush();
    DoEllipse(TRect(x1, y1, x2, y2));
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    Changing();
    RequireBrush();
    DoRoundRect(TRect(x1, y1, x2, y2), x3, y3);
    Changed();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    // No RequireBrush, because DoArc uses no brush for an arc.
    DoArc(akArc, TRect(x1, y1, x2, y2), TPoint(x3, y3), TPoint(x4, y4));
    Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequireBrush();
    DoArc(akPie, TRect(x1, y1, x2, y2), TPoint(x3, y3), TPoint(x4, y4));
    Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequireBrush();
    DoArc(akChord, TRect(x1, y1, x2, y2), TPoint(x3, y3), TPoint(x4, y4));
    Changed();
}

void TCanvas::Polygon(const TPoint* points, int count) {
    // Fewer than two points draw nothing and signal no change.
    if (count < 2)
        return;
    Changing();
    RequireBrush();
    DoPolygon(std::vector<TPoint>(points, points + count));
    Changed();
}

void TCanvas::Polyline(const TPoint* points, int count) {
    if (count < 2)
        return;
    Changing();
    DoPolyline(std::vector<TPoint>(points, points + count));
    Changed();
}

// Reads back only from an image device. Returns clNone when the device cannot be read, the mapped
// point is off the image, or the clip excludes it.
TColor TCanvas::Pixels(int x, int y) {
    QImage* image = DeviceImage();
    if (!image)
        return clNone;
    TPoint d = LPtoDP(TPoint(x, y));
    const QImage& img = *image;
    if (!img.valid(d.X, d.Y))
        return clNone;
    if (FHasClip && !FClip.Contains(d.X, d.Y))
        return clNone;
    return FromRgb24(img.pixel(d.X, d.Y) & 0xFFFFFF);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    Changing();
    DoSetPixel(TPoint(x, y), color);
    Changed();
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    // The graphic draws itself at its natural size through DrawOnCanvas. Null or empty graphics
    // draw nothing.
    graphic->DrawOnCanvas(this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    graphic->DrawOnCanvas(this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
    if (!source)
        return;
    Changing();
    Handle();
    // Goes through StretchBlt with the canvas' copy mode, so rectangles of different sizes stretch
    // the source.
    StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), source, src.Left, src.Top,
               src.Width(), src.Height(), FCopyMode);
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    Handle();
    DoFocusRect(r);
    Changed();
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* r, std::string_view text) {
    // Handle comes first, so the font's colour is current when DoTextOut reads FTextColor.
    Handle();
    Changing();
    DoTextOut(TPoint(x, y), options, r, text);
    Changed();
}

bool TCanvas::BitBlt(int x, int y, int width, int height, TCanvas* source, int xSrc, int ySrc,
                     uint32_t rop) {
    // Source and destination sizes are equal, so DoStretchImage copies without scaling.
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

// Copies the source rectangle from the source canvas' device into a QImage: a copy for images and
// pixmaps, a grab for widgets. Any other source device returns false. A null source is allowed for
// operations that do not read a source, leaving image null and src empty.
bool TCanvas::StretchBlt(int x, int y, int width, int height, TCanvas* source, int xSrc, int ySrc,
                         int widthSrc, int heightSrc, uint32_t rop) {
    Handle();
    QImage image;
    TRect src;
    if (source) {
        TRect s = source->LPtoDP(TRect(xSrc, ySrc, xSrc + widthSrc, ySrc + heightSrc));
        TRect sn = Normalized(s);
        if (QImage* img = source->DeviceImage()) {
            image = img->copy(ToQRect(sn));
        } else if (source->FDevice && source->FDevice->devType() == QInternal::Widget) {
            image = static_cast<QWidget*>(source->FDevice)->grab(ToQRect(sn)).toImage();
        } else if (source->FDevice && source->FDevice->devType() == QInternal::Pixmap) {
            image = static_cast<QPixmap*>(source->FDevice)->copy(ToQRect(sn)).toImage();
        } else {
            return false;
        }
        // src is the rectangle within the copied part, written backwards on an axis where the
        // source ran backwards, so DoStretchImage can mirror. A source from x 50 back to 10 gives
        // a part 40 wide with src Left 40 and Right 0.
        src = TRect(s.Left <= s.Right ? 0 : sn.Width(), s.Top <= s.Bottom ? 0 : sn.Height(),
                    s.Left <= s.Right ? sn.Width() : 0, s.Top <= s.Bottom ? sn.Height() : 0);
    }
    Changing();
    DoStretchImage(TRect(x, y, x + width, y + height), image, src, rop, false);
    Changed();
    return true;
}

bool TCanvas::StretchBltImage(const TRect& dest, const QImage& source, const TRect& src,
                              uint32_t rop, bool sourceIsMonochrome) {
    Handle();
    Changing();
    // The source counts as monochrome when the caller says so or its format is one bit per pixel;
    // its black then takes the text colour and its white the background colour.
    DoStretchImage(dest, source, src, rop,
                   sourceIsMonochrome || source.format() == QImage::Format_Mono ||
                       source.format() == QImage::Format_MonoLSB);
    Changed();
    return true;
}

bool TCanvas::StretchBltBitmap(const TRect& dest, const TBitmap* source, const TRect& src,
                               uint32_t rop, bool sourceIsMonochrome) {
    if (!source)
        return false;
    return StretchBltImage(dest, source->Image(), src, rop, sourceIsMonochrome);
}

bool TCanvas::PatBlt(int x, int y, int width, int height, uint32_t rop) {
    Handle();
    Changing();
    DoPatBlt(TRect(x, y, x + width, y + height), rop);
    Changed();
    return true;
}

void TCanvas::GradientFillRect(const TRect& r, TColor startColor, TColor endColor,
                               TGradientFillDirection direction) {
    TRect n = Normalized(r);
    // Splits the extent into at most 256 solid bands whose colour steps linearly from start to
    // end, with the first band at the start colour and the last at the end colour. Red from 0 to
    // 255 across width 4 gives 4 bands with red 0, 85, 170 and 255, each one pixel wide.
    int extent = direction == gfdVertical ? n.Height() : n.Width();
    if (extent <= 0 || n.Width() <= 0 || n.Height() <= 0)
        return;
    Changing();
    TColor s = ColorToRGB(startColor), e = ColorToRGB(endColor);
    // With more than 256 pixels, bands widen instead: a width of 1000 gives 256 bands of 3 or 4
    // pixels, with edges at MulDiv(i, 1000, 256).
    int bands = std::min(extent, 256);
    for (int i = 0; i < bands; ++i) {
        int r0 = GetRValue(s) + (bands > 1 ? MulDiv(i, GetRValue(e) - GetRValue(s), bands - 1) : 0);
        int g0 = GetGValue(s) + (bands > 1 ? MulDiv(i, GetGValue(e) - GetGValue(s), bands - 1) : 0);
        int b0 = GetBValue(s) + (bands > 1 ? MulDiv(i, GetBValue(e) - GetBValue(s), bands - 1) : 0);
        int a = MulDiv(i, extent, bands), b = MulDiv(i + 1, extent, bands);
        TRect band = direction == gfdVertical ? TRect(n.Left, n.Top + a, n.Right, n.Top + b)
                                              : TRect(n.Left + a, n.Top, n.Left + b, n.Bottom);
        DoFillRect(band, RGB(r0, g0, b0));
    }
    Changed();
}

// ---------------------------------------------------------------------------
// Primitives on the paint device

void TCanvas::DoLine(const TPoint& from, const TPoint& to) {
    // Thin solid copy-mode lines on an image skip the painter, and the writer clips each pixel
    // itself.
    if (QImage* image = TCanvasPaint::DirectLineImage(*this)) {
        TDirectLineWriter(*image, *this, FHasClip, FClip.ToQRegion(), FPen->Color()).Line(from, to);
        return;
    }
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    if (!visible)
        return;
    TPoint a = LPtoDP(from), b = LPtoDP(to);
    if (a == b)
        return;
    // Grown by the pen width on each side, so Render's pixel-by-pixel path covers a wide pen's
    // round ends.
    QRect bounds = QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                         QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)))
                       .adjusted(-pen.width(), -pen.width(), pen.width(), pen.width());
    // On paper a styled one-pixel line is one stroke with the pen's dash pattern: the
    // device lays its dots, and the page holds one line rather than a piece per dot.
    if (pen.width() > 1 || (pen.style() != Qt::SolidLine && TCanvasPaint::OnPaper(*this))) {
        TCanvasPaint::Render(*this, bounds, FPen->Mode(), [&](QPainter& p) {
            p.setPen(pen);
            p.drawLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
        });
        return;
    }
    // One-pixel lines are set pixel by pixel, so that the last pixel stays out whatever
    // the direction; styled pens paint their gaps in the background colour when opaque.
    std::vector<QPoint> pixels = LinePixels(a, b);
    std::vector<int> dashes = DashPattern(*FPen);
    std::vector<QPoint> on, off;
    // run indexes the dash lengths (even entries on, odd ones off), and left counts the pixels
    // remaining in the current run. The pattern restarts on every line. With {3,3}, pixels 0–2 are
    // on, 3–5 off and 6–8 on.
    size_t run = 0;
    int left = dashes.empty() ? 0 : dashes[0];
    for (const QPoint& q : pixels) {
        if (dashes.empty() || run % 2 == 0)
            on.push_back(q);
        else
            off.push_back(q);
        if (!dashes.empty() && --left == 0) {
            run = (run + 1) % dashes.size();
            left = dashes[run];
        }
    }
    QColor color = pen.color(), back = ColorToQColor(FBkColor);
    // Off pixels are painted, in the background colour, only when the background is opaque;
    // otherwise they are left untouched.
    bool opaque = FBkMode == OPAQUE;
    // Both pixel lists go through Render, so the pen mode applies to the painted gaps as well.
    TCanvasPaint::Render(*this, bounds, FPen->Mode(), [&](QPainter& p) {
        p.setPen(QPen(color, 1));
        p.drawPoints(on.data(), int(on.size()));
        if (opaque && !off.empty()) {
            p.setPen(QPen(back, 1));
            p.drawPoints(off.data(), int(off.size()));
        }
    });
}

namespace {

// The figure's box for an outline pen of the given width: the path runs through the
// pixels Left..Right-1; an inside-frame pen moves it inward by half its width.
QRect FigureBox(const TRect& d, int penWidth, bool insideFrame) {
    // A QRect d.Width() − 1 wide has its inclusive right() at Right − 2; a one-pixel pen stroke is
    // one pixel larger, so it covers Left..Right − 1. A 5-pixel inside-frame pen moves each side
    // in by 2, turning QRect(0,0,9,9) into QRect(2,2,5,5). With an even width, the far sides move
    // one less: width 4 moves 2 and 1.
    QRect box(d.Left, d.Top, d.Width() - 1, d.Height() - 1);
    if (insideFrame && penWidth > 1) {
        int in = penWidth / 2;
        box.adjust(in, in, -(penWidth - 1 - in), -(penWidth - 1 - in));
    }
    return box;
}

} // namespace

// Nothing is drawn when the mapped rectangle is empty. With an outline, the fill covers the box
// through its inclusive right and bottom, so QRect(0,0,9,9) fills 10 by 10 under the stroke. A box
// with no width or height after an inside-frame shrink is drawn as a line, since drawRect cannot
// show it.
void TCanvas::DoRectangle(const TRect& r) {
    TRect d = Normalized(LPtoDP(r));
    if (d.Width() <= 0 || d.Height() <= 0)
        return;
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    QBrush brush = TCanvasPaint::MakeBrush(*this);
    TCanvasPaint::Render(
        *this, ToQRect(d).adjusted(-pen.width(), -pen.width(), pen.width(), pen.width()),
        FPen->Mode(), [&](QPainter& p) {
            if (!visible) {
                // Without an outline the fill is one pixel smaller.
                p.fillRect(QRect(d.Left, d.Top, d.Width() - 1, d.Height() - 1), brush);
                return;
            }
            QRect box = FigureBox(d, pen.width(), FPen->Style() == psInsideFrame);
            if (brush.style() != Qt::NoBrush)
                p.fillRect(box.adjusted(0, 0, 1, 1), brush);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            if (box.width() == 0 || box.height() == 0)
                p.drawLine(box.topLeft(), box.bottomRight() + QPoint(1, 1));
            else
                p.drawRect(box);
        });
}

// Fills one solid colour in copy mode, ignoring the brush and the pen mode; GradientFillRect draws
// its bands with it.
void TCanvas::DoFillRect(const TRect& r, TColor color) {
    TRect d = Normalized(LPtoDP(r));
    if (d.IsEmpty())
        return;
    TCanvasPaint::Render(*this, ToQRect(d), pmCopy,
                         [&](QPainter& p) { p.fillRect(ToQRect(d), ColorToQColor(color)); });
}

// Like DoFillRect but with the current brush; bsClear draws nothing. FillRect, FrameRect and,
// through them, DrawEdge fill this way.
void TCanvas::DoBrushFill(const TRect& r) {
    TRect d = Normalized(LPtoDP(r));
    if (d.IsEmpty() || FBrush->Style() == bsClear)
        return;
    QBrush brush = TCanvasPaint::MakeBrush(*this);
    TCanvasPaint::Render(*this, ToQRect(d), pmCopy,
                         [&](QPainter& p) { p.fillRect(ToQRect(d), brush); });
}

// Wide visible pens are stroked by Qt. Thin or invisible ones use the rows from EllipseSpans: each
// row is filled with the brush, and outline pixels are set on top.
void TCanvas::DoEllipse(const TRect& r) {
    TRect d = Normalized(LPtoDP(r));
    if (d.Width() <= 0 || d.Height() <= 0)
        return;
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    QBrush brush = TCanvasPaint::MakeBrush(*this);
    QRect bounds = ToQRect(d).adjusted(-pen.width(), -pen.width(), pen.width(), pen.width());
    if (visible && pen.width() > 1) {
        TCanvasPaint::Render(*this, bounds, FPen->Mode(), [&](QPainter& p) {
            p.setPen(pen);
            p.setBrush(brush);
            p.drawEllipse(FigureBox(d, pen.width(), FPen->Style() == psInsideFrame));
        });
        return;
    }
    // Thin ellipses are laid out row by row so that they fill their box exactly; without
    // an outline the box is one pixel smaller.
    TRect box = visible ? d : TRect(d.Left, d.Top, d.Right - 1, d.Bottom - 1);
    if (box.IsEmpty())
        return;
    auto spans = EllipseSpans(box);
    // Only the rows and columns on the device are laid out, so a huge ellipse costs no more
    // than the surface it can cover.
    const TSize device = DeviceSize();
    // Rows run from −1 to one past the device height. rowFrom is never above box.Top and rowTo
    // never past box.Bottom, so indexing spans by y − box.Top stays in range.
    const int rowFrom = std::max(box.Top, -1);
    const int rowTo = std::min(box.Bottom, device.cy + 1);
    std::vector<QPoint> outline;
    if (visible) {
        // A pixel is on the outline when any of its four neighbours is outside the spans, and rows
        // beyond the box count as outside. In the 5 by 3 example of EllipseSpans, only (2,1) is
        // interior: (0,1) and (4,1) have an outside side neighbour, (1,1) and (3,1) an outside one
        // above and below.
        auto inside = [&](int x, int y) {
            if (y < box.Top || y >= box.Bottom)
                return false;
            const auto& s = spans[size_t(y - box.Top)];
            return x >= s.first && x <= s.second;
        };
        for (int y = rowFrom; y < rowTo; ++y) {
            const auto& s = spans[size_t(y - box.Top)];
            const int columnTo = std::min(s.second, device.cx + 1);
            for (int x = std::max(s.first, -1); x <= columnTo; ++x)
                if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                    !inside(x, y + 1))
                    outline.emplace_back(x, y);
        }
    }
    QColor penColor = pen.color();
    // Brush rows are drawn first and the outline points over them, both through Render, so the pen
    // mode applies to fill and outline alike.
    TCanvasPaint::Render(*this, bounds, FPen->Mode(), [&](QPainter& p) {
        if (brush.style() != Qt::NoBrush)
            for (int y = rowFrom; y < rowTo; ++y) {
                const auto& s = spans[size_t(y - box.Top)];
                const int left = std::max(s.first, -1);
                const int right = std::min(s.second, device.cx + 1);
                if (left <= right)
                    p.fillRect(QRect(left, y, right - left + 1, 1), brush);
            }
        if (!outline.empty()) {
            p.setPen(QPen(penColor, 1));
            p.drawPoints(outline.data(), int(outline.size()));
        }
    });
}

void TCanvas::DoRoundRect(const TRect& r, int ellipseWidth, int ellipseHeight) {
    TRect d = Normalized(LPtoDP(r));
    if (d.Width() <= 0 || d.Height() <= 0)
        return;
    // The corner sizes are logical and scaled per axis. They are halved because they give the full
    // corner ellipse, while drawRoundedRect takes radii: ellipse width 20 at ScaleX 1 gives rx 10.
    double rx = std::fabs(ellipseWidth * ScaleX()) / 2,
           ry = std::fabs(ellipseHeight * ScaleY()) / 2;
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    QBrush brush = TCanvasPaint::MakeBrush(*this);
    TCanvasPaint::Render(
        *this, ToQRect(d).adjusted(-pen.width(), -pen.width(), pen.width(), pen.width()),
        FPen->Mode(), [&](QPainter& p) {
            QRect box = visible ? FigureBox(d, pen.width(), FPen->Style() == psInsideFrame)
                                : QRect(d.Left, d.Top, d.Width() - 1, d.Height() - 1);
            p.setPen(pen);
            p.setBrush(brush);
            p.drawRoundedRect(box, rx, ry, Qt::AbsoluteSize);
        });
}

// Start and end points only give directions. EllipseAngle turns each into an angle, and the figure
// runs counter-clockwise from start to end. Equal angles make a full 360° turn, since a span of 0
// or less has 360 added. Qt takes sixteenths of a degree, so 45° becomes 720.
void TCanvas::DoArc(TArcKind kind, const TRect& r, const TPoint& start, const TPoint& end) {
    TRect d = Normalized(LPtoDP(r));
    if (d.Width() <= 0 || d.Height() <= 0)
        return;
    TPoint s = LPtoDP(start), e = LPtoDP(end);
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    QBrush brush = kind == akArc ? QBrush(Qt::NoBrush) : TCanvasPaint::MakeBrush(*this);
    // An arc without a visible pen has nothing to draw; pie and chord still fill.
    if (!visible && kind == akArc)
        return;
    QRect box = visible ? FigureBox(d, pen.width(), FPen->Style() == psInsideFrame)
                        : QRect(d.Left, d.Top, d.Width() - 1, d.Height() - 1);
    double a0 = EllipseAngle(box, s), a1 = EllipseAngle(box, e);
    double span = a1 - a0;
    if (span <= 0)
        span += 360;
    int qa = int(std::lround(a0 * 16)), qs = int(std::lround(span * 16));
    TCanvasPaint::Render(*this,
                         ToQRect(d).adjusted(-pen.width(), -pen.width(), pen.width(), pen.width()),
                         FPen->Mode(), [&](QPainter& p) {
                             p.setPen(pen);
                             p.setBrush(brush);
                             if (kind == akArc)
                                 p.drawArc(box, qa, qs);
                             else if (kind == akPie)
                                 p.drawPie(box, qa, qs);
                             else
                                 p.drawChord(box, qa, qs);
                         });
}

// Fills with the odd-even rule and no pen, then draws the outline. Thin pens set the pixels of
// each edge, including the closing edge back to the first point, and each edge leaves out its end
// pixel, where the next edge starts. Wide pens stroke each edge with drawLine.
void TCanvas::DoPolygon(const std::vector<TPoint>& points) {
    QPolygon poly;
    for (const TPoint& pt : points) {
        TPoint d = LPtoDP(pt);
        poly << QPoint(d.X, d.Y);
    }
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    QBrush brush = TCanvasPaint::MakeBrush(*this);
    std::vector<QPoint> outline;
    if (visible && pen.width() <= 1)
        for (size_t i = 0; i < points.size(); ++i) {
            auto seg = LinePixels(LPtoDP(points[i]), LPtoDP(points[(i + 1) % points.size()]));
            outline.insert(outline.end(), seg.begin(), seg.end());
        }
    TCanvasPaint::Render(
        *this, poly.boundingRect().adjusted(-pen.width(), -pen.width(), pen.width(), pen.width()),
        FPen->Mode(), [&](QPainter& p) {
            if (brush.style() != Qt::NoBrush) {
                p.setPen(Qt::NoPen);
                p.setBrush(brush);
                p.drawPolygon(poly, Qt::OddEvenFill);
            }
            if (!visible)
                return;
            if (pen.width() > 1) {
                p.setPen(pen);
                for (int i = 0; i < poly.size(); ++i)
                    p.drawLine(poly[i], poly[(i + 1) % poly.size()]);
            } else {
                p.setPen(QPen(pen.color(), 1));
                p.drawPoints(outline.data(), int(outline.size()));
            }
        });
}

// Thin pens draw segment by segment. On an image, one writer shares its clip rows across all
// segments; otherwise DoLine handles styles and modes and restarts the dash pattern on each
// segment. The final point's pixel is not set.
void TCanvas::DoPolyline(const std::vector<TPoint>& points) {
    bool visible;
    QPen pen = TCanvasPaint::MakePen(*this, &visible);
    if (!visible)
        return;
    if (pen.width() <= 1) {
        // Each segment leaves out its last pixel, which the next one sets.
        if (QImage* image = TCanvasPaint::DirectLineImage(*this)) {
            TDirectLineWriter writer(*image, *this, FHasClip, FClip.ToQRegion(), FPen->Color());
            TPoint previous = LPtoDP(points[0]);
            for (size_t i = 1; i < points.size(); ++i) {
                const TPoint next = LPtoDP(points[i]);
                writer.DeviceLine(previous, next);
                previous = next;
            }
            return;
        }
        for (size_t i = 0; i + 1 < points.size(); ++i)
            TCanvas::DoLine(points[i], points[i + 1]);
        return;
    }
    QPolygon poly;
    for (const TPoint& pt : points) {
        TPoint d = LPtoDP(pt);
        poly << QPoint(d.X, d.Y);
    }
    TCanvasPaint::Render(
        *this, poly.boundingRect().adjusted(-pen.width(), -pen.width(), pen.width(), pen.width()),
        FPen->Mode(), [&](QPainter& p) {
            // Wide pens go segment by segment.
            p.setPen(pen);
            for (int i = 0; i + 1 < poly.size(); ++i)
                p.drawLine(poly[i], poly[i + 1]);
        });
}

// A 1 by 1 fill in copy mode, so SetPixels ignores the pen mode and the brush; the clip still
// applies through Prepare.
void TCanvas::DoSetPixel(const TPoint& pt, TColor color) {
    TPoint d = LPtoDP(pt);
    TCanvasPaint::Render(*this, QRect(d.X, d.Y, 1, 1), pmCopy, [&](QPainter& p) {
        p.fillRect(QRect(d.X, d.Y, 1, 1), ColorToQColor(color));
    });
}

// The origin is pt, or the current position when TA_UPDATECP is set, and the text is decoded as
// UTF-8. Horizontal alignment shifts the start left by the full or half advance. Vertical
// alignment places the origin at the top (baseline ascent below it), on the baseline, or at the
// bottom (baseline descent above it).
void TCanvas::DoTextOut(const TPoint& pt, unsigned options, const TRect* r, std::string_view text) {
    QFont font = DeviceFont();
    QFontMetrics fm(font);
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    TPoint origin = (FTextAlign & TA_UPDATECP) ? FPenPos : pt;
    TPoint d = LPtoDP(origin);
    int width = fm.horizontalAdvance(s);
    int dx = 0;
    // TA_CENTER covers both horizontal alignment bits, so masking with it yields left, right or
    // centre.
    switch (FTextAlign & TA_CENTER) {
    case TA_RIGHT:
        dx = -width;
        break;
    case TA_CENTER:
        dx = -width / 2;
        break;
    default:
        break;
    }
    int baseline;
    // TA_BASELINE covers both vertical alignment bits, so masking with it yields top, bottom or
    // baseline.
    switch (FTextAlign & TA_BASELINE) {
    case TA_BASELINE:
        baseline = 0;
        break;
    case TA_BOTTOM:
        baseline = -fm.descent();
        break;
    default:
        baseline = fm.ascent();
        break;
    }
    if (FTextAlign & TA_UPDATECP) {
        // The current position advances by the text width, converted back to logical units: right
        // for left-aligned text, left for right-aligned text, and not at all for centred text. A
        // width of 60 device pixels at ScaleX 2 moves it 30 units.
        int moved = (FTextAlign & TA_CENTER) == TA_LEFT    ? width
                    : (FTextAlign & TA_CENTER) == TA_RIGHT ? -width
                                                           : 0;
        FPenPos.X += int(std::lround(moved / ScaleX()));
    }
    TRect dr = r ? Normalized(LPtoDP(*r)) : TRect();
    double angle = FFont->Escapement() / 10.0;
    QRect cell(dx, baseline - fm.ascent(), width, fm.height());
    QRect bounds = QRect(d.X - width - fm.height(), d.Y - width - fm.height(),
                         2 * (width + fm.height()), 2 * (width + fm.height()));
    if (r)
        bounds |= ToQRect(dr);
    QColor textColor = ColorToQColor(FTextColor), back = ColorToQColor(FBkColor);
    bool opaqueCell = FBkMode == OPAQUE;
    TCanvasPaint::Render(*this, bounds, pmCopy, [&](QPainter& p) {
        // ETO_CLIPPED limits the text to r, intersected with the clip set by Prepare. ETO_OPAQUE
        // fills r with the background whatever the background mode.
        if (r && (options & ETO_CLIPPED))
            p.setClipRect(ToQRect(dr), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        if (r && (options & ETO_OPAQUE))
            p.fillRect(ToQRect(dr), back);
        // The painter moves to the device origin and rotates by the escapement, in tenths of a
        // degree counter-clockwise, hence the negation for Qt's clockwise rotate. The opaque cell
        // is filled in the rotated frame, so it turns with the text.
        p.translate(d.X, d.Y);
        if (angle != 0)
            p.rotate(-angle);
        if (opaqueCell)
            p.fillRect(cell, back);
        p.setFont(font);
        p.setPen(textColor);
        // The cell has already been filled when opaque, so Qt must not paint a second background
        // box behind the glyphs.
        p.setBackgroundMode(Qt::TransparentMode);
        if (options & ETO_RTLREADING)
            p.setLayoutDirection(Qt::RightToLeft);
        p.drawText(QPoint(dx, baseline), s);
    });
}

// First cuts the needed source part, mirrors it and scales it to the destination pixels, then
// combines it by the raster operation. SRCCOPY draws it over the destination. An image device
// evaluates the ternary operation per pixel. Other devices use Qt raster operations for the codes
// they know.
void TCanvas::DoStretchImage(const TRect& dest, const QImage& source, const TRect& src,
                             uint32_t rop, bool sourceIsMonochrome) {
    TRect dd = LPtoDP(dest);
    TRect d = Normalized(dd);
    if (d.IsEmpty())
        return;
    // The source part, mirrored when either side runs backwards, scaled to the
    // destination pixels (nearest pixel).
    QImage part;
    uint32_t code = (rop >> 16) & 0xFF;
    // The source matters when flipping the S bit changes some result, that is when bit i differs
    // from bit i + 2 for an i with S = 0 (mask 0x33). SRCCOPY 0xCC gives (0x33 ^ 0xCC) & 0x33 =
    // 0x33; PATCOPY 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0.
    bool usesSource = (((code >> 2) ^ code) & 0x33) != 0;
    if (usesSource && !source.isNull()) {
        TRect sn = Normalized(src);
        part = source.copy(ToQRect(sn)).convertToFormat(QImage::Format_ARGB32);
        // Mirroring is needed on an axis where exactly one of source and destination runs
        // backwards; two backward sides cancel out.
        bool mirrorX = (src.Right < src.Left) != (dd.Right < dd.Left);
        bool mirrorY = (src.Bottom < src.Top) != (dd.Bottom < dd.Top);
        if (mirrorX || mirrorY)
            part = part.mirrored(mirrorX, mirrorY);
        // A destination far larger than the device (a crafted picture's) is cut to the
        // device first, so that the scaled image never outgrows what can be shown.
        const TSize device = DeviceSize();
        const QRect whole = ToQRect(d);
        // The limit is four times the device area plus a million pixels. Beyond it, only the part
        // over the device is kept, and floor and ceil widen the source cut so edge pixels stay. A
        // 100000 by 600 destination from a 1000-pixel-wide part on an 800 by 600 device gives sx
        // 0.01, so part columns 0..7 are scaled to 800.
        if (int64_t(whole.width()) * whole.height() >
            4 * int64_t(device.cx) * device.cy + 1000000) {
            const QRect shown = whole & QRect(0, 0, device.cx, device.cy);
            if (shown.isEmpty() || part.isNull())
                return;
            const double sx = double(part.width()) / whole.width();
            const double sy = double(part.height()) / whole.height();
            const int left = int(std::floor((shown.left() - whole.left()) * sx));
            const int top = int(std::floor((shown.top() - whole.top()) * sy));
            const int right = int(std::ceil((shown.right() + 1 - whole.left()) * sx));
            const int bottom = int(std::ceil((shown.bottom() + 1 - whole.top()) * sy));
            part = part.copy(left, top, std::max(1, right - left), std::max(1, bottom - top));
            d = TRect(shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1);
        }
        // Nearest-pixel scaling keeps hard edges: a 2-pixel source stretched to 6 gives each
        // source pixel three destination pixels.
        if (part.size() != QSize(d.Width(), d.Height()))
            part =
                part.scaled(d.Width(), d.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (sourceIsMonochrome) {
            // Black takes the text colour, white the background colour.
            QRgb fore = 0xFF000000u | Rgb24(FTextColor), back = 0xFF000000u | Rgb24(FBkColor);
            for (int y = 0; y < part.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? back : fore;
            }
        }
    } else if (usesSource) {
        // An operation that reads the source but has no source image draws nothing.
        return;
    }
    // The pattern is the brush colour, or the background colour when the brush is clear.
    uint32_t pattern = FBrush->Style() == bsClear ? Rgb24(FBkColor) : Rgb24(FBrush->Color());
    QRect area = ToQRect(d);
    if (rop == SRCCOPY) {
        // A plain copy: pixels with alpha 0 (transparent pictures) keep the destination.
        TCanvasPaint::Render(*this, area, pmCopy, [&](QPainter& p) {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawImage(area.topLeft(), part);
        });
        return;
    }
    QImage* image = DeviceImage();
    if (image) {
        // Only pixels on the image are combined. Part rows and columns are offset by where the
        // visible area starts inside the destination.
        QRect visible = area & image->rect();
        if (visible.isEmpty())
            return;
        QImage result(visible.size(), QImage::Format_ARGB32_Premultiplied);
        // An operation that reads neither source nor destination (a pattern copy, blackness,
        // whiteness ...) gives every pixel the same colour: a plain fill, which is what a
        // chart's gradient background draws by the hundred.
        const bool readsDestination = (((code >> 1) ^ code) & 0x55) != 0;
        if (!usesSource && !readsDestination) {
            result.fill(0xFF000000u | ApplyRop3(rop, pattern, 0, 0));
        } else {
            const QImage& dst = *image;
            for (int y = 0; y < visible.height(); ++y) {
                QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
                const QRgb* in = part.isNull() ? nullptr
                                               : reinterpret_cast<const QRgb*>(part.constScanLine(
                                                     y + visible.y() - area.y()));
                for (int x = 0; x < visible.width(); ++x) {
                    uint32_t dv = dst.pixel(visible.x() + x, visible.y() + y) & 0xFFFFFF;
                    // Without a part, sv is 0. That happens only when the operation does not read
                    // the source, so the value has no effect.
                    uint32_t sv = in ? in[x + visible.x() - area.x()] & 0xFFFFFF : 0;
                    out[x] = 0xFF000000u | ApplyRop3(rop, pattern, sv, dv);
                }
            }
        }
        TCanvasPaint::Render(*this, visible, pmCopy, [&](QPainter& p) {
            // Source composition writes the computed pixels unchanged, replacing the destination.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(visible.topLeft(), result);
        });
        return;
    }
    // Devices whose pixels cannot be read: the common operations map to Qt's raster
    // operations, the masked paint to an image transparent where the source is black.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop) {
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case ROP_DSNA:
        mode = QPainter::RasterOp_NotSourceAndDestination;
        break;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        break;
    case SRCERASE:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case ROP_PSDPXAX:
        // White source pixels become the pattern colour and all others fully transparent, so
        // SourceOver leaves the destination there.
        for (int y = 0; y < part.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFF000000u | pattern : 0;
        }
        break;
    case PATCOPY:
    case BLACKNESS:
    case WHITENESS:
        // Operations without a source get a new image of the destination size in their single
        // colour, since no source part was cut.
        part = QImage(area.size(), QImage::Format_ARGB32);
        part.fill(QColor::fromRgb(0xFF000000u | ApplyRop3(rop, pattern, 0, 0)));
        break;
    default:
        // Codes not listed draw the source part over the destination as a copy.
        break;
    }
    TCanvasPaint::Render(*this, area, pmCopy, [&](QPainter& p) {
        p.setCompositionMode(mode);
        p.drawImage(area.topLeft(), part);
    });
}

void TCanvas::DoPatBlt(const TRect& r, uint32_t rop) {
    // With a null image, DoStretchImage draws only operations that do not read the source.
    DoStretchImage(r, QImage(), TRect(), rop, false);
}

// Inverts the frame pixels whose x + y is even, so a second call on the same rectangle restores
// them. On an image, the inverted pixels are computed from the device and drawn with every other
// pixel transparent. On other devices, XOR with white through a Qt raster operation inverts them.
void TCanvas::DoFocusRect(const TRect& r) {
    TRect d = Normalized(LPtoDP(r));
    if (d.IsEmpty())
        return;
    // Every other pixel of the frame inverted.
    QImage* image = DeviceImage();
    auto onFrame = [&](int x, int y) {
        return ((x + y) & 1) == 0 &&
               (x == d.Left || x == d.Right - 1 || y == d.Top || y == d.Bottom - 1);
    };
    if (image) {
        QRect area = ToQRect(d) & image->rect();
        if (FHasClip)
            area &= FClip.ToQRegion().boundingRect();
        if (area.isEmpty())
            return;
        QImage result(area.size(), QImage::Format_ARGB32_Premultiplied);
        result.fill(0);
        const QImage& dst = *image;
        // The clip is tested pixel by pixel because the bounding box alone would let through
        // pixels outside a non-rectangular clip.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (onFrame(x, y) && (!FHasClip || FClip.Contains(x, y)))
                    result.setPixel(x - area.left(), y - area.top(),
                                    0xFF000000u | (~dst.pixel(x, y) & 0xFFFFFF));
        TCanvasPaint::Render(*this, area, pmCopy,
                             [&](QPainter& p) { p.drawImage(area.topLeft(), result); });
        return;
    }
    TCanvasPaint::Render(*this, ToQRect(d), pmXor, [&](QPainter& p) {
        p.setPen(QPen(Qt::white, 1));
        for (int x = d.Left; x < d.Right; ++x)
            for (int y : {d.Top, d.Bottom - 1})
                if (onFrame(x, y))
                    p.drawPoint(x, y);
        // The side columns skip the top and bottom rows already handled, so no pixel is toggled
        // twice.
        for (int y = d.Top + 1; y < d.Bottom - 1; ++y)
            for (int x : {d.Left, d.Right - 1})
                if (onFrame(x, y))
                    p.drawPoint(x, y);
    });
}

// ---------------------------------------------------------------------------
// Free functions

void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, int width) {
    // Draws width nested bevels, each one pixel further in: top and left in topColor, bottom and
    // right in bottomColor. Right and Bottom are made inclusive for the polylines and made
    // exclusive again at the end, so r returns shrunk by width on every side. The pen is left at
    // width 1 and bottomColor.
    canvas->Pen()->SetWidth(1);
    --r.Bottom;
    --r.Right;
    while (width > 0) {
        --width;
        TPoint topRight(r.Right, r.Top), bottomLeft(r.Left, r.Bottom);
        canvas->Pen()->SetColor(topColor);
        TPoint first[3] = {bottomLeft, r.TopLeft(), topRight};
        canvas->Polyline(first, 3);
        canvas->Pen()->SetColor(bottomColor);
        // Moving the end one pixel left makes the second polyline include the bottom-left corner,
        // so that corner takes bottomColor. The top-right corner, which the first polyline leaves
        // out, is where the second one starts.
        --bottomLeft.X;
        TPoint second[3] = {topRight, r.BottomRight(), bottomLeft};
        canvas->Polyline(second, 3);
        InflateRect(r, -1, -1);
    }
    ++r.Bottom;
    ++r.Right;
}

// Draws up to two one-pixel rings with FillRect strips, outer then inner, each using the first
// mask in its table that edge contains. Every side drawn moves rc in by one, so the next ring and
// the middle fill sit inside. BF_MONO or BF_FLAT replace both colours. With BF_ADJUST the caller's
// rectangle receives the remaining interior. The brush is left solid in the last colour used.
bool DrawEdge(TCanvas* canvas, TRect& r, unsigned edge, unsigned flags) {
    if (!canvas)
        return false;
    struct TLine {
        unsigned Mask;
        TColor TopLeft, BottomRight;
    };
    // Outer line first, then the inner one.
    const TLine outer[2] = {{BDR_RAISEDOUTER, cl3DLight, cl3DDkShadow},
                            {BDR_SUNKENOUTER, clBtnShadow, clBtnHighlight}};
    const TLine inner[2] = {{BDR_RAISEDINNER, clBtnHighlight, clBtnShadow},
                            {BDR_SUNKENINNER, cl3DDkShadow, cl3DLight}};
    TRect rc = r;
    auto line = [&](TColor tl, TColor br) {
        if (flags & BF_MONO)
            tl = br = clWindowFrame;
        else if (flags & BF_FLAT)
            tl = br = clBtnShadow;
        auto fill = [&](const TRect& part, TColor color) {
            canvas->Brush()->SetColor(color);
            canvas->Brush()->SetStyle(bsSolid);
            canvas->FillRect(part);
        };
        // Top and left strips span the full side first, then bottom and right overwrite their
        // ends, so the top-right and bottom-left corner pixels take the bottom-right colour.
        if (flags & BF_TOP)
            fill(TRect(rc.Left, rc.Top, rc.Right, rc.Top + 1), tl);
        if (flags & BF_LEFT)
            fill(TRect(rc.Left, rc.Top, rc.Left + 1, rc.Bottom), tl);
        if (flags & BF_BOTTOM)
            fill(TRect(rc.Left, rc.Bottom - 1, rc.Right, rc.Bottom), br);
        if (flags & BF_RIGHT)
            fill(TRect(rc.Right - 1, rc.Top, rc.Right, rc.Bottom), br);
        if (flags & BF_LEFT)
            ++rc.Left;
        if (flags & BF_TOP)
            ++rc.Top;
        if (flags & BF_RIGHT)
            --rc.Right;
        if (flags & BF_BOTTOM)
            --rc.Bottom;
    };
    // When both the raised and sunken bits of a ring are set, the first entry (raised) wins
    // because the loop stops at the first match.
    for (const TLine& l : outer)
        if (edge & l.Mask) {
            line(l.TopLeft, l.BottomRight);
            break;
        }
    for (const TLine& l : inner)
        if (edge & l.Mask) {
            line(l.TopLeft, l.BottomRight);
            break;
        }
    if (flags & BF_MIDDLE) {
        canvas->Brush()->SetColor(clBtnFace);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(rc);
    }
    if (flags & BF_ADJUST)
        r = rc;
    return true;
}
