// Run-time routines of the stand-in platform: the exception classes, text and
// integer conversions (with the quoted text set apart in their messages:
// BidiIsolated), the clock and the pseudo-random generator.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace platform {

// Every error raised by the platform routines. The message is what the default
// exception display shows.
class Exception : public std::exception {
 public:
  explicit Exception(QString message);
  const char* what() const noexcept override { return utf8_.constData(); }

  QString Message;

 private:
  QByteArray utf8_;
};

// A text or a time that cannot be converted.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

QString IntToStr(int32_t value);

// Decimal with an optional sign, or hexadecimal after "$", "x", "X", "0x" or
// "0X" read as a 32-bit pattern; blanks (code 32 only) may lead, nothing may
// trail. Raises EConvertError otherwise.
int32_t StrToInt(const QString& text);
std::optional<int32_t> TryStrToInt(QStringView text);

// The text set apart as a unit of its own (a Unicode bidirectional isolate)
// when it holds right-to-left letters or direction controls, so that it cannot
// turn the words around it; other texts come back unchanged.
QString BidiIsolated(const QString& text);

// A time of day as a duration since midnight; raises EConvertError when a
// field is out of range.
std::chrono::milliseconds EncodeTime(unsigned hour, unsigned min, unsigned sec, unsigned msec);

// The clock that paced waits are measured on. It is monotonic, so setting the
// wall clock during a wait changes nothing. Tests may run it faster than real
// time (factor > 1) so that paced waits end sooner.
using TClock = std::chrono::steady_clock;
TClock::time_point Now();
void SetTimeScale(int factor);
int TimeScale();

// Reseeds from the time of day in UTC, as milliseconds since midnight, or from
// the source that tests put in its place (nullptr restores the clock).
void Randomize();
uint32_t MillisecondsSinceMidnightUtc();
void SetRandomizeSource(std::function<uint32_t()> source);
void SetRandSeed(uint32_t seed);
// 0 .. range - 1 with equal chances; 0 for range 0. A negative range is read
// as its unsigned 32-bit pattern and the result returned as a 32-bit pattern.
int32_t Random(int32_t range);

}  // namespace platform
