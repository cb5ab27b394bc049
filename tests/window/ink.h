// One rule for where drawn text left ink on a picture of a control.
#pragma once

#include <QImage>

// Ink is a pixel clearly darker than the background; faint too, as at small
// sizes a smoothed quote mark or dot is light gray.
inline bool IsInk(const QImage& image, int x, int y, QRgb background) {
  return qGray(image.pixel(x, y)) < qGray(background) - 32;
}
