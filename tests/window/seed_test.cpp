// How the real clock is wired to the draws: every press of Start/Stop
// reseeds from the time of day in UTC, in milliseconds since midnight.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "form_fixture.h"

using namespace platform;

namespace {

// The time of day in UTC, ((hour * 60 + minute) * 60 + second) * 1000 +
// milliseconds, worked out apart from the program's own routine.
uint32_t UtcMillisecondsOfDay() {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
  return static_cast<uint32_t>(sinceEpoch.count() % duration_cast<milliseconds>(days(1)).count());
}

// The seed from first .. last (a few milliseconds) whose generator gives
// value as its first Random(INT32_MAX), if any.
std::optional<uint32_t> SeedThatGives(int32_t value, uint32_t first, uint32_t last) {
  for (uint32_t seed = first; seed <= last; ++seed) {
    SetRandSeed(seed);
    if (Random(INT32_MAX) == value) return seed;
  }
  return std::nullopt;
}

class SeedTest : public FormTest {
 public:
  void SetUp() override {
    // Far from UTC, so that local time cannot pass for it.
    savedTz_ =
        qEnvironmentVariableIsSet("TZ") ? std::optional<QByteArray>(qgetenv("TZ")) : std::nullopt;
    qputenv("TZ", "JST-9");
    tzset();
    FormTest::SetUp();
    SetTimeScale(100'000);
  }
  void TearDown() override {
    FormTest::TearDown();
    if (savedTz_)
      qputenv("TZ", *savedTz_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  std::optional<QByteArray> savedTz_;
};

TEST_F(SeedTest, EveryPressOfStartStopReseedsFromTheUtcMillisecondsOfTheDay) {
  // With the widest range every seed gives its own first number, so the
  // number tells which seed the press took.
  Type(Form1->Edit1, "2147483647");
  Click(Form1->Button4);
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    uint32_t before = UtcMillisecondsOfDay();
    Click(Form1->Button1);  // starts the shuffle: reseeds, draws nothing
    uint32_t after = UtcMillisecondsOfDay();
    if (after < before) GTEST_SKIP() << "midnight passed";
    ASSERT_TRUE(SeedThatGives(Random(INT32_MAX), before, after)) << "start press";

    before = UtcMillisecondsOfDay();
    Click(Form1->Button1);  // draws: its first candidate is new, so it is the number
    after = UtcMillisecondsOfDay();
    if (after < before) GTEST_SKIP() << "midnight passed";
    ASSERT_EQ(Form1->ListBox1->count(), press + 1);
    const int32_t drawn = Form1->ListBox1->item(press)->text().toInt();
    const auto seed = SeedThatGives(drawn - 1, before, after);
    ASSERT_TRUE(seed) << "draw press";
    QTest::qWait(2);  // the next press falls in another millisecond
  }
}

}  // namespace
