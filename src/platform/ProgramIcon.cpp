/*
 * Spells the icon out from runs of repeated words into whole 32-bit words, then walks them size by
 * size, from one width and height to the next, to build a Qt icon.
 */
#include "platform/ProgramIcon.h"

#include <QImage>
#include <QPixmap>
#include <algorithm>

namespace platform {

size_t IconWords::Next(std::span<uint32_t> out) {
  size_t filled = 0;
  while (filled < out.size() && pair_ + 1 < runs_.runs.size()) {
    // The stored byte is one less than the length, so 0 means one word and 255 means 256. A run
    // may outlast the piece: with 5 words left and room for 3, givenOfRun_ makes the next call go
    // on with the other 2.
    const size_t length = size_t(runs_.runs[pair_]) + 1;
    const uint32_t word = runs_.words[runs_.runs[pair_ + 1]];
    const size_t count = std::min(length - givenOfRun_, out.size() - filled);
    std::fill_n(out.begin() + filled, count, word);
    filled += count;
    givenOfRun_ += count;
    if (givenOfRun_ == length) {
      pair_ += 2;
      givenOfRun_ = 0;
    }
  }
  return filled;
}

std::vector<uint32_t> ProgramIcon() {
  std::vector<uint32_t> all;
  IconWords words(ProgramIconRuns());
  uint32_t piece[4096];
  while (const size_t count = words.Next(piece)) all.insert(all.end(), piece, piece + count);
  return all;
}

QIcon ProgramQIcon() {
  QIcon icon;
  const std::vector<uint32_t> sizes = ProgramIcon();
  for (size_t at = 0; at + 2 <= sizes.size();) {
    const int width = int(sizes[at]), height = int(sizes[at + 1]);
    const QImage image(reinterpret_cast<const uchar*>(sizes.data() + at + 2), width, height,
                       QImage::Format_ARGB32);
    // A copy: the words go when this returns.
    icon.addPixmap(QPixmap::fromImage(image.copy()));
    at += 2 + size_t(width) * size_t(height);
  }
  return icon;
}

}  // namespace platform
