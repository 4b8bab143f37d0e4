/*
 * Keeps a list of equal-sized images, cut from bitmap strips or scaled from icons and stored as
 * premultiplied ARGB, and draws them plain, over a background colour, or as a disabled silhouette.
 * Any change to size or contents edits the store and then calls Changed, which runs the list's own
 * handler and then each registered TChangeLink. A list and its links unhook each other from both
 * destructors. TDragImageList adds a borderless window that follows a screen point during a drag:
 * BeginDrag builds or reuses the window, DragMove moves it, ShowDragImage and HideDragImage toggle
 * it, and EndDrag stops the drag.
 */
#include "framework/gui/ImageList.h"

#include "framework/gui/WindowBridge.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

// Published defaults are Width and Height 16, Masked true, and BkColor clNone.
void TImageList::Publish(TPublisher<TImageList>& p) {
    p.Ordinal("BkColor", TypeInfoTColor(), &TImageList::BkColor, &TImageList::SetBkColor)
        .Default(clNone);
    p.Integer("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
    p.Bool("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
    p.Integer("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
}

// A link that is still registered removes itself, so the list's FLinks keeps no pointer to a
// destroyed link.
TChangeLink::~TChangeLink() {
    if (FSender)
        FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    if (FOnChange)
        FOnChange(FSender);
}

// Image i of the list is element i; every stored image is premultiplied ARGB.
struct TImageList::TImages : std::vector<QImage> {};

TImageList::TImageList(TComponent* owner)
    : TComponent(owner), FImages(std::make_unique<TImages>()) {}

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), FWidth(width), FHeight(height), FImages(std::make_unique<TImages>()) {}

// Links that outlive the list get their sender cleared, so their destructors do not call back into
// a destroyed list.
TImageList::~TImageList() {
    for (TChangeLink* link : FLinks)
        link->FSender = nullptr;
}

// Null links and links already held are ignored. A link attached to another list is moved off it
// first, so a link belongs to at most one list.
void TImageList::RegisterChanges(TChangeLink* link) {
    if (!link || std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
        return;
    if (link->FSender && link->FSender != this)
        link->FSender->UnRegisterChanges(link);
    link->FSender = this;
    FLinks.push_back(link);
}

// An unknown link is ignored; otherwise the link is detached in both directions.
void TImageList::UnRegisterChanges(TChangeLink* link) {
    auto it = std::find(FLinks.begin(), FLinks.end(), link);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    link->FSender = nullptr;
}

// The list's own handler runs before any link's.
void TImageList::Changed() {
    if (FOnChange)
        FOnChange(this);
    // A link's handler may register or unregister links: walk a copy, skipping those gone.
    std::vector<TChangeLink*> links = FLinks;
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->Change();
}

// Zero, negative and unchanged widths are ignored. A real change drops all images, since they were
// cut at the old size, and notifies.
void TImageList::SetWidth(int value) {
    if (value == FWidth || value <= 0)
        return;
    FWidth = value;
    FImages->clear();
    Changed();
}

// Same rules as SetWidth: all images are dropped on any real change of height.
void TImageList::SetHeight(int value) {
    if (value == FHeight || value <= 0)
        return;
    FHeight = value;
    FImages->clear();
    Changed();
}

namespace {

// Pixels as QImage::pixel answers them, read straight from the rows of a 32-bit image (the
// bitmaps' own format) rather than through a call per pixel; any other format is asked.
class TPixelReader {
public:
    // FDirect covers the three 32-bit formats whose rows hold QRgb values. FOpaque marks RGB32,
    // whose top byte At forces to 0xFF.
    explicit TPixelReader(const QImage& image)
        : FImage(image), FOpaque(image.format() == QImage::Format_RGB32),
          FDirect(FOpaque || image.format() == QImage::Format_ARGB32 ||
                  image.format() == QImage::Format_ARGB32_Premultiplied) {}

    // The direct path does no bounds check: x and y must lie inside the image.
    QRgb At(int x, int y) const {
        if (!FDirect)
            return FImage.pixel(x, y);
        const QRgb v = reinterpret_cast<const QRgb*>(FImage.constScanLine(y))[x];
        return FOpaque ? v | 0xFF000000u : v;
    }

private:
    // A reference: the image must outlive the reader.
    const QImage& FImage;
    bool FOpaque, FDirect;
};

// The images of a strip cut from the left, each of the list's size; masked pixels get
// alpha 0.
std::vector<QImage> CutImages(const QImage& strip, const QImage* mask, QRgb* maskColor, int w,
                              int h) {
    std::vector<QImage> result;
    // A null strip or a non-positive size yields no images.
    if (strip.isNull() || w <= 0 || h <= 0)
        return result;
    if (mask && mask->isNull())
        mask = nullptr;
    const TPixelReader stripPixels(strip);
    // The reader binds a reference, so an empty image lives here for the case without a mask; it
    // is not read then, because mask is null.
    const QImage noMask;
    const TPixelReader maskPixels(mask ? *mask : noMask);
    // Only whole tiles count, but at least one. A 40-wide strip with w 16 gives 2 images and drops
    // the last 8 columns. A 10-wide strip gives 1 image whose columns 10 to 15 stay transparent.
    int count = std::max(1, strip.width() / w);
    for (int i = 0; i < count; ++i) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(0);
        // Rows and columns past the strip keep the transparent fill.
        for (int y = 0; y < h && y < strip.height(); ++y) {
            QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w && i * w + x < strip.width(); ++x) {
                // The strip's own alpha is discarded: transparency comes only from the mask or the
                // key colour.
                QRgb c = stripPixels.At(i * w + x, y) | 0xFF000000u;
                bool masked = false;
                // A white mask pixel hides the strip pixel; tile pixels outside the mask's area
                // stay visible.
                if (mask && i * w + x < mask->width() && y < mask->height())
                    masked = (maskPixels.At(i * w + x, y) & 0xFFFFFF) == 0xFFFFFF;
                // A key colour, when given, decides alone and overrides the mask: pixels whose RGB
                // equals the key's RGB become transparent.
                if (maskColor)
                    masked = (c & 0xFFFFFF) == (*maskColor & 0xFFFFFF);
                out[x] = masked ? 0u : c;
            }
        }
        result.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return result;
}

} // namespace

// Returns the index of the first added image, or -1 for a missing or empty bitmap. A strip n tiles
// wide adds n images with a single notification.
int TImageList::Add(const TBitmap* image, const TBitmap* mask) {
    if (!image || image->Empty())
        return -1;
    // m is kept here because CutImages takes its address.
    QImage m = mask ? mask->ToImage() : QImage();
    auto images = CutImages(image->ToImage(), mask ? &m : nullptr, nullptr, FWidth, FHeight);
    int first = Count();
    FImages->insert(FImages->end(), images.begin(), images.end());
    Changed();
    return first;
}

// Works like Add, but transparency comes from the key colour instead of a mask bitmap.
int TImageList::AddMasked(const TBitmap* image, TColor maskColor) {
    if (!image || image->Empty())
        return -1;
    QRgb key = ColorToQColor(maskColor).rgb();
    auto images = CutImages(image->ToImage(), nullptr, &key, FWidth, FHeight);
    int first = Count();
    FImages->insert(FImages->end(), images.begin(), images.end());
    Changed();
    return first;
}

// The icon is stretched to the list size without keeping its aspect ratio, and exactly one image
// is added.
int TImageList::AddIcon(const TIcon* icon) {
    if (!icon || icon->Empty())
        return -1;
    FImages->push_back(icon->Image()
                           .scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    Changed();
    return Count() - 1;
}

// Out-of-range indexes are ignored; later images shift down by one index.
void TImageList::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    FImages->erase(FImages->begin() + index);
    Changed();
}

int TImageList::Count() const {
    return int(FImages->size());
}

void TImageList::Clear() {
    FImages->clear();
    Changed();
}

// Only the bitmap's first tile replaces the entry; any further tiles are discarded.
void TImageList::Replace(int index, const TBitmap* image, const TBitmap* mask) {
    if (index < 0 || index >= Count() || !image || image->Empty())
        return;
    QImage m = mask ? mask->ToImage() : QImage();
    auto images = CutImages(image->ToImage(), mask ? &m : nullptr, nullptr, FWidth, FHeight);
    (*FImages)[size_t(index)] = images.front();
    Changed();
}

// Returns a copy, or a null image when out of range. When BkColor is not clNone, transparent areas
// are filled with it, so the result is opaque.
QImage TImageList::ImageAt(int index) const {
    if (index < 0 || index >= Count())
        return QImage();
    QImage img = (*FImages)[size_t(index)];
    if (FBkColor != clNone) {
        QImage back(img.size(), QImage::Format_ARGB32_Premultiplied);
        back.fill(ColorToQColor(FBkColor));
        QPainter p(&back);
        p.drawImage(0, 0, img);
        p.end();
        return back;
    }
    return img;
}

// The image is composed over white, so the bitmap receives opaque RGB32. A null target or a bad
// index leaves the bitmap untouched.
void TImageList::GetBitmap(int index, TBitmap* image) const {
    if (!image)
        return;
    QImage img = ImageAt(index);
    if (img.isNull())
        return;
    QImage opaque(img.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, img);
    p.end();
    image->SetImage(opaque);
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    Draw(canvas, x, y, index, dsNormal, enabled);
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, TDrawingStyle style,
                      bool enabled) const {
    if (!canvas || index < 0 || index >= Count())
        return;
    // The whole image is drawn at list size at x, y.
    TRect dest = Bounds(x, y, FWidth, FHeight);
    TRect src(0, 0, FWidth, FHeight);
    if (enabled) {
        // dsTransparent draws the stored image and ignores BkColor; any other style goes through
        // ImageAt and gets the background.
        QImage img = style == dsTransparent ? (*FImages)[size_t(index)] : ImageAt(index);
        canvas->StretchBltImage(dest, img, src, SRCCOPY);
        return;
    }
    // Disabled: the image's shape (its dark pixels) in the highlight colour one pixel down
    // and right, then in the shadow colour.
    const QImage& img = (*FImages)[size_t(index)];
    // Builds a flat silhouette: transparent pixels and light ones (gray 192 or above) are skipped,
    // and every other pixel becomes opaque colour c.
    auto shape = [&](TColor color) {
        QImage s(img.size(), QImage::Format_ARGB32_Premultiplied);
        s.fill(0);
        QRgb c = 0xFF000000u | (ColorToQColor(color).rgb() & 0xFFFFFF);
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx) {
                QRgb p = img.pixel(xx, yy);
                if (qAlpha(p) == 0)
                    continue;
                if (qGray(p) < 192)
                    s.setPixel(xx, yy, c);
            }
        return s;
    };
    // The shadow is drawn second, over the offset highlight, so the highlight shows only as a rim
    // on the bottom and right.
    canvas->StretchBltImage(Bounds(x + 1, y + 1, FWidth, FHeight), shape(clBtnHighlight), src,
                            SRCCOPY);
    canvas->StretchBltImage(dest, shape(clBtnShadow), src, SRCCOPY);
}

// Copies fields directly rather than through SetWidth or SetHeight, so the copied images are not
// cleared, and notifies once. Self-assignment does nothing, and other source types go to the base
// class.
void TImageList::AssignFrom(const TPersistent* source) {
    if (auto* l = dynamic_cast<const TImageList*>(source)) {
        if (l == this)
            return;
        FWidth = l->FWidth;
        FHeight = l->FHeight;
        FBkColor = l->FBkColor;
        FMasked = l->FMasked;
        *FImages = *l->FImages;
        Changed();
        return;
    }
    TComponent::AssignFrom(source);
}

// ---------------------------------------------------------------------------
// TDragImageList

namespace {

// A borderless top-level window that shows one picture and lets the mouse pass: half
// see-through over what lies below, or opaque on a colour. Which of the two is fixed when
// the window is made (a see-through window needs a visual with alpha).
class TDragImageWindow : public QWidget {
public:
    // These window flags and attributes keep the window from taking clicks, focus or activation.
    explicit TDragImageWindow(bool translucent)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus),
          Translucent(translucent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (translucent)
            setAttribute(Qt::WA_TranslucentBackground);
        else
            setAttribute(Qt::WA_OpaquePaintEvent);
    }
    const bool Translucent;
    QImage Picture;
    QColor Background;

protected:
    // Source mode replaces the whole buffer with full transparency or the background colour; the
    // picture then goes on top, at 75% opacity when translucent.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Translucent ? QColor(Qt::transparent) : Background);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (Translucent)
            p.setOpacity(0.75);
        p.drawImage(0, 0, Picture);
    }
};

} // namespace

// Defined here, so only this file knows the widget type.
struct TDragImageList::TWindow {
    explicit TWindow(bool translucent) : Widget(translucent) {}
    TDragImageWindow Widget;
};

TDragImageList::TDragImageList(TComponent* owner) : TImageList(owner) {}

TDragImageList::~TDragImageList() {
    WindowSystemDetail::ForgetDragImages(this);
}

// An out-of-range index returns false and keeps the previous picture; during a drag the live
// window is updated and moved at once.
bool TDragImageList::SetDragImage(int index, int hotSpotX, int hotSpotY) {
    if (index < 0 || index >= Count())
        return false;
    FIndex = index;
    FHotSpot = TPoint(hotSpotX, hotSpotY);
    if (FWindow) {
        FWindow->Widget.Picture = ImageAt(FIndex);
        Place();
    }
    return true;
}

// Stored even without a window, so the next BeginDrag picks it up.
void TDragImageList::SetOpaqueColor(TColor value) {
    FOpaqueColor = value;
    if (FWindow)
        FWindow->Widget.Background = ColorToQColor(value);
}

void TDragImageList::BeginDrag(const TPoint& screenPoint) {
    // A picture still up from a drag that was never ended goes before the new drag starts.
    HideDragImage();
    FDragging = true;
    FPosition = screenPoint;
    // Asked at every drag: a compositing manager may have started or stopped since the last.
    const bool translucent = WindowSystemDetail::ScreenCanBlend();
    // Translucency is fixed when the window is made, so a window of the wrong kind is discarded
    // and rebuilt.
    if (FWindow && FWindow->Widget.Translucent != translucent)
        FWindow.reset();
    if (!FWindow)
        FWindow = std::make_unique<TWindow>(translucent);
    FWindow->Widget.Picture = ImageAt(FIndex);
    FWindow->Widget.Background = ColorToQColor(FOpaqueColor);
    // The window is kept at least 1 by 1 pixel.
    FWindow->Widget.resize(std::max(1, Width()), std::max(1, Height()));
    Place();
}

// Records the point and moves the window; it does not show a hidden picture.
void TDragImageList::DragMove(const TPoint& screenPoint) {
    FPosition = screenPoint;
    Place();
}

// Needs BeginDrag first, which guarantees FWindow exists; an empty list shows nothing.
void TDragImageList::ShowDragImage() {
    if (!FDragging || FShown || Count() == 0)
        return;
    FShown = true;
    Place();
    FWindow->Widget.show();
    FWindow->Widget.raise();
}

void TDragImageList::HideDragImage() {
    // The window is hidden whatever the flag says, so no picture outlives its drag.
    FShown = false;
    if (FWindow && FWindow->Widget.isVisible())
        FWindow->Widget.hide();
}

void TDragImageList::EndDrag() {
    HideDragImage();
    FDragging = false;
}

// Example: a point of (100,50), a hot spot of (8,8) and a 16 by 16 list give (92,42,108,58). An
// empty rect is returned unless DragImageVisible.
TRect TDragImageList::DragImageRect() const {
    if (!DragImageVisible())
        return TRect();
    const int left = FPosition.X - FHotSpot.X, top = FPosition.Y - FHotSpot.Y;
    return TRect(left, top, left + Width(), top + Height());
}

// The window's top-left is the drag point minus the hot spot, which puts the hot spot under the
// point.
void TDragImageList::Place() {
    if (FWindow)
        FWindow->Widget.move(FPosition.X - FHotSpot.X, FPosition.Y - FHotSpot.Y);
}
