#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <bit>

#include "platform/Graphics.h"

using namespace platform;

namespace {

// A TColor holds 0x00BBGGRR; the colours the pixels are checked for are
// written out as the bitmap holds them.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;
const QColor kBlueRgb(0, 0, 255), kYellowRgb(255, 255, 0), kGreenRgb(0, 128, 0), kBlackRgb(0, 0, 0);

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest()
      : bitmap(40, 40, QImage::Format_RGB32),
        canvas(bitmap, [this](const QRect& r) { changed |= r; }) {
    bitmap.fill(Qt::white);
  }
  QColor At(int x, int y) const { return bitmap.pixelColor(x, y); }

  // The smallest rectangle holding every pixel that is not white.
  QRect Inked() const {
    QRect ink;
    for (int y = 0; y < bitmap.height(); ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (At(x, y) != Qt::white) ink |= QRect(x, y, 1, 1);
    return ink;
  }

  QImage bitmap;
  TCanvas canvas;
  QRect changed;
};

TEST_F(CanvasTest, FillRectLeavesRightAndBottomEdges) {
  canvas.Brush.Color = clGreen;
  canvas.FillRect(2, 3, 12, 8);
  EXPECT_EQ(Inked(), QRect(QPoint(2, 3), QPoint(11, 7)));
  EXPECT_EQ(At(2, 3), kGreenRgb);
  EXPECT_EQ(At(11, 7), kGreenRgb);
  EXPECT_EQ(changed, Inked());
}

TEST_F(CanvasTest, FillRectClipsAndIgnoresEmptyBoxes) {
  canvas.Brush.Color = clGreen;
  canvas.FillRect(5, 5, 5, 9);
  canvas.FillRect(9, 9, 4, 4);
  EXPECT_TRUE(Inked().isNull());
  canvas.FillRect(-10, -10, 100, 100);
  EXPECT_EQ(Inked(), bitmap.rect());
}

TEST_F(CanvasTest, EllipseIsInscribedWithFarEdgesExcluded) {
  struct Box {
    int x1, y1, x2, y2;
  };
  for (const Box box :
       {Box{0, 0, 10, 10}, Box{5, 7, 25, 27}, Box{10, 10, 30, 20}, Box{3, 3, 32, 32}}) {
    SCOPED_TRACE(testing::Message() << box.x1 << "," << box.y1 << "," << box.x2 << "," << box.y2);
    bitmap.fill(Qt::white);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = kBlue;
    canvas.Ellipse(box.x1, box.y1, box.x2, box.y2);
    EXPECT_EQ(Inked(), QRect(QPoint(box.x1, box.y1), QPoint(box.x2 - 1, box.y2 - 1)));
    const int cx = (box.x1 + box.x2) / 2, cy = (box.y1 + box.y2) / 2;
    EXPECT_EQ(At(cx, cy), kBlueRgb);
    EXPECT_EQ(At(box.x1, cy), kBlackRgb);
    EXPECT_EQ(At(box.x2 - 1, cy), kBlackRgb);
    EXPECT_EQ(At(cx, box.y1), kBlackRgb);
    EXPECT_EQ(At(cx, box.y2 - 1), kBlackRgb);
    // Mirror images left to right and top to bottom.
    for (int y = box.y1; y < box.y2; ++y)
      for (int x = box.x1; x < box.x2; ++x) {
        ASSERT_EQ(At(x, y), At(box.x1 + box.x2 - 1 - x, y)) << x << "," << y;
        ASSERT_EQ(At(x, y), At(x, box.y1 + box.y2 - 1 - y)) << x << "," << y;
      }
  }
}

TEST_F(CanvasTest, FontSizeInPointsGivesCharacterHeightInPixels) {
  const int expected[] = {13, 15, 16, 17, 19};
  for (int points = 10; points <= 14; ++points) {
    canvas.Font.SetSize(points);
    EXPECT_EQ(canvas.Font.Height, -expected[points - 10]);
    EXPECT_EQ(canvas.Font.Size(), points);
  }
}

TEST_F(CanvasTest, TextOutFillsTheTextCellWithTheBrush) {
  bitmap = QImage(200, 200, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  canvas.Brush.Color = kBlue;
  canvas.Font.Color = clWhite;
  for (const int height : {100, 30, -12}) {
    SCOPED_TRACE(height);
    bitmap.fill(Qt::white);
    canvas.Font.Height = height;
    const int width = canvas.TextWidth("05");
    const int cell = canvas.TextHeight("05");
    if (height > 0) {
      EXPECT_EQ(cell, height);
    }
    ASSERT_GT(width, 0);
    canvas.TextOut(20, 30, "05");
    // The cell's corners are brush, just outside them is untouched.
    EXPECT_EQ(At(20, 30), kBlueRgb);
    EXPECT_EQ(At(20 + width - 1, 30), kBlueRgb);
    EXPECT_EQ(At(20, 30 + cell - 1), kBlueRgb);
    EXPECT_EQ(At(20 + width, 30), QColor(Qt::white));
    EXPECT_EQ(At(20, 30 + cell), QColor(Qt::white));
    EXPECT_EQ(At(19, 30), QColor(Qt::white));
    // Some ink of the font colour inside the cell.
    bool ink = false;
    for (int y = 30; y < 30 + cell && !ink; ++y)
      for (int x = 20; x < 20 + width && !ink; ++x) ink = At(x, y) != kBlueRgb;
    EXPECT_TRUE(ink);
  }
}

TEST_F(CanvasTest, LongerTextHasAWiderCell) {
  canvas.Font.Height = 100;
  EXPECT_GT(canvas.TextWidth("100"), canvas.TextWidth("05"));
  EXPECT_GT(canvas.TextWidth("05"), canvas.TextWidth("5"));
}

TEST_F(CanvasTest, AttributesCarryBetweenOperations) {
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = kYellow;
  canvas.Ellipse(0, 0, 20, 20);
  // The text takes the brush the ellipse left, the fill after it too.
  canvas.Font.Height = -12;
  canvas.TextOut(25, 0, "1");
  EXPECT_EQ(At(25, 0), kYellowRgb);
  canvas.FillRect(30, 30, 32, 32);
  EXPECT_EQ(At(30, 30), kYellowRgb);
  canvas.Brush.Color = kBlue;
  canvas.Ellipse(0, 20, 20, 40);
  EXPECT_EQ(At(0, 30), kBlackRgb);
  EXPECT_EQ(At(10, 30), kBlueRgb);
}

// Plain values are 0x00BBGGRR, and bits above their low three bytes are
// ignored; negative ones pick the desktop's colour by their low byte (the
// indices the README names), and an index with no colour gives black.
TEST(ColorToRGB, MapsPlainSystemAndOversizedValues) {
  const QPalette palette = QGuiApplication::palette();
  auto desktop = [&](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
  const QColor kNone(0, 0, 0);
  const struct {
    uint32_t value;
    QColor expected;
  } rows[] = {
      {0x0000FF, QColor(255, 0, 0)},
      {0x008000, QColor(0, 128, 0)},
      {0x00FF00, QColor(0, 255, 0)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
      {0x01FF0000, QColor(0, 0, 255)},
      {0x7FFFFFFF, QColor(255, 255, 255)},
      {0x80000005, desktop(QPalette::Base)},             // window
      {0x80000008, desktop(QPalette::WindowText)},       // window text
      {0x8000000D, desktop(QPalette::Highlight)},        // selection
      {0x8000000E, desktop(QPalette::HighlightedText)},  // selected text
      {0x8000000F, desktop(QPalette::Button)},           // button face
      {0x80000012, desktop(QPalette::ButtonText)},       // button text
      {0x80000000, desktop(QPalette::Button)},           // INT32_MIN: index 0
      {0xFFFFFF0F, desktop(QPalette::Button)},           // any high bits
      {0x80000019, kNone},                               // 25: no colour
      {0x8000001F, kNone},                               // 31: no colour
      {0xFFFFFFFF, kNone},                               // 255: no colour
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(ColorToRGB(std::bit_cast<TColor>(row.value)), row.expected);
  }
}

}  // namespace
