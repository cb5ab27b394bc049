// The error box's text rules, on strings and fonts alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <vector>

#include "nesting_balanced.h"
#include "platform/MessageText.h"
#include "platform/SysUtils.h"
#include "platform/UnicodeText.h"

using namespace platform;

namespace {

const QChar kLRE(0x202A), kRLE(0x202B), kPDF(0x202C), kLRO(0x202D), kRLO(0x202E);
const QChar kLRI(0x2066), kRLI(0x2067), kFSI(0x2068), kPDI(0x2069);

QFont BoxFont() {
  return QApplication::font("QMessageBox");
}

TEST(JoinAtEllipsis, BalancesEveryKindOfNestingAcrossTheCut) {
  struct Row {
    const char* what;
    QString text;
    qsizetype headEnd, tailStart;
    QString joined;
    // Where the nesting is known before the tail (as the box counts it once).
    qsizetype knownAt = 0;
  };
  const QString o(kRLO);
  const Row rows[] = {
      {"nothing to balance", "abcdef", 2, 4, "ab…ef"},
      // Both halves of an override stay turned around.
      {"override across the cut", o + "abcdef", 3, 5, o + "ab" + kPDF + "…" + o + "ef"},
      {"embedding closed in the middle", QString(kRLE) + "ab" + kPDF + "cd", 2, 4,
       QString(kRLE) + "a" + kPDF + "…cd"},
      {"isolate within an override", o + "a" + kFSI + "bcd" + kPDI + "e", 4, 5,
       o + "a" + kFSI + "b" + kPDI + kPDF + "…" + o + kFSI + "d" + kPDI + "e"},
      {"closer after the cut", QString(kLRI) + "abc" + kPDI, 1, 3,
       QString(kLRI) + kPDI + "…" + kLRI + "c" + kPDI},
      {"nesting known inside the isolate", o + "a" + kFSI + "bcd" + kPDI + "e", 4, 5,
       o + "a" + kFSI + "b" + kPDI + kPDF + "…" + o + kFSI + "d" + kPDI + "e", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const KnownNesting known{row.knownAt, NestingOf(QStringView(row.text).left(row.knownAt))};
    const QString joined = JoinAtEllipsis(row.text, row.headEnd, row.tailStart, known);
    EXPECT_EQ(joined, row.joined);
    EXPECT_TRUE(NestingBalanced(joined) || !NestingBalanced(row.text));
  }
}

// What the label shows is what the fitting rule measures: its height is the
// height a word-wrapped label of the box's font asks for at that width.
TEST(LayOutMessage, MeasuresAsTheLabelDraws) {
  const QFont font = BoxFont();
  const QFontMetrics metrics(font);
  const QString tibetan = QStringLiteral("བསྒྲུབས").repeated(6) + QStringLiteral("ཀཀཀ");
  const QString texts[] = {
      "short",
      QString("lorem ipsum dolor sit amet ").repeated(40),
      QString("1\n").repeated(11) + "2",
      QString(450, u'9'),
      QStringLiteral("a\u2028b\u2029c"),
      QStringList(22, tibetan).join(u' '),
      QStringLiteral("สวัสดีครับ").repeated(30),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.left(40).toStdString());
    const MessageLayout laid = LayOutMessage(text, font, 420);
    QLabel label;
    label.setFont(font);
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    label.setText(text);
    EXPECT_NEAR(laid.height, label.heightForWidth(420), 1);
    // Each line at least one line of the font high.
    EXPECT_GE(laid.lines, 1);
    EXPECT_GE(laid.height, laid.lines * metrics.height() - 1);
  }
  EXPECT_EQ(LayOutMessage(QString("1\n").repeated(11) + "2", font, 420).lines, 12);
  EXPECT_GT(LayOutMessage(QString(450, u'9'), font, 420).widest, 420);
}

TEST(FitMessage, KeepsWhatFitsAndCutsTheRestToOneLine) {
  const QFont font = BoxFont();
  const QFontMetrics metrics(font);
  const int tall = 100000;
  // Words each wider than half a line, so that each takes a line of its own.
  const QString word(260 / metrics.horizontalAdvance(u'x') + 1, u'x');
  // The same in a tall script, in whatever face the system gives it.
  QString tibetan = QStringLiteral("བསྒྲུབས");
  while (metrics.horizontalAdvance(tibetan) <= 260) tibetan += QStringLiteral("བསྒྲུབས");
  struct Row {
    const char* what;
    QString message;
    int maxHeight;
    bool whole;
  };
  const Row rows[] = {
      {"one line", "'abc' は整数ではありません.", tall, true},
      {"12 lines", QString("1\n").repeated(11) + "2", tall, true},
      {"13 lines", QString("1\n").repeated(12) + "2", tall, false},
      {"12 lines by CR LF", QString("a\r\n").repeated(11) + "b", tall, true},
      {"13 lines by CR LF", QString("a\r\n").repeated(12) + "b", tall, false},
      {"a run too wide to wrap", QString(450, u'9'), tall, false},
      {"longer than any shown whole", QString("ab ").repeated(700), tall, false},
      // Wrapped lines count as laid out, whatever the hard breaks say.
      {"21 words too wide for a line each", QStringList(21, word).join(u' '), tall, false},
      {"a tall script wrapped past 12 lines", QStringList(13, tibetan).join(u' '), tall, false},
      {"three lines in too little height", "a\nb\nc", 2 * metrics.lineSpacing(), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QString shown = FitMessage(row.message, font, {420, 12, row.maxHeight});
    if (row.whole) {
      EXPECT_EQ(shown, row.message);
      continue;
    }
    EXPECT_TRUE(shown.contains(u'…'));
    const MessageLayout laid = LayOutMessage(shown, font, 420);
    EXPECT_EQ(laid.lines, 1);
    EXPECT_LE(laid.widest, 420);
    EXPECT_TRUE(shown.isValidUtf16());
    // Cut between whole characters.
    const qsizetype cut = shown.indexOf(u'…');
    EXPECT_NE(shown.at(cut + 1).category(), QChar::Mark_NonSpacing);
    EXPECT_NE(shown.at(cut + 1).category(), QChar::Mark_SpacingCombining);
  }
}

// However wide the quoted text's script at either end, a cut message keeps
// the quote's first character and ends with the closing quote and the whole
// sentence, between whole characters.
TEST(FitMessage, TheCutKeepsTheSentenceWhateverTheScript) {
  const QString sentence = QStringLiteral("' は整数ではありません.");
  const QString smile = QString::fromUcs4(U"\U0001F600");
  struct Row {
    const char* what;
    QString typed;
  };
  const Row rows[] = {
      {"Devanagari", QStringLiteral("क्ष्म्य").repeated(300) + QStringLiteral("कक")},
      {"wide letters, narrow digits", QString(200, u'W') + QString(400, u'1')},
      {"narrow digits, wide letters", QString(400, u'1') + QString(200, u'W')},
      // Lines may break between emoji: too many to be shown whole in any face.
      {"emoji", smile.repeated(kLongestMessage)},
      {"rare ideographs", QString::fromUcs4(U"\U00020000\U0002A6A5").repeated(kLongestMessage / 2)},
      {"accented letters", QStringLiteral("e\u0301").repeated(600)},
      {"Arabic words", QStringLiteral("مرحبا ").repeated(400)},
  };
  // The box's usual line, and every width over the span of a few wide
  // characters, so that the cut falls at each place within one.
  std::vector<int> widths{420};
  for (int width = 300; width <= 345; ++width) widths.push_back(width);
  for (const int width : widths) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.what << " at " << width);
      const QString message = "'" + BidiIsolated(row.typed) + sentence;
      const QString shown = FitMessage(message, BoxFont(), {width, 12, 100000});
      ASSERT_TRUE(shown.contains(u'…'));
      EXPECT_TRUE(shown.endsWith(sentence)) << shown.right(40).toStdString();
      EXPECT_TRUE(shown.startsWith(message.left(3)));
      EXPECT_TRUE(shown.isValidUtf16());
      EXPECT_TRUE(NestingBalanced(shown));
      const MessageLayout laid = LayOutMessage(shown, BoxFont(), width);
      EXPECT_EQ(laid.lines, 1);
      EXPECT_LE(laid.widest, width);
      // Cut between whole characters: no mark is parted from its letter.
      QString tail = shown.mid(shown.indexOf(u'…') + 1);
      tail.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
      EXPECT_NE(tail.front().category(), QChar::Mark_NonSpacing);
    }
  }
}

TEST(FitMessage, AnElidedOverrideTurnsBothPartsAround) {
  const QString typed = QChar(kRLO) + QString("abcdefgh ").repeated(300);
  const QString message = "'" + BidiIsolated(typed) + "' は整数ではありません.";
  const QString shown = FitMessage(message, BoxFont(), {420, 12, 100000});
  ASSERT_TRUE(shown.contains(u'…'));
  EXPECT_TRUE(NestingBalanced(shown));
  const qsizetype cut = shown.indexOf(u'…');
  EXPECT_TRUE(shown.left(cut).endsWith(QString(kPDF) + kPDI));
  EXPECT_TRUE(shown.mid(cut + 1).startsWith(QString(kFSI) + kRLO));
}

}  // namespace
