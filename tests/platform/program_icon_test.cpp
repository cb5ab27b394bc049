#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/ProgramIcon.h"

using namespace platform;

namespace {

// The icon's sizes by width, each read from the layout X11 takes.
std::map<int, QImage> SizesOf(std::span<const uint32_t> data) {
  std::map<int, QImage> sizes;
  for (size_t at = 0; at + 2 <= data.size();) {
    const int width = int(data[at]), height = int(data[at + 1]);
    EXPECT_EQ(width, height);
    EXPECT_LE(at + 2 + size_t(width) * size_t(height), data.size());
    if (at + 2 + size_t(width) * size_t(height) > data.size()) break;
    sizes[width] = QImage(reinterpret_cast<const uchar*>(data.data() + at + 2), width, height,
                          QImage::Format_ARGB32)
                       .copy();
    at += 2 + size_t(width) * size_t(height);
  }
  return sizes;
}

// The mean of the picture's pixels under a pixel of an image `size` wide,
// each weighted by how much of it lies under.
QColor AreaMean(const QImage& picture, int size, int x, int y) {
  const double step = double(picture.width()) / size;
  double sum[3] = {}, total = 0;
  for (int sy = int(y * step); sy < std::ceil((y + 1) * step); ++sy)
    for (int sx = int(x * step); sx < std::ceil((x + 1) * step); ++sx) {
      const double wx = std::min<double>(sx + 1, (x + 1) * step) - std::max<double>(sx, x * step);
      const double wy = std::min<double>(sy + 1, (y + 1) * step) - std::max<double>(sy, y * step);
      const QColor c = picture.pixelColor(sx, sy);
      sum[0] += wx * wy * c.red();
      sum[1] += wx * wy * c.green();
      sum[2] += wx * wy * c.blue();
      total += wx * wy;
    }
  return QColor(qRound(sum[0] / total), qRound(sum[1] / total), qRound(sum[2] / total));
}

// However the words are asked for, they come in order, each run whole, and
// end where the runs end: a run longer than the piece asked for, a piece
// that ends inside a run, runs of 1 and of 256.
TEST(ProgramIconTest, WordsComeInOrderWhateverThePieces) {
  const uint32_t words[] = {7, 9};
  const uint8_t runs[] = {2, 0, 0, 1, 255, 0, 0, 1};
  std::vector<uint32_t> expected = {7, 7, 7, 9};
  expected.insert(expected.end(), 256, 7);
  expected.push_back(9);
  for (const size_t pieceSize : {1, 2, 3, 5, 256, 1000}) {
    SCOPED_TRACE(pieceSize);
    IconWords spelt({words, runs});
    std::vector<uint32_t> got, piece(pieceSize);
    while (const size_t count = spelt.Next(piece)) {
      ASSERT_LE(count, pieceSize);
      got.insert(got.end(), piece.begin(), piece.begin() + count);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(spelt.Next(piece), 0u);
  }
}

TEST(ProgramIconTest, EverySizeIsMadeFromThePictureByItsRule) {
  const QImage picture =
      QImage(QStringLiteral(SOURCE_DIR "/res/MAINICON.xpm")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.size(), QSize(32, 32));
  const std::map<int, QImage> sizes = SizesOf(ProgramIcon());
  std::vector<int> widths;
  for (const auto& [width, image] : sizes) widths.push_back(width);
  EXPECT_EQ(widths, std::vector<int>({16, 24, 32, 48, 64, 128, 256}));

  for (const auto& [size, image] : sizes) {
    SCOPED_TRACE(size);
    int worst = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QColor got = image.pixelColor(x, y);
        ASSERT_EQ(got.alpha(), 255) << x << "," << y;
        // Smaller: smoothed, every pixel the mean of those it stands for
        // (a thin black band stays as a grey one). Larger: each of the
        // picture's pixels repeated, nothing blurred.
        const QColor want =
            size < picture.width()
                ? AreaMean(picture, size, x, y)
                : picture.pixelColor(x * picture.width() / size, y * picture.height() / size);
        worst =
            std::max({worst, std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                      std::abs(got.blue() - want.blue())});
      }
    // How far a pixel may be from the rule: at half size it is the mean of
    // a 2 x 2 block (up to Qt's rounding); at three quarters Qt's filter
    // weighs the pixels under it unevenly, but dropping some of them, as
    // an unsmoothed scale does, puts pixels 190 and more away.
    const std::map<int, int> slack = {{16, 4}, {24, 40}};
    EXPECT_LE(worst, slack.contains(size) ? slack.at(size) : 0);
  }
}

}  // namespace
