#include "platform/SysUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <random>
#include <string>
#include <string_view>

#include "platform/UnicodeText.h"

namespace platform {

Exception::Exception(QString message) : Message(std::move(message)), utf8_(Message.toUtf8()) {}

QString IntToStr(int32_t value) {
  return QString::number(value);
}

namespace {

template <class T>
std::optional<T> ParseDigits(std::string_view digits, int base) {
  T value{};
  const char* end = digits.data() + digits.size();
  if (digits.empty()) return std::nullopt;
  auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int32_t> TryStrToInt(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;

  // Every accepted character is ASCII, so anything wider fails here.
  std::string ascii;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  std::string_view rest = ascii;

  static constexpr std::array<std::string_view, 5> kHexPrefixes{"0x", "0X", "$", "x", "X"};
  for (std::string_view prefix : kHexPrefixes) {
    if (rest.starts_with(prefix)) {
      auto bits = ParseDigits<uint32_t>(rest.substr(prefix.size()), 16);
      if (!bits) return std::nullopt;
      return std::bit_cast<int32_t>(*bits);
    }
  }

  bool negative = false;
  if (rest.starts_with('-') || rest.starts_with('+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // from_chars would take a second sign for a signed type; unsigned refuses it.
  auto magnitude = ParseDigits<uint64_t>(rest, 10);
  if (!magnitude) return std::nullopt;
  if (negative) {
    if (*magnitude > uint64_t{1} << 31) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(*magnitude));
  }
  if (*magnitude > uint64_t{INT32_MAX}) return std::nullopt;
  return static_cast<int32_t>(*magnitude);
}

QString BidiIsolated(const QString& text) {
  const bool directional = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    return c.direction() == QChar::DirR || c.direction() == QChar::DirAL ||
           c.direction() == QChar::DirAN || IsDirectionControl(c);
  });
  if (!directional) return text;
  const BidiNesting nesting = NestingOf(text);
  // A closer the text does not open itself would end our isolate early, so
  // give each one an opener of its own to close. Each isolate it leaves open
  // is closed (which also closes the embeddings inside it) before ours.
  const auto isolates = std::count_if(nesting.open.cbegin(), nesting.open.cend(), OpensIsolate);
  return kFirstStrongIsolate + QString(nesting.strayIsolateClosers, kLeftToRightIsolate) + text +
         QString(isolates + 1, kPopIsolate);
}

int32_t StrToInt(const QString& text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError(QStringLiteral("'%1' は整数ではありません").arg(BidiIsolated(text)));
}

std::chrono::milliseconds EncodeTime(unsigned hour, unsigned min, unsigned sec, unsigned msec) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
    throw EConvertError(QStringLiteral("時刻に変換できない値が渡されました"));
  using namespace std::chrono;
  return hours(hour) + minutes(min) + seconds(sec) + milliseconds(msec);
}

namespace {
int g_timeScale = 1;
// Scaled time runs from here, so a large factor cannot overflow the count.
const TClock::time_point g_clockBase = TClock::now();
}  // namespace

TClock::time_point Now() {
  return g_clockBase + (TClock::now() - g_clockBase) * g_timeScale;
}

void SetTimeScale(int factor) {
  g_timeScale = factor < 1 ? 1 : factor;
}
int TimeScale() {
  return g_timeScale;
}

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}
}  // namespace

void SetRandSeed(uint32_t seed) {
  Generator().seed(seed);
}

uint32_t MillisecondsSinceMidnightUtc() {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(sinceEpoch - floor<days>(sinceEpoch)).count());
}

namespace {
std::function<uint32_t()>& RandomizeSource() {
  static std::function<uint32_t()> source;
  return source;
}
}  // namespace

void SetRandomizeSource(std::function<uint32_t()> source) {
  RandomizeSource() = std::move(source);
}

void Randomize() {
  const auto& source = RandomizeSource();
  SetRandSeed(source ? source() : MillisecondsSinceMidnightUtc());
}

int32_t Random(int32_t range) {
  const auto bound = std::bit_cast<uint32_t>(range);
  if (bound == 0) return 0;
  // uniform_int_distribution rejects out-of-range draws, so no modulo bias.
  std::uniform_int_distribution<uint32_t> pick(0, bound - 1);
  return std::bit_cast<int32_t>(pick(Generator()));
}

}  // namespace platform
