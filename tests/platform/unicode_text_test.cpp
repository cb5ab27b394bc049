// The Unicode rules the message text is built on: bidirectional nesting and
// the signs that make invisible characters visible.
#include <gtest/gtest.h>

#include <QString>
#include <utility>
#include <vector>

#include "nesting_balanced.h"
#include "platform/UnicodeText.h"

using namespace platform;

namespace {

const QChar kRLE(0x202B), kPDF(0x202C), kLRO(0x202D), kRLO(0x202E);
const QChar kLRI(0x2066), kRLI(0x2067), kFSI(0x2068), kPDI(0x2069);

// Boundaries are counted in UTF-16 units: 0, each start of a character after
// the first, and the text's length.
TEST(CharacterBoundaries, FallBetweenWholeCharactersOnly) {
  const std::pair<QString, std::vector<qsizetype>> rows[] = {
      {"", {0}},
      {"ab", {0, 1, 2}},
      {QString::fromUcs4(U"a\U0001F600b"), {0, 1, 3, 4}},
      {QStringLiteral("e\u0301x"), {0, 2, 3}},
      // Two regional indicators (a flag), then a man, ZWJ, a woman.
      {QString::fromUcs4(U"\U0001F1EF\U0001F1F5\U0001F468\u200D\U0001F469"), {0, 4, 9}},
      {"a\r\nb", {0, 1, 3, 4}},
  };
  for (const auto& [text, bounds] : rows)
    EXPECT_EQ(CharacterBoundaries(text), bounds) << text.toStdString();
}

TEST(NestingOf, FollowsWhichCloserEndsWhichOpener) {
  struct Row {
    const char* what;
    QString text, open;
    int stray;
  };
  const Row rows[] = {
      {"plain", "abc", "", 0},
      {"override left open", QString(kRLO) + "abc", QString(kRLO), 0},
      {"embedding closed", QString(kRLE) + "a" + kPDF, "", 0},
      {"isolate inside an override", QString(kLRO) + kRLI + "a", QString(kLRO) + kRLI, 0},
      // A PDI ends the embeddings inside its isolate; a PDF never ends an
      // isolate.
      {"PDI ends embeddings within", QString(kFSI) + kRLE + kLRO + "a" + kPDI, "", 0},
      {"PDF does not end an isolate", QString(kLRI) + kPDF, QString(kLRI), 0},
      {"stray closers", QString(kPDI) + kPDF + kPDI, "", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const BidiNesting nesting = NestingOf(row.text);
    EXPECT_EQ(nesting.open, row.open);
    EXPECT_EQ(nesting.strayIsolateClosers, row.stray);
    EXPECT_TRUE(NestingBalanced(nesting.open + ClosersOf(nesting.open)));
  }
}

TEST(WithVisibleSigns, GivesEveryInvisibleCharacterASign) {
  const std::pair<QString, QString> rows[] = {
      {"1234", "1234"},
      {QStringLiteral("12\u200b34"), "12<U+200B>34"},
      {QString("12") + QChar(0) + "34", QStringLiteral("12\u240034")},
      {"a\x01\x7f", QStringLiteral("a\u2401\u2421")},
      {QStringLiteral("12\u00ad34"), "12<U+00AD>34"},
      {QStringLiteral("12\u200e34"), "12<U+200E>34"},
      {QStringLiteral("1234\u2060"), "1234<U+2060>"},
      {QStringLiteral("12\u180e34"), "12<U+180E>34"},
      {QStringLiteral("12\ufeff"), "12<U+FEFF>"},
      {QStringLiteral("1\u200d2"), "1<U+200D>2"},
      {QStringLiteral("1\u0080"), "1<U+0080>"},
      // What draws, or changes how its neighbours draw, stays.
      {"a\tb\nc\rd", "a\tb\nc\rd"},
      {QStringLiteral("\u2068\u202eabc\u202c\u2069"),
       QStringLiteral("\u2068\u202eabc\u202c\u2069")},
      {QString::fromUcs4(U"\U0001F468\u200D\U0001F469"),
       QString::fromUcs4(U"\U0001F468\u200D\U0001F469")},
      {QStringLiteral("ن\u200cا"), QStringLiteral("ن\u200cا")},
      {QStringLiteral("e\u0301"), QStringLiteral("e\u0301")},
  };
  for (const auto& [text, shown] : rows)
    EXPECT_EQ(WithVisibleSigns(text), shown) << shown.toStdString();
}

}  // namespace
