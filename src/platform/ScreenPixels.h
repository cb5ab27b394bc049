// Places in the screen's pixels and in Qt's device-independent ones. Qt
// scales each screen about its top left corner, by its device pixel ratio;
// the display server, screen readers and magnifiers count the screen's.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// On a screen whose top left corner is origin (the same in both kinds of
// pixels) and whose scale is factor. A null rectangle stays null: nowhere.
QRect ToScreenPixels(const QRect& rect, QPoint origin, qreal factor);
QPoint FromScreenPixels(QPoint point, QPoint origin, qreal factor);

// On the screen the widget stands on, at its scale.
QRect ToScreenPixels(const QWidget& widget, const QRect& rect);
QPoint FromScreenPixels(const QWidget& widget, QPoint point);

}  // namespace platform
