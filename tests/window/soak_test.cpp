/*
 * Plays whole games back to back until 2000 numbers are drawn, checking that a finished game lists
 * each number from 1 to its size once and that resident memory stays nearly level.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "draw_fixture.h"

namespace {

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

using SoakTest = DrawTest;

TEST_F(SoakTest, TwoThousandDrawsDrawEachNumberOnceAndHoldMemoryFlat) {
  constexpr int kDraws = 2000, kWarmUp = 300;
  int draws = 0, games = 0;
  long warm = 0;
  while (draws < kDraws && !HasFailure()) {
    // Sizes alternate 75, 90: 24 full games make 1980 draws, and the 25th stops after 20, so the
    // full-list checks below skip it.
    const int size = games % 2 ? 90 : 75;
    Click(Form1->Button3);
    Accept(QString::number(size));
    for (int i = 0; i < size && draws < kDraws; ++i, ++draws) {
      // Measured after 300 draws, so that what the first games allocate is not counted as growth.
      if (draws == kWarmUp) warm = ResidentBytes();
      Draw();
    }
    ExpectConsistent();
    if (Form1->ListBox1->count() == size) {
      std::set<int> drawn;
      for (const QString& item : Listed()) drawn.insert(item.toInt());
      EXPECT_EQ(drawn.size(), static_cast<size_t>(size));
      EXPECT_EQ(*drawn.begin(), 1);
      EXPECT_EQ(*drawn.rbegin(), size);
      EXPECT_FALSE(Form1->Button1->isEnabled());
    }
    ++games;
  }
  const long growth = ResidentBytes() - warm;
  std::printf("soak: %d draws in %d games, resident memory %+ld KiB after warm-up\n", draws, games,
              growth / 1024);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP()
      << "AddressSanitizer holds freed memory in quarantine; memory checked in the plain build";
#else
  EXPECT_LT(growth, 1024 * 1024);
#endif
}

}  // namespace
