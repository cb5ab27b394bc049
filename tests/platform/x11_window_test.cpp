// What the program reads of its window from the X server, against what Qt
// reads of it from the manager's own frame extents. The reading test needs
// X11 and a window manager: the end-to-end script frame_reading.sh runs it
// under each.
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
  // which Qt has taken its frame margins from, and Qt has taken the place
  // the manager gave the client (it hears of it after the server has it).
  std::optional<x11::Standing> standing;
  QRect client;
  QMargins extents;
  auto readBoth = [&] {
    standing = x11::StandingOf(window);
    const QRect frame = window.frameGeometry();
    client = window.geometry();
    extents = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                       frame.right() - client.right(), frame.bottom() - client.bottom());
    return standing && standing->frameAsSaid && frame != client;
  };
  ASSERT_TRUE(QTest::qWaitFor(readBoth, 10000)) << "no frame found where the manager's extents say";
  // Where the two still differ once the wait is over, the comparisons below
  // show how.
  (void)QTest::qWaitFor([&] { return readBoth() && standing->client == client; }, 10000);
  ASSERT_TRUE(standing);
  // A title bar above thin sides: sides read in another order would show.
  ASSERT_NE(extents.top(), extents.left());
  ASSERT_NE(extents.top(), extents.right());
  EXPECT_EQ(standing->client, client);
  EXPECT_EQ(standing->frame, extents);
  EXPECT_FALSE(standing->held);
}

// Frames as managers have them, in the screen's pixels: the client, the
// manager's outermost window, the extents it says.
TEST(FrameAsSaid, WhereTheClientSitsAtLeastThatFarIn) {
  const struct {
    const char* what;
    QRect client, outer;
    QMargins extents;
    bool asSaid;
  } rows[] = {
      {"openbox's, exactly", QRect(190, 129, 205, 259), QRect(189, 107, 207, 282),
       QMargins(1, 22, 1, 1), true},
      {"mutter's, a pixel past it all round", QRect(189, 144, 207, 259), QRect(188, 106, 209, 298),
       QMargins(0, 37, 0, 0), true},
      {"metacity's, wider on each side", QRect(189, 144, 207, 259), QRect(163, 84, 259, 348),
       QMargins(0, 37, 0, 0), true},
      {"mutter's, held fullscreen at a fixed size", QRect(189, 107, 207, 259),
       QRect(189, 107, 207, 259), QMargins(), true},
      {"fluxbox's border taken off before the extents say so", QRect(190, 127, 205, 259),
       QRect(190, 107, 205, 279), QMargins(1, 20, 1, 1), false},
      // Steps of a let-go, in whichever order the manager takes them.
      {"the title bar said, not yet drawn", QRect(189, 107, 207, 259), QRect(189, 107, 207, 259),
       QMargins(0, 37, 0, 0), false},
      {"the frame window back, the client not yet moved down into it", QRect(189, 107, 207, 259),
       QRect(188, 106, 209, 298), QMargins(0, 37, 0, 0), false},
      {"the client moved down, the frame window not yet grown", QRect(189, 144, 207, 259),
       QRect(189, 107, 207, 259), QMargins(0, 37, 0, 0), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(x11::FrameAsSaid(row.client, row.outer, row.extents), row.asSaid);
  }
}

}  // namespace
