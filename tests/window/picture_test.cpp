#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <functional>
#include <set>

#include "form_fixture.h"

using namespace platform;

namespace {

using PictureTest = FormTest;

const QColor kGreen(0, 128, 0);

// Two 200 x 200 pictures agree pixel for pixel; else how many differ, and
// where the first does.
void ExpectSamePicture(const QImage& actual, const QImage& expected) {
  int different = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y) && different++ == 0) first = QPoint(x, y);
  EXPECT_EQ(different, 0) << "first at " << first.x() << "," << first.y();
}

// Drawn numbers and ball labels run from 1 to 2147483647.
TEST(TwoDigitLabel, PadsNumbersBelowTen) {
  const std::pair<int, const char*> table[] = {
      {1, "01"}, {9, "09"}, {10, "10"}, {100, "100"}, {2147483647, "2147483647"}};
  for (const auto& [number, label] : table) EXPECT_EQ(TwoDigitLabel(number), label) << number;
}

TEST_F(PictureTest, ClearPaintsTheWholePictureGreen) {
  Form1->ClearPicture();
  const QImage& bitmap = Form1->Image1->Bitmap();
  ASSERT_EQ(bitmap.size(), QSize(200, 200));
  for (const QPoint p : {QPoint(0, 0), QPoint(199, 199), QPoint(100, 50)})
    EXPECT_EQ(bitmap.pixelColor(p), kGreen);
}

TEST_F(PictureTest, FrameWithNoBallsLeavesThePictureGreen) {
  for (const int count : {0, -1, INT32_MIN}) {
    Form1->ClearPicture();
    const QImage before = Form1->Image1->Bitmap().copy();
    Form1->DrawShuffleFrame(count);
    EXPECT_EQ(Form1->Image1->Bitmap(), before) << count;
  }
}

TEST_F(PictureTest, BallsNeverTouchTheRightOrBottomEdge) {
  // Only outlines are black; a label's cell may reach a pixel past its ball.
  const QColor black(0, 0, 0);
  bool reachedLastButOne = false;
  SetRandSeed(2024);
  for (int frame = 0; frame < 300; ++frame) {
    Form1->ClearPicture();
    Form1->DrawShuffleFrame(99);
    for (int i = 0; i < 200; ++i) {
      ASSERT_NE(PixelAt(199, i), black) << "frame " << frame;
      ASSERT_NE(PixelAt(i, 199), black) << "frame " << frame;
      reachedLastButOne |= PixelAt(198, i) == black || PixelAt(i, 198) == black;
    }
  }
  EXPECT_TRUE(reachedLastButOne);
}

TEST_F(PictureTest, FrameTakesFourRandomValuesForEachOfAtMost5000Balls) {
  for (const int count : {0, 1, 24, 4999, 5000, 5001, 6000, INT32_MAX}) {
    SCOPED_TRACE(count);
    SetRandSeed(99);
    Form1->DrawShuffleFrame(count);
    const int32_t next = Random(INT32_MAX);
    SetRandSeed(99);
    for (int i = 0; i < 4 * std::clamp(count, 0, 5000); ++i) Random(7);
    EXPECT_EQ(Random(INT32_MAX), next);
  }
}

// A ball as the drawing rules give it, on a green picture: the ellipse
// inscribed in its box (a pixel belongs to it when the pixel's centre lies
// inside; to its one-pixel black outline when one of its four neighbours does
// not), filled with the colour; then the label's cell, as wide as the text and
// as high as the face's cell at Size div 2 points, filled with the colour at
// (X + Size div 5, Y + Size div 6), and the digits written on it in white.
QImage BallByTheRules(int X, int Y, int Size, QColor colour, const QString& label) {
  QImage expected(200, 200, QImage::Format_RGB32);
  expected.fill(kGreen);
  const double c = Size / 2.0;
  auto inside = [&](int x, int y) {
    const double dx = (x + 0.5 - c) / c, dy = (y + 0.5 - c) / c;
    return dx * dx + dy * dy <= 1.0;
  };
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      if (!inside(x, y)) continue;
      const bool rim =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      expected.setPixelColor(X + x, Y + y, rim ? QColor(0, 0, 0) : colour);
    }
  QFont font("IPAPGothic");  // the program's face is missing here; this stands in
  font.setPixelSize(static_cast<int>(std::lround((Size / 2) * 96 / 72.0)));
  const QFontMetrics metrics(font);
  const QPoint at(X + Size / 5, Y + Size / 6);
  QPainter painter(&expected);
  painter.fillRect(QRect(at, QSize(metrics.horizontalAdvance(label), metrics.height())), colour);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(at + QPoint(0, metrics.ascent()), label);
  return expected;
}

TEST_F(PictureTest, BallIsDrawnPixelForPixelByTheRules) {
  struct Case {
    int x, y, size;
    TColor colour;
    int number;
  };
  // Every ball size, so every font size a ball uses.
  const Case cases[] = {{10, 20, 20, clRed, 7},      {0, 0, 21, 0x00FF00, 24},
                        {170, 171, 29, clRed, 99},   {50, 60, 22, 0xFF0000, 1},
                        {90, 40, 23, clRed, 12},     {100, 100, 24, 0x123456, 5000},
                        {30, 140, 25, clRed, 3},     {140, 10, 26, clRed, 18},
                        {60, 120, 27, 0x808080, 45}, {5, 80, 28, clRed, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.number));
    Form1->ClearPicture();
    Form1->DrawBigNumber(3);  // leaves a large font behind, which the ball resets
    Form1->ClearPicture();
    Form1->DrawBall(c.x, c.y, c.size, c.colour, c.number);
    const QImage expected =
        BallByTheRules(c.x, c.y, c.size, ColorToRGB(c.colour), TwoDigitLabel(c.number));
    ExpectSamePicture(Form1->Image1->Bitmap(), expected);
  }
}

// A frame of one ball, read back from the picture: its outline gives its
// place, and the whole picture is a ball there by the rules, numbered 01.
// Over many seeds the sizes run from 20 to 29 and the places spread over the
// picture.
TEST_F(PictureTest, OneBallFrameIsABallOfRandomSizeAndPlaceByTheRules) {
  std::set<int> sizes;
  int leftmost = 200, rightmost = 0, topmost = 200, lowest = 0;
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    SetRandSeed(seed);
    Form1->ClearPicture();
    Form1->DrawShuffleFrame(1);
    QRect outline;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (PixelAt(x, y) == QColor(0, 0, 0)) outline |= QRect(x, y, 1, 1);
    // The label's cell may hide the outline's right and bottom, not its left
    // and top.
    int size = 20;
    while (size <= 29 && Form1->Image1->Bitmap() != BallByTheRules(outline.x(), outline.y(), size,
                                                                   ColorToRGB(BallColor), "01"))
      ++size;
    ASSERT_LE(size, 29) << "no ball of size 20 to 29 at " << outline.x() << "," << outline.y();
    rightmost = std::max(rightmost, outline.x() + size - 1);
    lowest = std::max(lowest, outline.y() + size - 1);
    sizes.insert(size);
    leftmost = std::min(leftmost, outline.x());
    topmost = std::min(topmost, outline.y());
  }
  EXPECT_EQ(sizes.size(), 10u);
  EXPECT_LT(leftmost, 20);
  EXPECT_GT(rightmost, 180);
  EXPECT_LT(topmost, 20);
  EXPECT_GT(lowest, 180);
}

// Numbers run up to the whole count even where a frame draws no more than its
// cap of balls: from one seed, a count past the cap labels the same balls
// differently.
TEST_F(PictureTest, LabelsRunToTheWholeCountPastTheCap) {
  auto frame = [&](int count) {
    SetRandSeed(5);
    Form1->ClearPicture();
    Form1->DrawShuffleFrame(count);
    return Form1->Image1->Bitmap().copy();
  };
  // The cap is 5000 balls (the README's rule).
  EXPECT_NE(frame(6000), frame(5000));
}

TEST_F(PictureTest, HugeBallCountReturnsWithTheFrameDrawn) {
  SetRandSeed(5);
  Form1->ClearPicture();
  Form1->DrawShuffleFrame(INT32_MAX);
  // Thousands of balls cover nearly every spot; labels with many digits too.
  int green = 0;
  for (int y = 0; y < 200; y += 10)
    for (int x = 0; x < 200; x += 10) green += PixelAt(x, y) == kGreen;
  EXPECT_LT(green, 40);
}

// The smallest rectangle holding every pixel that is not green.
QRect InkBounds(const QImage& bitmap) {
  QRect bounds;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x)
      if (bitmap.pixelColor(x, y) != kGreen) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// Whether the rectangle lies inside the reveal's last disc (radius 80 about
// the centre).
bool InsideTheDisc(const QRect& r) {
  const int dx = std::max(100 - r.left(), r.right() + 1 - 100);
  const int dy = std::max(100 - r.top(), r.bottom() + 1 - 100);
  return dx * dx + dy * dy <= 80 * 80;
}

// The cell a label takes as the canvas draws it at a cell height, measured
// as the form's is: everything not green, on a picture of its own.
QSize DrawnCell(const QString& label, int height) {
  QImage picture(420, 220, QImage::Format_RGB32);
  picture.fill(kGreen);
  TCanvas canvas(picture);
  canvas.Brush.Color = clBlack;
  canvas.Font.Color = clWhite;
  canvas.Font.Height = height;
  canvas.TextOut(10, 10, label);
  return InkBounds(picture).size();
}

TEST_F(PictureTest, BigNumberStandsWholeInACellOfTheBrushColour) {
  const TColor kBrush = 0x123456;
  const std::pair<int, const char*> table[] = {
      {5, "05"}, {75, "75"}, {100, "100"}, {5000, "5000"}, {2147483647, "2147483647"}};
  for (const auto& [number, label] : table) {
    SCOPED_TRACE(number);
    Form1->ClearPicture();
    TCanvas& canvas = Form1->Image1->Canvas();
    canvas.Brush.Color = kBrush;
    Form1->DrawBigNumber(number);
    const QRect cell = InkBounds(Form1->Image1->Bitmap());
    EXPECT_EQ(canvas.Font.Color, clWhite);
    // The whole label in one cell, as the canvas draws it at that height.
    const QSize drawn = DrawnCell(label, cell.height());
    EXPECT_EQ(std::pair(cell.width(), cell.height()), std::pair(drawn.width(), drawn.height()));
    EXPECT_EQ(PixelAt(cell.left(), cell.top()), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(PixelAt(cell.right(), cell.bottom()), QColor(0x56, 0x34, 0x12));
    int white = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) white += PixelAt(x, y) == Qt::white;
    EXPECT_GT(white, cell.width() * cell.height() / 20) << "the digits are white";
    if (QString(label).size() <= 2) {
      // One and two digits: the cell half the picture high, at a quarter of
      // its width and height.
      EXPECT_EQ(cell.topLeft(), QPoint(50, 50));
      EXPECT_EQ(cell.height(), 100);
      continue;
    }
    // Longer: whole inside the picture and the disc, centred, and no smaller
    // than it must be: a pixel taller, its cell would leave the disc.
    EXPECT_TRUE(InsideTheDisc(cell))
        << cell.x() << "," << cell.y() << " " << cell.width() << "x" << cell.height();
    EXPECT_LE(std::abs(cell.center().x() - 100), 1);
    EXPECT_LE(std::abs(cell.center().y() - 100), 1);
    const QSize taller = DrawnCell(label, cell.height() + 1);
    EXPECT_EQ(taller.height(), cell.height() + 1);
    EXPECT_FALSE(
        InsideTheDisc(QRect(QPoint(100 - taller.width() / 2, 100 - taller.height() / 2), taller)));
  }
}

// The picture as the window shows it: what has been painted into the
// window's backing store, once every pending repaint has been done.
QImage PictureOnScreen() {
  QApplication::processEvents();
  return Form1->screen()
      ->grabWindow(Form1->winId(), 0, 0, 200, 200)
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

TEST_F(PictureTest, EveryChangeToThePictureReachesTheScreen) {
  // Each step repaints only what the canvas says it changed; a change it
  // fails to report would leave stale pixels on the screen.
  TCanvas& canvas = Form1->Image1->Canvas();
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"fill", [] { Form1->ClearPicture(); }},
      {"ellipse", [&] { canvas.Ellipse(-30, 150, 40, 230); }},
      {"ball", [] { Form1->DrawBall(170, 171, 29, clRed, 99); }},
      {"text overhanging its cell",
       [&] {
         canvas.Font.Height = 90;
         canvas.Font.Color = clBlack;
         canvas.TextOut(120, -20, QStringLiteral("jfWあ"));
       }},
      {"text off the left edge",
       [&] {
         canvas.Font.Height = -40;
         canvas.TextOut(-25, 60, QStringLiteral("jj"));
       }},
      {"shuffle frame", [] { Form1->DrawShuffleFrame(300); }},
      {"reveal", [] { Form1->PlayReveal(); }},
      {"big number", [] { Form1->DrawBigNumber(75); }},
      {"long big number", [] { Form1->DrawBigNumber(2147483647); }},
  };
  SetTimeScale(1000);
  Form1->ClearPicture();
  (void)PictureOnScreen();
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    ExpectSamePicture(PictureOnScreen(), Form1->Image1->Bitmap());
  }
}

// Records the disc's radius every time the picture reaches the screen.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget* image) : image_(image) { image->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == image_ && event->type() == QEvent::Paint) {
      const QImage& bitmap = Form1->Image1->Bitmap();
      int left = 0;
      while (left < 100 && bitmap.pixelColor(left, 100) == kGreen) ++left;
      if (radii.empty() || radii.back() != 100 - left) radii.push_back(100 - left);
    }
    return false;
  }
  std::vector<int> radii;

 private:
  QWidget* image_;
};

TEST_F(PictureTest, RevealShowsEightGrowingDiscsPacedByThePause) {
  SetTimeScale(20);
  Form1->ClearPicture();
  QApplication::processEvents();
  PaintRecorder recorder(Form1->Image1);
  const auto start = Now();
  Form1->PlayReveal();
  EXPECT_GE(Now() - start, std::chrono::milliseconds(1600));
  EXPECT_EQ(recorder.radii, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
  // Outline and fill both in the ball colour; the brush stays there.
  EXPECT_EQ(PixelAt(100, 100), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(20, 100), QColor(255, 0, 0));
  EXPECT_EQ(Form1->Image1->Canvas().Brush.Color, BallColor);
}

TEST(Pause, RefusesTimesOutOfRange) {
  for (const auto& [seconds, milliseconds] :
       {std::pair<uint16_t, uint16_t>{3600, 0}, {0, 1000}, {65535, 65535}}) {
    try {
      Pause(seconds, milliseconds);
      ADD_FAILURE() << seconds << " s " << milliseconds << " ms";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message, QStringLiteral("時刻に変換できない値が渡されました"));
    }
  }
}

TEST(Pause, WaitsItsTimeWhileEventsGoThrough) {
  bool posted = false;
  QTimer::singleShot(0, [&] { posted = true; });
  const auto start = Now();
  Pause(0, 50);
  EXPECT_GE(Now() - start, std::chrono::milliseconds(50));
  EXPECT_TRUE(posted);
  Pause(0, 0);
}

}  // namespace
