// What an edit box keeps of a paste that runs past its limit, and what it
// says of it.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <optional>

#include "form_fixture.h"

namespace {

using EditLimitTest = FormTest;

// A paste cut at the limit is cut between whole characters by Unicode's
// grapheme rules, reported once with how many characters the box now holds,
// and taken back whole by one undo.
TEST_F(EditLimitTest, APastePastTheLimitKeepsWholeCharactersAndSaysHowMany) {
  const qsizetype limit = Form1->Edit1->maxLength();
  ASSERT_EQ(limit, 32767);
  const QString smile = QString::fromUcs4(U"\U0001F600");
  // n ones, to bring a paste up to the limit.
  auto ones = [](qsizetype count) { return QString(count, u'1'); };
  struct Row {
    const char* what;
    QString before;
    int selectionStart, selectionLength;
    QString pasted, kept;
    // The count of characters the report gives; none where nothing is cut.
    std::optional<qsizetype> reported;
    // How it comes in: pasted, committed by an input method, or put in by a
    // screen reader (unannounced to the edit) in place of the selection, as
    // the whole value, or at the selection's start with the caret at the end
    // (a screen reader inserts where it says, wherever the caret is).
    enum {
      kPasted,
      kCommitted,
      kByScreenReader,
      kSetByScreenReader,
      kInsertedByScreenReader
    } how = kPasted;
  };
  const Row rows[] = {
      {"blanks past the limit", "", 0, 0, QString(40000, u' ') + "12", QString(limit, u' '), limit},
      // Characters that take two units are kept whole, and counted as one.
      {"emoji past the limit", "", 0, 0, smile.repeated(16384), smile.repeated(16383), 16383},
      {"a family cut after a joiner", "", 0, 0,
       ones(limit - 3) + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"),
       ones(limit - 3), limit - 3},
      {"a flag cut after its first letter", "", 0, 0,
       ones(limit - 2) + QString::fromUcs4(U"\U0001F1EF\U0001F1F5"), ones(limit - 2), limit - 2},
      {"a waving hand without its skin tone", "", 0, 0,
       ones(limit - 2) + QString::fromUcs4(U"\U0001F44B\U0001F3FD"), ones(limit - 2), limit - 2},
      {"e with one of three marks", "", 0, 0,
       ones(limit - 2) + QStringLiteral("e\u0301\u0302\u0303"), ones(limit - 2), limit - 2},
      {"a syllable in jamo", "", 0, 0, ones(limit - 2) + QStringLiteral("\u1100\u1161\u11A8"),
       ones(limit - 2), limit - 2},
      {"CR LF", "", 0, 0, ones(limit - 1) + "\r\n", ones(limit - 1), limit - 1},
      {"between two letters", "", 0, 0, ones(limit - 1) + "ab", ones(limit - 1) + "a", limit},
      // Over a selection, measured with the selection gone: the limit falls
      // between the flag's letters.
      {"a flag over a selection", "abc", 1, 1,
       ones(limit - 4) + QString::fromUcs4(U"\U0001F1EF\U0001F1F5"), "a" + ones(limit - 4) + "c",
       limit - 2},
      {"text that fits", "", 0, 0, "   12", "   12", std::nullopt},
      {"emoji committed by an input method", "", 0, 0, smile.repeated(16384), smile.repeated(16383),
       16383, Row::kCommitted},
      {"a flag committed over a selection", "abc", 1, 1,
       ones(limit - 4) + QString::fromUcs4(U"\U0001F1EF\U0001F1F5"), "a" + ones(limit - 4) + "c",
       limit - 2, Row::kCommitted},
      {"emoji put in by a screen reader", "", 0, 0, smile.repeated(16384), smile.repeated(16383),
       16383, Row::kByScreenReader},
      {"emoji put in by a screen reader over a selection", "abc", 1, 1, smile.repeated(16384),
       "a" + smile.repeated(16382) + "c", 16384, Row::kByScreenReader},
      // The limit falls inside a family, after a joiner.
      {"a family put in by a screen reader over a selection", "abc", 1, 1,
       ones(limit - 5) + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"),
       "a" + ones(limit - 5) + "c", limit - 3, Row::kByScreenReader},
      {"a family set by a screen reader", "abc", 0, 0,
       ones(limit - 3) + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"),
       ones(limit - 3), limit - 3, Row::kSetByScreenReader},
      {"a family inserted by a screen reader", "abc", 1, 0,
       ones(limit - 6) + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"),
       "a" + ones(limit - 6) + "bc", limit - 3, Row::kInsertedByScreenReader},
      {"a digit inserted by a screen reader before the text", "24", 0, 0, "1", "124", std::nullopt,
       Row::kInsertedByScreenReader},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    errors.clear();
    Form1->Edit1->setText(row.before);
    Form1->Edit1->setFocus();
    Form1->Edit1->setSelection(row.selectionStart, row.selectionLength);
    if (row.how == Row::kCommitted) {
      QInputMethodEvent commit;
      commit.setCommitString(row.pasted);
      QApplication::sendEvent(Form1->Edit1, &commit);
    } else if (row.how == Row::kByScreenReader) {
      QAccessible::queryAccessibleInterface(Form1->Edit1)
          ->editableTextInterface()
          ->replaceText(row.selectionStart, row.selectionStart + row.selectionLength, row.pasted);
    } else if (row.how == Row::kSetByScreenReader) {
      QAccessible::queryAccessibleInterface(Form1->Edit1)->setText(QAccessible::Value, row.pasted);
    } else if (row.how == Row::kInsertedByScreenReader) {
      Form1->Edit1->end(false);
      QAccessible::queryAccessibleInterface(Form1->Edit1)
          ->editableTextInterface()
          ->insertText(row.selectionStart, row.pasted);
    } else {
      QApplication::clipboard()->setText(row.pasted);
      Form1->Edit1->paste();
    }
    QApplication::processEvents();
    EXPECT_TRUE(Form1->Edit1->text() == row.kept)
        << "kept " << Form1->Edit1->text().size() << " units beginning "
        << Form1->Edit1->text().left(8).toStdString() << ", not " << row.kept.size()
        << " beginning " << row.kept.left(8).toStdString();
    if (row.reported) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_TRUE(errors[0].contains(QStringLiteral("%1 文字").arg(*row.reported)))
          << errors[0].toStdString();
    } else {
      EXPECT_TRUE(errors.empty());
    }
    QTest::keyClick(Form1->Edit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit1->text(), row.before);
  }
}

}  // namespace
