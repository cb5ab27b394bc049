/*
 * Drawing lands in a bitmap made on first use, and each rectangle the canvas reports as changed
 * schedules a repaint there.
 */
#include "platform/Image.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
  if (!canvas_) {
    // Sized once, so a control resized later keeps this bitmap.
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
    canvas_ = std::make_unique<TCanvas>(bitmap_, [this](const QRect& area) { update(area); });
  }
  return *canvas_;
}

void TImage::paintEvent(QPaintEvent* event) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  // Any part of the control beyond the bitmap is left unpainted.
  const QRect area = event->rect() & bitmap_.rect();
  painter.drawImage(area, bitmap_, area);
}

}  // namespace platform
