// The status bar: docked along the bottom, its panels, its font.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include "platform/StatusBar.h"

using namespace platform;

namespace {

TEST(TStatusBar, DocksToTheBottomAndKeepsTheSystemFont) {
  QWidget window;
  QFont windowFont("Serif");
  windowFont.setPixelSize(30);
  window.setFont(windowFont);
  window.resize(300, 100);
  TStatusBar bar(&window, 19, {50, 50});
  window.show();
  EXPECT_EQ(bar.geometry(), QRect(0, 81, 300, 19));
  window.resize(200, 100);
  EXPECT_EQ(bar.geometry(), QRect(0, 81, 200, 19));
  EXPECT_NE(bar.Panel(0)->font().pixelSize(), 30);
  ASSERT_EQ(bar.PanelCount(), 2);
  EXPECT_EQ(bar.Panel(0)->width(), 50);
  EXPECT_GT(bar.Panel(1)->geometry().right(), 150);
  EXPECT_EQ(bar.Panel(0)->alignment(), Qt::AlignCenter);
}

// A large desktop font is made as large as fits the bar's height, and no
// larger; one that fits already is left as it is.
TEST(TStatusBar, FitToHeightTakesTheLargestSizeWhoseLineFits) {
  struct Case {
    double points;
    int height;
  };
  for (const Case c : {Case{9, 15}, Case{14, 15}, Case{20, 15}, Case{48, 15}, Case{20, 4}}) {
    SCOPED_TRACE(testing::Message() << c.points << " pt into " << c.height << " px");
    QFont font("DejaVu Sans");
    font.setPointSizeF(c.points);
    const QFont fitted = FitToHeight(font, c.height);
    EXPECT_EQ(fitted.family(), font.family());
    if (QFontMetrics(font).height() <= c.height) {
      EXPECT_EQ(fitted, font);
      continue;
    }
    EXPECT_LE(QFontMetrics(fitted).height(), c.height);
    QFont larger = fitted;
    larger.setPixelSize(fitted.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), c.height);
  }
}

}  // namespace
