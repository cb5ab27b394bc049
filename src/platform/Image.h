// The picture control: a bitmap drawn on through a canvas.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/Graphics.h"

namespace platform {

// Shows a bitmap that is created at the control's size the first time
// something draws on it. Until then the control shows its parent's background.
class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent);
  ~TImage() override;

  TCanvas& Canvas();
  // Null until something has drawn.
  const QImage& Bitmap() const { return bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bitmap_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace platform
