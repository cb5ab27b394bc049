// The program's icon in every size desktops ask for, made by the build from
// res/MAINICON.xpm (tools/icon_export): for each size its width, its height,
// then its pixels row by row as 0xAARRGGBB, the layout of X11's
// _NET_WM_ICON. Larger sizes are the picture's pixels enlarged; smaller
// ones are smoothed.
#pragma once

#include <QIcon>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The icon's words kept as runs of one word repeated: a few kilobytes, where
// the words themselves take some 350.
struct IconRuns {
  // Every word the icon uses, once.
  std::span<const uint32_t> words;
  // Pairs of bytes: a run's length less one, then its word's index.
  std::span<const uint8_t> runs;
};

IconRuns ProgramIconRuns();

// Spells the words out in order, a piece at a time, so that they are never
// all in memory at once.
class IconWords {
 public:
  explicit IconWords(IconRuns runs) : runs_(runs) {}
  // Fills `out` from its start with the next words; how many (0 at the end).
  size_t Next(std::span<uint32_t> out);

 private:
  IconRuns runs_;
  size_t pair_ = 0;
  size_t givenOfRun_ = 0;
};

// All the words at once.
std::vector<uint32_t> ProgramIcon();

// The same sizes as a Qt icon.
QIcon ProgramQIcon();

}  // namespace platform
