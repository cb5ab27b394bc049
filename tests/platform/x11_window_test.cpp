// What the program reads of its window from the X server, against what Qt
// reads of it from the manager's own frame extents. Needs X11 and a window
// manager whose frame window ends where its extents say (not metacity's,
// wider by invisible borders): the end-to-end script frame_reading.sh runs
// it under each.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include "platform/X11Window.h"

using namespace platform;

namespace {

TEST(X11Window, ReadsTheFrameAndPlaceTheManagerGaveTheWindow) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs X11 and a window manager";
  QWidget window;
  window.setFixedSize(205, 259);
  // Away from the screen's corner, where a frame walked wrongly could still
  // seem to sit as the extents say.
  window.move(310, 170);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Framed: the client sits in the manager's frame where the extents say,
  // which Qt has taken its frame margins from.
  std::optional<x11::Standing> standing;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        standing = x11::StandingOf(window);
        return standing && standing->frameAsSaid && window.frameGeometry() != window.geometry();
      },
      10000))
      << "no frame found where the manager's extents say";
  const QRect frame = window.frameGeometry(), client = window.geometry();
  const QMargins extents(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  // A title bar above thin sides: sides read in another order would show.
  ASSERT_NE(extents.top(), extents.left());
  ASSERT_NE(extents.top(), extents.right());
  EXPECT_EQ(standing->client, client);
  EXPECT_EQ(standing->frame, extents);
  EXPECT_FALSE(standing->held);
}

}  // namespace
