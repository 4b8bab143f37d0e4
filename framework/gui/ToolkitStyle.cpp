#include "framework/gui/ToolkitStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The extension button's icon of a menu bar or a tool bar that is too short for its items:
// two chevrons pointing along the bar ("»" for a horizontal bar, the same turned down for
// a vertical one), in the palette's text colour.
QIcon ExtensionIcon(bool horizontal, const QColor& color) {
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, side / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const double u = side / 16.0;
        for (double x0 : {4.0, 8.5}) {
            QPointF points[] = {{x0 * u, 4 * u}, {(x0 + 3.5) * u, 8 * u}, {x0 * u, 12 * u}};
            if (!horizontal)
                for (QPointF& pt : points)
                    pt = QPointF(pt.y(), pt.x());
            p.drawPolyline(points, 3);
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The desktop's focus rectangle: every other pixel of the rectangle's edge, in the text
// colour, around a button's caption, a check box's label or a list's current item. The
// base style's own mark there is a faint tint a user hardly sees.
void DrawFocusRectangle(QPainter* painter, const QRect& r, const QColor& color) {
    if (r.width() < 1 || r.height() < 1)
        return;
    QPolygon dots;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            dots << QPoint(x, y);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(color, 1));
    painter->drawPoints(dots);
    painter->restore();
}

// Marks the option's control as reached by the keyboard while it draws, so that the base
// style draws its focus mark (the frame in the highlight colour, the focus rectangle) on
// whatever has the focus. The base style shows that mark only after a Tab handled by the
// toolkit itself; the window controls move the focus themselves, and a keyboard user must
// see where it stands whichever way it got there. The options are the drawing widget's own
// objects, made for this one call; the state is put back when the drawing is done.
class TFocusShown {
public:
    explicit TFocusShown(const QStyleOption* option)
        : FOption(const_cast<QStyleOption*>(option)),
          FOld(option ? option->state : QStyle::State()) {
        if (FOption && (FOld & QStyle::State_HasFocus))
            FOption->state |= QStyle::State_KeyboardFocusChange;
    }
    ~TFocusShown() {
        if (FOption)
            FOption->state = FOld;
    }
    TFocusShown(const TFocusShown&) = delete;
    TFocusShown& operator=(const TFocusShown&) = delete;

private:
    QStyleOption* FOption;
    QStyle::State FOld;
};

class TToolkitStyle : public QProxyStyle {
public:
    // The toolkit's own style, the same on every desktop.
    TToolkitStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            DrawFocusRectangle(painter, option->rect, option->palette.color(QPalette::WindowText));
            return;
        }
        TFocusShown shown(option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        TFocusShown shown(option);
        QProxyStyle::drawControl(element, option, painter, widget);
        // A push button's focus rectangle inside its frame: the highlight-coloured frame
        // alone is also the default button's mark, so it cannot tell which button has the
        // focus.
        if (element == CE_PushButton && (option->state & State_HasFocus))
            DrawFocusRectangle(painter, option->rect.adjusted(4, 4, -5, -5),
                               option->palette.color(QPalette::ButtonText));
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        TFocusShown shown(option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // A scroll bar with the focus marks its thumb, which the arrow keys move.
        if (control == CC_ScrollBar && (option->state & State_HasFocus)) {
            const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
            DrawFocusRectangle(painter, thumb.adjusted(2, 2, -3, -3),
                               option->palette.color(QPalette::ButtonText));
        }
    }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton) {
            const QPalette palette = option ? option->palette : QApplication::palette();
            return ExtensionIcon(icon == SP_ToolBarHorizontalExtensionButton,
                                 palette.color(QPalette::ButtonText));
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

void InstallToolkitStyle() {
    static bool installed = false;
    if (installed || !QApplication::instance())
        return;
    installed = true;
    QApplication::setStyle(new TToolkitStyle);
}
