/*
 * Checks the conversions between text and numbers, the building of a time of day, the random
 * numbers, the clock and the isolating of bidirectional text. The conversions are run from tables
 * or short lists of inputs, refusals included. The random and clock tests work on state shared by
 * the whole process: the generator's seed, the source Randomize takes its seed from, the time
 * scale and the TZ variable. The source, the scale and TZ are put back at the end of the test that
 * changes them, while each test that needs a known sequence sets its own seed first.
 */
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>

using namespace platform;

namespace {

struct Conversion {
  const char16_t* text;
  std::optional<int32_t> value;  // nullopt: the text is refused
};

// Decimal text must fit a signed 32-bit value, while hexadecimal may fill all 32 bits and is read
// as two's complement: $FFFFFFFF gives -1, but 2147483648 is refused. Leading zeros don't count
// towards the size. Plain spaces may lead but not trail, and a sign can't be combined with a
// hexadecimal prefix.
const Conversion kConversions[] = {
    {u"0", 0},
    {u"24", 24},
    {u"007", 7},
    {u"+12", 12},
    {u"-12", -12},
    {u"   12", 12},
    {u"2147483647", 2147483647},
    {u"-2147483648", INT32_MIN},
    {u"0000000000002147483647", 2147483647},
    {u"$00FF00", 65280},
    {u"$FFFFFFFF", -1},
    {u"$0000000001", 1},
    {u"$80000000", INT32_MIN},
    {u"0x1f", 31},
    {u"0XaB", 171},
    {u"x10", 16},
    {u"X10", 16},
    {u" $ff", 255},
    {u"2147483648", std::nullopt},
    {u"-2147483649", std::nullopt},
    {u"99999999999999999999999", std::nullopt},
    {u"$100000000", std::nullopt},
    {u"", std::nullopt},
    {u"   ", std::nullopt},
    {u"12 ", std::nullopt},
    {u"- 12", std::nullopt},
    {u"\t12", std::nullopt},
    {u"\u300012", std::nullopt},      // full-width space
    {u"\uFF11\uFF12", std::nullopt},  // full-width digits
    {u"-$5", std::nullopt},
    {u"+0x5", std::nullopt},
    {u"+-5", std::nullopt},
    {u"--5", std::nullopt},
    {u"+", std::nullopt},
    {u"$", std::nullopt},
    {u"0x", std::nullopt},
    {u"$-1", std::nullopt},
    {u"$+1", std::nullopt},
    {u"$ 1", std::nullopt},
    {u"0x0x1", std::nullopt},
    {u"1e3", std::nullopt},
    {u"12abc", std::nullopt},
    {u"abc", std::nullopt},
    {u"2a", std::nullopt},
    {u"1.0", std::nullopt},
};

TEST(StrToInt, FollowsTheAcceptanceRules) {
  for (const auto& [text, value] : kConversions) {
    const QString input = QString::fromUtf16(text);
    SCOPED_TRACE(input.toStdString());
    if (value) {
      EXPECT_EQ(StrToInt(input), *value);
    } else {
      EXPECT_THROW(StrToInt(input), EConvertError);
    }
  }
}

TEST(StrToInt, ErrorQuotesTheTextAsTyped) {
  // The spaces around 12 must survive into the message, and a null string must give a pair of
  // quotes with nothing between them.
  for (const QString& text : {QStringLiteral("abc"), QStringLiteral(" 12 "), QString()}) {
    try {
      StrToInt(text);
      // Reached only when nothing was thrown; without it, accepted text would pass the test
      // unnoticed.
      ADD_FAILURE() << "accepted " << text.toStdString();
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message, "'" + text + QStringLiteral("' は整数ではありません"));
      EXPECT_STREQ(error.what(), error.Message.toUtf8().constData());
    }
  }
}

TEST(IntToStr, PlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(255), "255");
  EXPECT_EQ(IntToStr(-7), "-7");
  // This value has no positive counterpart in 32 bits, so negating it before writing the digits
  // would overflow.
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

TEST(EncodeTime, RefusesFieldsOutOfRange) {
  using std::chrono::milliseconds;
  EXPECT_EQ(EncodeTime(0, 0, 0, 200), milliseconds(200));
  // 59 minutes are 3,540,000 ms and 59 seconds 59,000 ms; with 999 more that makes 3,599,999.
  EXPECT_EQ(EncodeTime(0, 59, 59, 999), milliseconds(3599999));
  // Each row puts one field just past its greatest value and leaves the others at zero, so no
  // other field can cause the refusal.
  const unsigned bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& fields : bad) {
    try {
      EncodeTime(fields[0], fields[1], fields[2], fields[3]);
      ADD_FAILURE() << "accepted a field out of range";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message, QStringLiteral("時刻に変換できない値が渡されました"));
    }
  }
}

TEST(Random, StaysInRangeAndRepeatsFromASeed) {
  EXPECT_EQ(Random(0), 0);
  SetRandSeed(42);
  std::set<int32_t> seen;
  std::vector<int32_t> first;
  for (int i = 0; i < 2000; ++i) {
    const int32_t value = Random(24);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 24);
    seen.insert(value);
    first.push_back(value);
    EXPECT_EQ(Random(1), 0);
  }
  // With 2000 draws over 24 values, each is expected about 83 times, so a missing one means it
  // can't be reached.
  EXPECT_EQ(seen.size(), 24u);
  SetRandSeed(42);
  for (int32_t expected : first) {
    ASSERT_EQ(Random(24), expected);
    // The replay makes the same calls in the same order as the first pass, so the sequences match
    // even if a draw from a range of one moves the generator on.
    Random(1);
  }
}

// Over the whole positive range, draws fall in both its halves: a generator
// that gave fewer than 31 bits would keep every draw in the lower one.
TEST(Random, TakesTheFullPositiveRange) {
  SetRandSeed(7);
  int upperHalf = 0;
  for (int i = 0; i < 1000; ++i) {
    const int32_t value = Random(INT32_MAX);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, INT32_MAX);
    // 1 << 30 is the middle of the range, so about 500 of the 1000 draws should count. The
    // standard deviation is near 16, which puts the limits of 400 and 600 some six deviations
    // away.
    upperHalf += value >= (1 << 30);
  }
  EXPECT_GT(upperHalf, 400);
  EXPECT_LT(upperHalf, 600);
}

// Has the C library take TZ as it stands now.
void ReadZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

// The time of day is UTC's, whatever the local zone: read under a zone nine
// hours ahead, it is within a second of the UTC clock Qt reads.
TEST(Randomize, SeedsFromTheTimeOfDayInUtc) {
  const QByteArray zone = qgetenv("TZ");
  // In TZ the sign runs against the usual one: -9 means a zone ahead of UTC.
  qputenv("TZ", "JST-9");
  ReadZone();
  const auto ours = static_cast<int>(MillisecondsSinceMidnightUtc());
  const int utc = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
  // A null array means TZ was not set at all, which differs from set but empty, so each case is
  // restored in its own way.
  if (zone.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
  // The C library keeps the zone it last read, so restoring the variable alone would leave the
  // test's zone in use.
  ReadZone();
  EXPECT_LT(ours, 86'400'000);
  const int apart = std::abs(ours - utc);
  // The two readings may fall on either side of midnight: 86,399,990 and 5 are 86,399,985 apart
  // one way but only 15 the other, so the shorter way round counts.
  EXPECT_LT(std::min(apart, 86'400'000 - apart), 1000) << ours << " against UTC's " << utc;
  // Two reseeds from the same instant give the same sequence.
  SetRandomizeSource([] { return 1234u; });
  Randomize();
  const int32_t first = Random(1'000'000);
  Randomize();
  EXPECT_EQ(Random(1'000'000), first);
  SetRandomizeSource(nullptr);
}

TEST(Clock, ScaleRunsTimeFaster) {
  SetTimeScale(1000);
  // Read before the real clock, and read again after the wait, so the scaled span encloses the
  // real 2 ms and must come to at least 2000.
  const auto start = Now();
  const auto realStart = TClock::now();
  while (TClock::now() - realStart < std::chrono::milliseconds(2)) {
  }
  EXPECT_GE(Now() - start, std::chrono::milliseconds(2000));
  SetTimeScale(1);
}

// Text without right-to-left letters or directional controls comes back unchanged; otherwise it is
// wrapped from FSI to PDI. In the last row the text opens an isolate itself, so two closers
// follow: the first ends that one, the second the wrapper.
TEST(BidiIsolated, SetsApartOnlyTextThatCouldTurnItsNeighboursAround) {
  const QString fsi(QChar(0x2068)), lri(QChar(0x2066)), pdi(QChar(0x2069));
  const std::pair<QString, QString> table[] = {
      {"", ""},
      {"<b>12</b> abc", "<b>12</b> abc"},
      {QStringLiteral("使用する"), QStringLiteral("使用する")},
      {QStringLiteral("שלום"), fsi + QStringLiteral("שלום") + pdi},
      {QStringLiteral("12\u202E34"), fsi + QStringLiteral("12\u202E34") + pdi},
      // A closer of its own would end the isolate early: it gets an opener.
      {pdi + "a", fsi + lri + pdi + "a" + pdi},
      // An opener left open is closed before the isolate ends.
      {QStringLiteral("\u2067a"), fsi + QStringLiteral("\u2067a") + pdi + pdi},
  };
  for (const auto& [text, isolated] : table)
    EXPECT_EQ(BidiIsolated(text), isolated) << text.toStdString();
}

}  // namespace
