/*
 * Converts by scaling the distance from the screen's top left corner, which itself stays put: with
 * origin 1920 and factor 2, x 2020 becomes 2120, and dividing brings it back.
 */
#include "platform/ScreenPixels.h"

#include <QScreen>
#include <QSizeF>
#include <QWidget>

namespace platform {

QRect ToScreenPixels(const QRect& rect, QPoint origin, qreal factor) {
  // Scaling about an origin other than zero would move the null rectangle and so give nowhere a
  // place.
  if (rect == QRect()) return rect;
  const QPointF topLeft = QPointF(rect.topLeft() - origin) * factor + origin;
  return {topLeft.toPoint(), (QSizeF(rect.size()) * factor).toSize()};
}

QPoint FromScreenPixels(QPoint point, QPoint origin, qreal factor) {
  return (QPointF(point - origin) / factor).toPoint() + origin;
}

namespace {
QPoint OriginOf(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  return screen ? screen->geometry().topLeft() : QPoint();
}
}  // namespace

QRect ToScreenPixels(const QWidget& widget, const QRect& rect) {
  return ToScreenPixels(rect, OriginOf(widget), widget.devicePixelRatioF());
}

QPoint FromScreenPixels(const QWidget& widget, QPoint point) {
  return FromScreenPixels(point, OriginOf(widget), widget.devicePixelRatioF());
}

}  // namespace platform
