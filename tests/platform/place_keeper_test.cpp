// Where a window held by its manager goes once let go: the rules, on
// standings made up as managers report them.
#include <gtest/gtest.h>

#include "platform/PlaceKeeper.h"

using namespace platform;

namespace {

// The window's frame in its normal state (as fluxbox's), its own size, and
// the size the toggle asks for.
const QMargins kFrame(1, 20, 1, 1);
const QSize kOwn(205, 259), kWide(358, 259);
const QRect kScreen(0, 0, 1024, 768);

// At scale 1, where Qt's pixels are the screen's.
x11::Standing At(QPoint place, QSize size = kOwn, QMargins frame = kFrame, bool held = false,
                 bool frameAsSaid = true) {
  return {QRect(place, size), frame, held, frameAsSaid, QRect(place, size), frame};
}

PlaceKeeper StandingAt(QPoint place) {
  PlaceKeeper keeper;
  keeper.LearnFrame(At(place));
  EXPECT_EQ(keeper.Follow(At(place), kOwn, kWide, kScreen), std::nullopt);
  return keeper;
}

TEST(PlaceKeeper, TakesTheWidthWhereTheWindowStoodOnceLetGo) {
  PlaceKeeper keeper = StandingAt({190, 127});
  keeper.HoldWidth();
  EXPECT_EQ(keeper.Follow(At({0, 0}, {1024, 768}, {}, true), kOwn, kWide, kScreen), std::nullopt);
  EXPECT_TRUE(keeper.WidthPending());
  // Let go into the manager's corner: asked back, at the new width.
  EXPECT_EQ(keeper.Follow(At({1, 20}), kOwn, kWide, kScreen), QRect(190, 127, 358, 259));
  EXPECT_EQ(keeper.Follow(At({190, 127}, kWide), kOwn, kWide, kScreen), std::nullopt);
  EXPECT_FALSE(keeper.WidthPending());
}

// Steps a manager takes on its way to holding the window, seen before the
// width is set: none of them is where the window stands of its own.
TEST(PlaceKeeper, NotesNoPlaceOnTheWayToBeingHeld) {
  const struct {
    const char* what;
    x11::Standing now;
  } rows[] = {
      {"held at its own size in its own frame", At({1, 20}, kOwn, kFrame, true)},
      {"the frame's border off before the extents say so", At({0, 0}, kOwn, kFrame, false, false)},
      {"stretched", At({0, 0}, {1024, 768})},
      {"in another frame", At({0, 0}, kOwn, {})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    PlaceKeeper keeper = StandingAt({190, 127});
    keeper.Follow(row.now, kOwn, kWide, kScreen);
    keeper.HoldWidth();
    EXPECT_EQ(keeper.Follow(At({1, 20}), kOwn, kWide, kScreen), QRect(190, 127, 358, 259));
  }
}

// mutter 43 on its Xwayland, as the program reads it there: a frame window
// a pixel past the extents all round, a 37-pixel title bar; held
// fullscreen by the shell at the window's fixed size where its frame stood,
// with no frame. Letting go, it says the state before it puts the frame
// back: where the window stands then is not its place.
TEST(PlaceKeeper, TakesTheWidthWhereTheWindowStoodUnderMutter) {
  const QMargins titleBar(0, 37, 0, 0);
  auto read = [](QRect client, QRect outer, QMargins extents, bool held) {
    return x11::Standing{client, extents, held, x11::FrameAsSaid(client, outer, extents),
                         client, extents};
  };
  const x11::Standing standing = read({189, 144, 207, 259}, {188, 106, 209, 298}, titleBar, false);
  struct Step {
    const char* what;
    x11::Standing now;
    std::optional<QRect> asked;
  };
  const Step beforeThePress[] = {
      {"standing of its own", standing, std::nullopt},
      {"the state said first", read({189, 144, 207, 259}, {188, 106, 209, 298}, titleBar, true),
       std::nullopt},
      {"held fullscreen", read({189, 107, 207, 259}, {189, 107, 207, 259}, {}, true), std::nullopt},
  };
  const Step afterThePress[] = {
      {"the state gone, the window still where it was held",
       read({189, 107, 207, 259}, {189, 107, 207, 259}, {}, false), QRect(189, 144, 360, 259)},
      {"the frame back, at the old width", standing, QRect(189, 144, 360, 259)},
      {"at the new width", read({189, 144, 360, 259}, {188, 106, 362, 298}, titleBar, false),
       std::nullopt},
  };
  PlaceKeeper keeper;
  keeper.LearnFrame(standing);
  auto follow = [&](const Step& step) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(keeper.Follow(step.now, {207, 259}, {360, 259}, kScreen), step.asked);
  };
  for (const Step& step : beforeThePress) follow(step);
  keeper.HoldWidth();
  for (const Step& step : afterThePress) follow(step);
  EXPECT_FALSE(keeper.WidthPending());
}

// Eight requests each time the manager lets the window go: held again
// before they are spent, it is asked for eight times at the next let-go.
TEST(PlaceKeeper, GivesUpOnAManagerThatRefusesThePlace) {
  PlaceKeeper keeper = StandingAt({190, 127});
  keeper.HoldWidth();
  for (int request = 1; request <= 5; ++request)
    ASSERT_TRUE(keeper.Follow(At({1, 20}), kOwn, kWide, kScreen)) << "request " << request;
  EXPECT_EQ(keeper.Follow(At({0, 0}, {1024, 768}, {}, true), kOwn, kWide, kScreen), std::nullopt);
  int requests = 0;
  while (keeper.Follow(At({1, 20}), kOwn, kWide, kScreen) && requests < 100) ++requests;
  EXPECT_EQ(requests, 8);
  EXPECT_FALSE(keeper.WidthPending());
}

// Widened where it stood, the window would run off the screen's right edge:
// it moves left until its frame ends there (665 + 358 + 1 = 1024). Where it
// lands is its place from then on, noted or not: narrowed again while held,
// it comes back there.
TEST(PlaceKeeper, KeepsTheWidenedWindowWithinTheScreen) {
  PlaceKeeper keeper = StandingAt({900, 127});
  keeper.HoldWidth();
  EXPECT_EQ(keeper.Follow(At({1, 20}), kOwn, kWide, kScreen), QRect(665, 127, 358, 259));
  EXPECT_EQ(keeper.Follow(At({665, 127}, kWide), kOwn, kWide, kScreen), std::nullopt);
  keeper.HoldWidth();
  EXPECT_EQ(keeper.Follow(At({1, 20}, kWide), kWide, kOwn, kScreen), QRect(665, 127, 205, 259));
  PlaceKeeper unknownScreen = StandingAt({900, 127});
  unknownScreen.HoldWidth();
  EXPECT_EQ(unknownScreen.Follow(At({1, 20}), kOwn, kWide, std::nullopt),
            QRect(900, 127, 358, 259));
}

}  // namespace

// How far a frame moves to lie within the room: just enough, and where it is
// larger than the room, its left edge and title bar kept in sight, the rest
// off the right and the bottom.
TEST(ShiftWithin, MovesJustEnoughKeepingTheTopLeftInSight) {
  const struct {
    const char* what;
    QRect frame, room;
    QPoint shift;
  } rows[] = {
      {"within", QRect(189, 107, 207, 282), kScreen, {0, 0}},
      {"past the right edge", QRect(900, 100, 200, 200), kScreen, {-76, 0}},
      {"past the left and bottom edges", QRect(-10, 700, 200, 200), kScreen, {10, -132}},
      // The widened window at scale 2 on a 700 x 600 screen, in its pixels.
      {"wider than the room", QRect(285, 58, 718, 541), QRect(0, 0, 700, 600), {-285, 0}},
      // The narrow window at scale 3 on a 1366 x 768 screen.
      {"taller than the room", QRect(566, -22, 623, 800), QRect(0, 0, 1366, 768), {0, 22}},
      {"larger than a room away from the origin",
       QRect(900, 50, 800, 1000),
       QRect(1024, 0, 712, 450),
       {124, -50}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ShiftWithin(row.frame, row.room), row.shift);
  }
}

// Where the client area goes, in Qt's pixels, for the frame to lie within
// the room in the screen's pixels (openbox's frame: a one-pixel border and a
// 22-pixel title bar); where the place falls between two of Qt's pixels,
// the one that keeps the frame within, or its left edge and title bar.
TEST(PlaceWithin, KeepsTheFrameWithinToTheScreensPixel) {
  const QMargins openbox(1, 22, 1, 1);
  const struct {
    const char* what;
    QRect client, room;
    qreal ratio;
    QPoint origin;
    std::optional<QPoint> place;
  } rows[] = {
      {"within already", QRect(190, 129, 205, 259), kScreen, 1, {}, std::nullopt},
      // Half a pixel of Qt's would leave the border past the right and bottom.
      {"narrow at scale 2 on 700 x 600",
       QRect(286, 82, 414, 518),
       QRect(0, 0, 700, 600),
       2,
       {},
       QPoint(142, 40)},
      {"wide at scale 2 on 700 x 600: the left edge kept",
       QRect(286, 82, 716, 518),
       QRect(0, 0, 700, 600),
       2,
       {},
       QPoint(1, 40)},
      {"at scale 3 on 1366 x 768: the title bar kept",
       QRect(567, 0, 615, 777),
       QRect(0, 0, 1366, 768),
       3,
       {},
       QPoint(189, 8)},
      // A monitor at scale 2 right of one at scale 1: Qt scales it about its
      // own top left corner.
      {"past the right of a monitor at 1024,0", QRect(2200, 100, 410, 518),
       QRect(1024, 0, 1424, 900), 2, QPoint(1024, 0), QPoint(1530, 50)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(PlaceWithin(row.client, openbox, row.room, row.ratio, row.origin), row.place);
  }
}

// On a monitor at scale 2 the manager draws the frame it drew at scale 1,
// which is half as large in Qt's pixels: where the window stands in it
// there is its own place, and it comes back there once let go.
TEST(PlaceKeeper, KnowsItsFrameOnAMonitorOfAnotherScale) {
  PlaceKeeper keeper = StandingAt({190, 127});
  const QMargins halved(0, 10, 0, 0);
  x11::Standing onR = At({1300, 100}, kOwn, halved);
  onR.framePixels = kFrame;
  EXPECT_EQ(keeper.Follow(onR, kOwn, kWide, std::nullopt), std::nullopt);
  keeper.HoldWidth();
  EXPECT_EQ(keeper.Follow(At({1024, 0}, {712, 450}, {}, true), kOwn, kWide, std::nullopt),
            std::nullopt);
  x11::Standing corner = At({1025, 10}, kOwn, halved);
  corner.framePixels = kFrame;
  EXPECT_EQ(keeper.Follow(corner, kOwn, kWide, std::nullopt), QRect(1300, 100, 358, 259));
}
