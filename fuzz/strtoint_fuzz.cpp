// Checks StrToInt against a reference written another way: one character at a
// time with 64-bit arithmetic, no from_chars. Both must agree on whether a
// text is taken, on its value, and on the error text.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/SysUtils.h"

namespace {

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

std::optional<int32_t> Reference(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;

  qsizetype hexStart = -1;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
    hexStart = i + 1;
  else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
    hexStart = i + 2;
  if (hexStart >= 0) {
    if (hexStart == n) return std::nullopt;
    int64_t value = 0;
    for (qsizetype k = hexStart; k < n; ++k) {
      const int digit = HexDigit(text[k]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
      if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }

  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == n) return std::nullopt;
  int64_t value = 0;
  for (; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (u < u'0' || u > u'9') return std::nullopt;
    value = value * 10 + (u - u'0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks how the rest is read, so that both plain ASCII and
  // any UTF-16 text (full-width digits, lone surrogates) are reached.
  if (size == 0) return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const auto restSize = static_cast<qsizetype>(size - 1);
  const QString text = data[0] & 1 ? QString(reinterpret_cast<const QChar*>(rest), restSize / 2)
                                   : QString::fromLatin1(rest, restSize);

  const std::optional<int32_t> expected = Reference(text);
  try {
    const int32_t value = platform::StrToInt(text);
    if (!expected || *expected != value) std::abort();
  } catch (const platform::EConvertError& error) {
    if (expected) std::abort();
    // The text is quoted whole; set apart as a bidirectional isolate where it
    // holds right-to-left letters or direction controls.
    const QString quoted = platform::BidiIsolated(text);
    if (quoted != text && !(quoted.startsWith(QChar(0x2068)) && quoted.endsWith(QChar(0x2069)) &&
                            quoted.contains(text)))
      std::abort();
    if (error.Message != QStringLiteral("'") + quoted + QStringLiteral("' は整数ではありません"))
      std::abort();
  }
  return 0;
}
