#pragma once
// A right click as the window system gives it: to the widget's window, which hands the
// press and release to the widget under the point and asks it for its context menu. A
// menu that runs a nested loop (a scroll bar's) runs it inside this call; the release goes
// only to a window that is still there when the menu's loop ends.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

inline void RightClickThroughWindow(QWidget* widget, QPoint at) {
    const QPointer<QWidget> top = widget->window();
    const QPointF local(widget->mapTo(top, at));
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(top->windowHandle(), &press);
    if (!top)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(top->windowHandle(), &release);
}
