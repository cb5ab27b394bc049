// The picture control and its bitmap.
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QWidget>

using namespace platform;

namespace {

TEST(TImage, CreatesItsBitmapAtItsSizeOnFirstDraw) {
  QWidget window;
  TImage image(&window);
  image.setGeometry(0, 0, 30, 20);
  EXPECT_TRUE(image.Bitmap().isNull());
  // Reaching for the canvas is enough to make the bitmap.
  image.Canvas().Brush.Color = clGreen;
  EXPECT_EQ(image.Bitmap().size(), QSize(30, 20));
  image.Canvas().FillRect(0, 0, 30, 20);
  // The fill stops short of x 30 and y 20, so 29,19 is its last pixel.
  EXPECT_EQ(image.Bitmap().pixelColor(29, 19), QColor(0, 128, 0));
}

}  // namespace
