#include <QPaintEvent>

#include "form_fixture.h"

using namespace platform;

namespace {

using PictureTest = FormTest;

const QColor kGreen(0, 128, 0);

TEST(TwoDigitLabel, PadsBelowTenWithASignedTest) {
  const std::pair<int, const char*> table[] = {{0, "00"},   {5, "05"},         {9, "09"},
                                               {10, "10"},  {75, "75"},        {100, "100"},
                                               {-3, "0-3"}, {123456, "123456"}};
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

TEST_F(PictureTest, OneBallFrameIsTheBallNumberedOne) {
  for (const uint32_t seed : {1u, 77u, 31337u}) {
    SetRandSeed(seed);
    Form1->ClearPicture();
    Form1->DrawShuffleFrame(1);
    const QImage frame = Form1->Image1->Bitmap().copy();
    // The same four random values in the same order, drawn as ball 01.
    SetRandSeed(seed);
    const int size = Random(10) + 20;
    const int x = Random(200 - size);
    const int y = Random(200 - size);
    EXPECT_EQ(Random(1), 0);
    Form1->ClearPicture();
    Form1->DrawBall(x, y, size, BallColor, 1);
    EXPECT_EQ(Form1->Image1->Bitmap(), frame) << seed;
  }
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

TEST_F(PictureTest, BallResetsTheFontTheBigNumberChanged) {
  Form1->DrawBigNumber(7);
  Form1->DrawBall(10, 10, 25, clRed, 3);
  EXPECT_EQ(Form1->Image1->Canvas().Font.Height, -16);  // 12 points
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
    const int height = canvas.Font.Height;
    const int width = canvas.TextWidth(label);
    const QRect cell = InkBounds(Form1->Image1->Bitmap());
    EXPECT_EQ(canvas.Font.Color, clWhite);
    EXPECT_EQ(cell.size(), QSize(width, height));
    EXPECT_EQ(PixelAt(cell.left(), cell.top()), ColorToRGB(kBrush));
    EXPECT_EQ(PixelAt(cell.right(), cell.bottom()), ColorToRGB(kBrush));
    if (QString(label).size() <= 2) {
      // One and two digits: the cell half the picture high, at a quarter of
      // its width and height.
      EXPECT_EQ(cell.topLeft(), QPoint(50, 50));
      EXPECT_EQ(height, 100);
      continue;
    }
    // Longer: whole inside the picture and the disc, centred, and no smaller
    // than it must be.
    EXPECT_TRUE(InsideTheDisc(cell))
        << cell.x() << "," << cell.y() << " " << width << "x" << height;
    EXPECT_LE(std::abs(cell.center().x() - 100), 1);
    EXPECT_LE(std::abs(cell.center().y() - 100), 1);
    canvas.Font.Height = height + 1;
    const int widerWidth = canvas.TextWidth(label);
    EXPECT_FALSE(
        InsideTheDisc(QRect(100 - widerWidth / 2, 100 - (height + 1) / 2, widerWidth, height + 1)));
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
