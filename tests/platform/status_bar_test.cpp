// The status bar: docked along the bottom, its panels, its font.
#include <gtest/gtest.h>

#include <QFont>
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
  // The top edge is the window's height less the bar's: 100 - 19 = 81.
  EXPECT_EQ(bar.geometry(), QRect(0, 81, 300, 19));
  window.resize(200, 100);
  EXPECT_EQ(bar.geometry(), QRect(0, 81, 200, 19));
  // A Qt child takes its parent's font unless it has its own, so a bar that set none would show 30
  // here.
  EXPECT_NE(bar.Panel(0)->font().pixelSize(), 30);
  ASSERT_EQ(bar.PanelCount(), 2);
  EXPECT_EQ(bar.Panel(0)->width(), 50);
  // The last panel stretches: two panels of 50 would end near 100, yet this one reaches past 150.
  EXPECT_GT(bar.Panel(1)->geometry().right(), 150);
  EXPECT_EQ(bar.Panel(0)->alignment(), Qt::AlignCenter);
}

}  // namespace
