// Places in the screen's pixels and in Qt's, each screen scaled about its
// top left corner.
#include <gtest/gtest.h>

#include "platform/ScreenPixels.h"

using namespace platform;

namespace {

TEST(ScreenPixels, PlacesAreScaledAboutTheScreensCorner) {
  struct Case {
    QRect qt;
    QPoint origin;
    qreal factor;
    QRect screen;
  };
  // Only the distance from the origin is scaled: 1100 on a screen starting at 1024 becomes 1024 +
  // 76 * 2 = 1176. Halves round up, so 65 x 25 at 1.5 gives 98 x 38.
  for (const Case& c : {
           Case{{143, 41, 200, 200}, {0, 0}, 2, {286, 82, 400, 400}},
           Case{{1100, 10, 50, 20}, {1024, 0}, 2, {1176, 20, 100, 40}},
           Case{{10, 10, 65, 25}, {0, 0}, 1.5, {15, 15, 98, 38}},
           Case{{8, 208, 65, 25}, {0, 0}, 1, {8, 208, 65, 25}},
           Case{{}, {1024, 0}, 2, {}},
       }) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " at " << c.origin.x());
    EXPECT_EQ(ToScreenPixels(c.qt, c.origin, c.factor), c.screen);
    // A null rectangle stays null instead of moving with the origin, so its corner has no way
    // back: (0, 0) would return as x = 512.
    if (!c.qt.isNull()) {
      EXPECT_EQ(FromScreenPixels(c.screen.topLeft(), c.origin, c.factor), c.qt.topLeft());
    }
  }
}

}  // namespace
