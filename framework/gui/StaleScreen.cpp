#include "framework/gui/StaleScreen.h"

#include "framework/gui/Bitmaps.h"
#include "framework/gui/Messages.h"
#include "framework/gui/RandomWalk.h"
#include "framework/gui/TestKit.h"
#include "framework/gui/WindowBridge.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace TestKit {

namespace {

// What the screen holds of the top-level window: its backing store, the picture the
// window system shows (read where it lies when the store keeps it in memory, as the
// off-screen and X platforms do; else through the screen), as 32-bit pixels. With copy, a
// picture of its own; else valid until the window paints again.
QImage ScreenPixels(QWidget* top, bool copy) {
    if (!top->isVisible())
        return QImage();
    QBackingStore* store = top->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        if (image->depth() == 32 && image->width() >= top->width() &&
            image->height() >= top->height()) {
            const QImage shown(image->constBits(), top->width(), top->height(),
                               image->bytesPerLine(), image->format());
            return copy ? shown.copy() : shown;
        }
    }
    QScreen* screen = top->screen();
    if (!screen)
        return QImage();
    QImage image = screen->grabWindow(top->winId()).toImage();
    if (image.depth() != 32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// Every form of the tree (the window and the forms docked in it) told its size again, as
// when the window manager sizes the window: what a form draws or lays out for its size is
// made anew from its data.
void ResizeForms(TControl* control) {
    auto* w = dynamic_cast<TWinControl*>(control);
    if (!w || !w->Visible())
        return;
    if (dynamic_cast<TCustomForm*>(w) && w->HandleAllocated()) {
        const TRect client = w->ClientRect();
        w->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    for (int i = 0; i < w->ControlCount(); ++i)
        ResizeForms(w->Controls(i));
}

// Every control of the tree asked to paint afresh, with what it keeps between paints (a
// chart's picture, a control's own buffer) thrown away as its Invalidate does.
void InvalidateTree(TControl* control) {
    control->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(control))
        for (int i = 0; i < w->ControlCount(); ++i)
            InvalidateTree(w->Controls(i));
}

// The text caret of the focused control in the window, in the window's coordinates, with
// a pixel around it (a caret drawn at a fractional place).
QRect CaretRect(QWidget* top) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != top || !focus->testAttribute(Qt::WA_InputMethodEnabled))
        return QRect();
    const QRect caret = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (caret.height() <= 0)
        return QRect();
    return QRect(focus->mapTo(top, caret.topLeft()), caret.size())
        .normalized()
        .adjusted(-2, -1, 2, 1);
}

// Whether two pixels differ as a person sees it: by more than four levels in a colour.
// Less is what the toolkit leaves where it painted a part of a control alone (a scroll
// bar's soft edges after a press on its groove repainted the groove only), not a picture
// kept from before.
bool Visibly(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) > 4 || std::abs(qGreen(a) - qGreen(b)) > 4 ||
           std::abs(qBlue(a) - qBlue(b)) > 4;
}

// The innermost control at a point of the window (graphic controls included).
const TControl* ControlAt(QWidget* top, QPoint at) {
    QWidget* w = top->childAt(at);
    TWinControl* control = nullptr;
    for (; w && !control; w = w == top ? nullptr : w->parentWidget())
        control = TWindowBridge::ControlOfWidget(w);
    if (!control)
        control = TWindowBridge::ControlOfWidget(top);
    if (!control)
        return nullptr;
    const QPoint local = control->Widget()->mapFrom(top, at);
    const TRect nc = control->NonClientBorder();
    const TPoint client(local.x() - nc.Left, local.y() - nc.Top);
    for (int i = control->ControlCount() - 1; i >= 0; --i) {
        TControl* c = control->Controls(i);
        if (!dynamic_cast<TWinControl*>(c) && c->Visible() && PtInRect(c->BoundsRect(), client))
            return c;
    }
    return control;
}

} // namespace

void ShownPicture(TControl* control, TBitmap& picture) {
    picture.SetImage(QImage());
    auto* win = dynamic_cast<TWinControl*>(control);
    TWinControl* holder = win ? win : control->Parent();
    if (!holder || !holder->HandleAllocated() || !control->Showing())
        return;
    QWidget* widget = holder->Widget();
    QWidget* top = widget->window();
    if (!top || !top->windowHandle() || !top->windowHandle()->isExposed())
        return;
    QPoint at = widget->mapTo(top, QPoint(0, 0));
    if (!win) {
        const TRect nc = holder->NonClientBorder();
        at += QPoint(control->Left() + nc.Left, control->Top() + nc.Top);
    }
    const QImage shown = ScreenPixels(top, false);
    if (!shown.isNull())
        picture.SetImage(shown.copy(at.x(), at.y(), control->Width(), control->Height())
                             .convertToFormat(QImage::Format_RGB32));
}

std::string TStaleScreen::Text() const {
    if (!Stale())
        return "";
    return std::to_string(Pixels) + " pixels of " + Control + " (" + std::to_string(Where.Left) +
           "," + std::to_string(Where.Top) + ")-(" + std::to_string(Where.Right) + "," +
           std::to_string(Where.Bottom) + ") differ from a fresh paint";
}

TStaleScreen CheckFreshScreen(TWinControl* form, TBitmap* screen, TBitmap* fresh) {
    TStaleScreen result;
    ProcessMessages();
    QWidget* w = form ? form->WidgetIfAllocated() : nullptr;
    QWidget* top = w ? w->window() : nullptr;
    if (!top || !top->isVisible() || !top->updatesEnabled())
        return result;
    const QImage before = ScreenPixels(top, true);
    if (before.isNull())
        return result;
    // The whole window painted again, at once, into what the screen shows.
    if (TWinControl* control = TWindowBridge::ControlOfWidget(top)) {
        ResizeForms(control);
        InvalidateTree(control);
    }
    for (QWidget* child : top->findChildren<QWidget*>())
        child->update();
    top->repaint();
    const QImage after = ScreenPixels(top, false);
    if (screen)
        screen->SetImage(before);
    if (fresh)
        fresh->SetImage(after.copy());
    result.Width = std::min(before.width(), after.width());
    result.Height = std::min(before.height(), after.height());
    const QRect caret = CaretRect(top);
    const int width = result.Width, height = result.Height;
    // Kept between checks: a walk checks after every step.
    static std::vector<uint8_t> differs, rowDiffers;
    differs.assign(size_t(width) * size_t(height), 0);
    rowDiffers.assign(size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, size_t(width) * sizeof(QRgb)) == 0)
            continue;
        for (int x = 0; x < width; ++x) {
            const bool differ = Visibly(a[x], b[x]) && !caret.contains(x, y);
            differs[size_t(y) * size_t(width) + size_t(x)] = differ;
            rowDiffers[size_t(y)] |= uint8_t(differ);
        }
    }
    auto differsAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               differs[size_t(y) * size_t(width) + size_t(x)] != 0;
    };
    QPoint first(-1, -1);
    QRect where;
    for (int y = 0; y < height; ++y) {
        if (!rowDiffers[size_t(y)])
            continue;
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!differsAt(x, y))
                continue;
            // A focus mark inverts every other pixel of its frame: an inverted pixel with no
            // differing neighbour beside, above or below it belongs to one, shown on one
            // side only.
            if (((a[x] ^ b[x]) & 0xFFFFFF) == 0xFFFFFF && !differsAt(x - 1, y) &&
                !differsAt(x + 1, y) && !differsAt(x, y - 1) && !differsAt(x, y + 1))
                continue;
            if (result.Pixels++ == 0)
                first = QPoint(x, y);
            where |= QRect(x, y, 1, 1);
        }
    }
    if (result.Pixels > 0) {
        result.Where = TRect(where.left(), where.top(), where.right() + 1, where.bottom() + 1);
        const TControl* at = ControlAt(top, first);
        result.Control = at ? TRandomWalk::NameOf(at) : top->metaObject()->className();
    }
    return result;
}

std::string StaleScreenText(TWinControl* form) {
    return CheckFreshScreen(form).Text();
}

void TRandomWalk::CheckScreen() {
    TCustomForm* form = TopForm();
    TBitmap screen, fresh;
    const TStaleScreen s = CheckFreshScreen(form, &screen, &fresh);
    if (!s.Stale())
        return;
    Finding("the window " + NameOf(form) + " shows what a fresh paint of it does not: " + s.Text());
    // Both pictures in the walk's folder, for a person to look at (kept with --keep).
    const std::string stem = FFolder + "/stale-step-" + std::to_string(FStep);
    if (SaveBitmapToPng(screen, stem + "-screen.png") &&
        SaveBitmapToPng(fresh, stem + "-fresh.png"))
        Log("    pictures: " + stem + "-screen.png, " + stem + "-fresh.png");
}

} // namespace TestKit
