// What the user sees of an error: the real error box, through Accept.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <functional>

#include "form_fixture.h"
#include "ink.h"
#include "modal_box.h"
#include "nesting_balanced.h"

namespace {

// How many lines a label wrapping at word boundaries lays the text out in.
int LinesAt(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return lines;
}

struct ShownBox {
  bool opened = false;
  QString title, text, detailed;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  QRect frame, available, parentFrame;
  bool okVisibleAndFocused = false;
  bool modal = false;
  // The message's label as drawn, and whether its text fits inside it.
  QImage label;
  bool labelHoldsItsText = false;
  // How many lines the label's text takes as drawn, wrapped at its width.
  int labelLines = 0;
  QString accessibleName;
};

class ErrorBoxTest : public FormTest {
 public:
  void SetUp() override {
    FormTest::SetUp();
    platform::Application->OnException = nullptr;  // the real box
  }

  // Accepts with the text in 使用する数字 and reads the box that opens.
  ShownBox AcceptAndRead(const QString& typed, const std::function<void()>& whileOpen = {}) {
    Form1->Edit1->setText(typed);
    ShownBox shown;
    ModalBox watcher([&](QMessageBox& shownBox) {
      QMessageBox* box = &shownBox;
      shown.opened = true;
      shown.title = box->windowTitle();
      shown.text = box->text();
      shown.detailed = box->detailedText();
      shown.format = box->findChild<QLabel*>("qt_msgbox_label")->textFormat();
      shown.icon = box->icon();
      shown.parent = box->parentWidget();
      shown.modal = box->isModal() && QApplication::activeModalWidget() == box;
      shown.frame = box->frameGeometry();
      shown.available = box->screen()->availableGeometry();
      shown.parentFrame = Form1->frameGeometry();
      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      shown.label = label->grab().toImage();
      const QRect room = label->contentsRect();
      const QFontMetrics metrics(label->font());
      const QRect drawn =
          metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
      shown.labelHoldsItsText = room.contains(drawn);
      shown.labelLines = LinesAt(label->text(), label->font(), room.width());
      shown.accessibleName = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
      QAbstractButton* ok = box->button(QMessageBox::Ok);
      (void)QTest::qWaitFor([ok] { return ok->hasFocus(); }, 5000);
      shown.okVisibleAndFocused =
          ok->isVisible() && ok->hasFocus() &&
          shown.available.contains(ok->rect().translated(ok->mapToGlobal(QPoint(0, 0))));
      if (whileOpen) whileOpen();
      ok->click();
    });
    Click(Form1->Button4);
    return shown;
  }
};

const QChar kFirstStrongIsolate(0x2068), kPopIsolate(0x2069);
const QString kNotAnInteger = QStringLiteral("' は整数ではありません.");

// Where the drawn text begins and ends: the first line's leftmost ink and the
// last line's rightmost, each in the upper or lower half of its line (lines
// are the runs of rows with ink). The box's sentence begins with a quote (ink
// high up) and ends with a full stop (ink on the baseline), so read left to
// right it gives "high, low"; turned around by a right-to-left paragraph,
// "low, high".
struct Ends {
  bool startsHigh = false, endsLow = false;
};
Ends InkEnds(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  auto ink = [&](int x, int y) { return IsInk(image, x, y, background); };
  auto rowHasInk = [&](int y) {
    for (int x = 0; x < image.width(); ++x)
      if (ink(x, y)) return true;
    return false;
  };
  int top = 0, bottom = image.height() - 1;
  while (top < image.height() && !rowHasInk(top)) ++top;
  while (bottom >= top && !rowHasInk(bottom)) --bottom;
  Ends ends;
  if (bottom < top) return ends;
  int firstEnd = top, lastStart = bottom;
  while (firstEnd < bottom && rowHasInk(firstEnd + 1)) ++firstEnd;
  while (lastStart > top && rowHasInk(lastStart - 1)) --lastStart;
  // The middle row of one column's ink within a line, or -1.
  auto middleOfInk = [&](int x, int from, int to) {
    int first = -1, last = -1;
    for (int y = from; y <= to; ++y)
      if (ink(x, y)) {
        if (first < 0) first = y;
        last = y;
      }
    return first < 0 ? -1 : (first + last) / 2;
  };
  for (int x = 0; x < image.width(); ++x) {
    const int middle = middleOfInk(x, top, firstEnd);
    if (middle < 0) continue;
    ends.startsHigh = 2 * middle < top + firstEnd;
    break;
  }
  for (int x = image.width() - 1; x >= 0; --x) {
    const int middle = middleOfInk(x, lastStart, bottom);
    if (middle < 0) continue;
    ends.endsLow = 2 * middle > lastStart + bottom;
    break;
  }
  return ends;
}

QString WithLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : text)
    if (c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) c = u'\n';
  return text;
}

TEST_F(ErrorBoxTest, HostileTextIsShownWholeOrInDetailsReadingLeftToRightWithinTheScreen) {
  QTemporaryDir dir;
#ifndef _WIN32
  const QString fifo = dir.filePath("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
#else
  // Windows has no FIFOs; a named pipe is the nearest.
  const QString fifo = QStringLiteral("//./pipe/pellamo-test");
#endif
  const QString smile = QString::fromUcs4(U"\U0001F600");
  struct Row {
    const char* what;
    QString typed;
    // The quote as the box shows it, where that is not the text as typed.
    QString quoted = {};
    // Stacks deep below the baseline put a full stop mid-line, which the
    // ink check below cannot tell from a quote.
    bool deepScript = false;
  };
  // Text that could turn its neighbours around is set apart in a first-strong
  // isolate: each stray closer gets a left-to-right opener of its own, and
  // every isolate left open is closed before the box's own.
  auto isolated = [](const QString& text, int strayClosers = 0, int leftOpen = 0) {
    return QChar(0x2068) + QString(strayClosers, QChar(0x2066)) + text +
           QString(leftOpen + 1, QChar(0x2069));
  };
  const Row rows[] = {
      // Markup is text: shown as typed, nothing loaded or followed.
      {"bold", "<b>bold</b>"},
      {"entities", "&lt;b&gt;12&amp;"},
      {"image of /dev/zero", "<img src=\"/dev/zero\">"},
      {"image of a FIFO", "<img src=\"" + fifo + "\">"},
      {"tall image", "<img src=x width=10 height=40000>"},
      {"link", "<a href=\"file:///etc/passwd\">12</a>"},
      {"rule", "12\n<hr>"},
      {"nested tables", QString("<table><tr><td>").repeated(16) + "x"},
      // Each class of text the isolate holds in.
      {"Hebrew", QStringLiteral("שלום"), isolated(QStringLiteral("שלום"))},
      {"Arabic", QStringLiteral("مرحبا"), isolated(QStringLiteral("مرحبا"))},
      {"Arabic-Indic digits", QStringLiteral("١٢٣"), isolated(QStringLiteral("١٢٣"))},
      {"left to right first", QStringLiteral("abc مرحبا"), isolated(QStringLiteral("abc مرحبا"))},
      {"override", QStringLiteral("12\u202E34"), isolated(QStringLiteral("12\u202E34"))},
      {"embedding", QStringLiteral("\u202Bשלום\u202C"),
       isolated(QStringLiteral("\u202Bשלום\u202C"))},
      {"stray closer", QStringLiteral("\u2069\u202Eabc"),
       isolated(QStringLiteral("\u2069\u202Eabc"), 1)},
      {"unclosed isolate", QStringLiteral("\u2067abc"),
       isolated(QStringLiteral("\u2067abc"), 0, 1)},
      {"left-to-right embedding and override", QStringLiteral("\u202Aשל\u202Dום\u202C"),
       isolated(QStringLiteral("\u202Aשל\u202Dום\u202C"))},
      {"left-to-right and first-strong isolates", QStringLiteral("\u2066שלום\u2069\u2068abc"),
       isolated(QStringLiteral("\u2066שלום\u2069\u2068abc"), 0, 1)},
      {"Hebrew on two lines", QStringLiteral("שלום\nעולם"), isolated(QStringLiteral("שלום\nעולם"))},
      // Line breaks of every kind the label honours.
      {"12 lines", QString("1\n").repeated(11) + "2"},
      {"13 lines", QString("1\n").repeated(12) + "2"},
      {"carriage returns", "a" + QString(50, u'\r') + "b"},
      {"CR LF", QString("a\r\n").repeated(20) + "b"},
      {"line separators", QString(100, QChar(0x2028))},
      {"paragraph separators", QString(100, QChar(0x2029))},
      {"paragraph separators past the longest message", QString(1990, QChar(0x2029))},
      {"vertical tabs, form feeds, next lines", QString("a\v\f\u0085").repeated(10)},
      // Too long to wrap, or to show at all.
      {"450 nines", QString(450, u'9')},
      {"300 Ws", QString(300, u'W')},
      {"words", QString("lorem ipsum dolor sit amet ").repeated(1200)},
      {"an unbroken number", QString(5000, u'9') + "end"},
      {"1500 isolates", QString(1500, QChar(0x2067)) + "abc",
       isolated(QString(1500, QChar(0x2067)) + "abc", 0, 1500)},
      {"emoji", smile.repeated(1500) + "end"},
      {"combining accents", QStringLiteral("e\u0301").repeated(1500) + "end"},
      {"an override cut in the middle",
       QStringLiteral("\u202E") + QString("abcdefgh ").repeated(300),
       isolated(QStringLiteral("\u202E") + QString("abcdefgh ").repeated(300))},
      // Scripts taller than Latin, wrapped: measured as laid out.
      {"Tibetan words",
       QStringList(22, QStringLiteral("བསྒྲུབས").repeated(6) + QStringLiteral("ཀཀཀ")).join(u' '),
       {},
       true},
      {"words a line each", QStringList(21, QString(48, u'x')).join(u' ')},
      // Characters that draw nothing are shown by a sign: a control by its
      // picture, any other by its code point (each kind in
      // unicode_text_test.cpp's table; here, that the box shows them).
      {"zero-width space", QStringLiteral("12\u200b34"), "12<U+200B>34"},
      {"NUL", QString("12") + QChar(0) + "34", QStringLiteral("12\u240034")},
      {"zero-width joiner between Latin letters", QStringLiteral("a\u200db"), "a<U+200D>b"},
      {"zero-width joiner in an emoji", QString::fromUcs4(U"\U0001F469\u200D\U0001F4BB")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ShownBox box = AcceptAndRead(row.typed);
    ASSERT_TRUE(box.opened);
    const QString message =
        "'" + (row.quoted.isEmpty() ? Form1->Edit1->text() : row.quoted) + kNotAnInteger;
    EXPECT_EQ(box.title, "Pellamo");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_TRUE(box.available.contains(box.frame))
        << box.frame.x() << "," << box.frame.y() << " " << box.frame.width() << "x"
        << box.frame.height();
    EXPECT_TRUE(box.okVisibleAndFocused);
    // All of it on the screen, or one line, with its middle left out where
    // that is too long, and all of it in the details.
    EXPECT_TRUE(box.labelHoldsItsText);
    if (box.detailed.isEmpty()) {
      EXPECT_EQ(box.text, message);
    } else {
      // The details keep every line break, as line feeds.
      EXPECT_EQ(WithLineFeeds(box.detailed), WithLineFeeds(message));
      EXPECT_FALSE(box.text.contains(u'\n'));
      EXPECT_EQ(box.labelLines, 1);
    }
    if (box.text != message && box.text.contains(u'…')) {
      EXPECT_TRUE(box.text.startsWith("'"));
      EXPECT_TRUE(box.text.endsWith(kNotAnInteger));
      EXPECT_TRUE(box.text.isValidUtf16());
      EXPECT_TRUE(NestingBalanced(box.text));
      const qsizetype cut = box.text.indexOf(u'…');
      QString tail = box.text.mid(cut + 1);
      tail.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
      const QChar afterCut = tail.front();
      EXPECT_NE(afterCut.category(), QChar::Mark_NonSpacing);
    }
    // Nothing drawn invisible: screen readers hear what the screen shows.
    EXPECT_EQ(box.accessibleName, box.text);
    // Read in the window's order, whatever was typed.
    if (row.deepScript) continue;
    const Ends ends = InkEnds(box.label);
    EXPECT_TRUE(ends.startsHigh && ends.endsLow)
        << "starts high " << ends.startsHigh << ", ends low " << ends.endsLow;
  }
  EXPECT_EQ(MaxNumber, 24);
}

// The box's first guard: a quoted text that holds right-to-left letters or
// direction controls is set apart, whole, in a balanced isolate.
TEST_F(ErrorBoxTest, RightToLeftTextIsIsolatedWhole) {
  for (const QString& text : {QStringLiteral("12\u202E34"), QStringLiteral("\u2069\u202Eabc"),
                              QStringLiteral("\u2067abc"), QStringLiteral("١٢٣")}) {
    SCOPED_TRACE(text.toStdString());
    const ShownBox box = AcceptAndRead(text);
    ASSERT_TRUE(box.opened);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("'") + kFirstStrongIsolate));
    EXPECT_TRUE(box.text.endsWith(kPopIsolate + kNotAnInteger));
    EXPECT_TRUE(box.text.contains(text));
    EXPECT_TRUE(NestingBalanced(box.text.mid(1, box.text.size() - kNotAnInteger.size() - 1)));
  }
}

TEST_F(ErrorBoxTest, ControlCharactersReachScreenReadersAsTheScreenShowsThem) {
  // The screen shows each as a box; screen readers get its symbol, and the
  // rest of the text after it.
  const ShownBox box = AcceptAndRead(QString("a") + QChar(0) +
                                     "b\x01"
                                     "c\x7f");
  ASSERT_TRUE(box.opened);
  EXPECT_EQ(box.accessibleName, QStringLiteral("'a\u2400b\u2401c\u2421' は整数ではありません."));
  // Text without them is read as it stands.
  EXPECT_EQ(AcceptAndRead("abc").accessibleName, "'abc" + kNotAnInteger);
}

TEST_F(ErrorBoxTest, CtrlCCopiesTheWholeMessage) {
  QApplication::clipboard()->clear();
  const QString typed = QString(450, u'9');
  const ShownBox box = AcceptAndRead(typed, [] {
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_C, Qt::ControlModifier);
  });
  ASSERT_TRUE(box.opened);
  ASSERT_TRUE(box.text.contains(u'…'));
  EXPECT_EQ(QApplication::clipboard()->text(), "'" + typed + kNotAnInteger);
}

// Someone who moves by Tab, as a screen reader's user does, reaches the whole
// message once the details are shown, and reads it by moving a caret: down a
// line, and to its end.
TEST_F(ErrorBoxTest, TheDetailsAreReachedWithTabAndReadWithACaret) {
  const QString typed = QString(450, u'9') + " " + QString("word ").repeated(200) + "END";
  QString reached;
  int caretAfterDown = -1, caretAtEnd = -1;
  const ShownBox box = AcceptAndRead(typed, [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    for (QAbstractButton* button : shown->buttons())
      if (shown->buttonRole(button) == QMessageBox::ActionRole) button->click();
    auto* details = shown->findChild<QTextEdit*>();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([details] { return details->isVisible(); }, 5000));
    for (int press = 0; press < 4 && !details->hasFocus(); ++press)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (details->hasFocus()) reached = details->toPlainText();
    QTest::keyClick(details, Qt::Key_Down);
    caretAfterDown = details->textCursor().position();
    QTest::keyClick(details, Qt::Key_End, Qt::ControlModifier);
    caretAtEnd = details->textCursor().position();
    // Tab goes on from the details, as from any other control.
    QTest::keyClick(details, Qt::Key_Tab);
    EXPECT_FALSE(details->hasFocus());
  });
  ASSERT_TRUE(box.opened);
  EXPECT_EQ(reached, "'" + typed + kNotAnInteger);
  EXPECT_GT(caretAfterDown, 0);
  EXPECT_EQ(caretAtEnd, reached.size());
}

TEST_F(ErrorBoxTest, ShuffleFramesKeepComingBehindTheBox) {
  Click(Form1->Button1);
  QSignalSpy ticks(Form1->Timer1, &QTimer::timeout);
  int ticksWhileOpen = 0;
  const ShownBox box = AcceptAndRead("2a", [&] {
    const int before = ticks.count();
    (void)QTest::qWaitFor([&] { return ticks.count() >= before + 2; }, 5000);
    ticksWhileOpen = ticks.count() - before;
  });
  ASSERT_TRUE(box.opened);
  EXPECT_GE(ticksWhileOpen, 2);
  EXPECT_TRUE(Form1->Timer1->isActive());
}

TEST_F(ErrorBoxTest, BelongsToItsWindowAndIsModal) {
  const ShownBox box = AcceptAndRead("abc");
  ASSERT_TRUE(box.opened);
  EXPECT_EQ(box.parent, Form1);
  EXPECT_TRUE(box.modal);
}

// Under any language, right-to-left ones too: the icon left of the message.
TEST_F(ErrorBoxTest, IsLaidOutLeftToRight) {
  bool iconLeftOfText = false;
  Qt::LayoutDirection direction = Qt::RightToLeft;
  const ShownBox box = AcceptAndRead("abc", [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    direction = shown->layoutDirection();
    const auto* icon = shown->findChild<QLabel*>("qt_msgboxex_icon_label");
    const auto* text = shown->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(icon && text);
    iconLeftOfText = icon->geometry().right() < text->geometry().left();
  });
  ASSERT_TRUE(box.opened);
  EXPECT_EQ(direction, Qt::LeftToRight);
  EXPECT_TRUE(iconLeftOfText);
}

// Frame over frame, on every platform.
TEST_F(ErrorBoxTest, OpensCentredOverItsWindow) {
  const ShownBox box = AcceptAndRead("abc");
  ASSERT_TRUE(box.opened);
  EXPECT_LE((box.frame.center() - box.parentFrame.center()).manhattanLength(), 4)
      << box.frame.x() << "," << box.frame.y() << " " << box.frame.width() << "x"
      << box.frame.height() << " over " << box.parentFrame.x() << "," << box.parentFrame.y() << " "
      << box.parentFrame.width() << "x" << box.parentFrame.height();
}

// In a face large enough that the box's chrome (icon, buttons, margins) takes
// a good part of the screen's height, the message is fitted to the height
// the chrome leaves, and the box leaves room beside it for a window manager's
// frame (which it takes to be 8 pixels a side until it is framed).
TEST_F(ErrorBoxTest, ABoxWhoseChromeTakesMuchOfTheScreenStaysWithinIt) {
  // The application's face, given back however the test ends.
  struct BigFace {
    const QFont before = QApplication::font();
    BigFace() {
      QFont big = before;
      big.setPixelSize(60);
      QApplication::setFont(big);
    }
    ~BigFace() { QApplication::setFont(before); }
  } bigFace;
  struct Row {
    const char* what;
    QString typed;
  };
  const Row rows[] = {
      {"short", "abc"},
      {"7 lines", QString("1\n").repeated(6) + "2"},
      {"9 lines", QString("1\n").repeated(8) + "2"},
      {"12 lines", QString("1\n").repeated(11) + "2"},
      {"long", QString(300, u'W')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ShownBox box = AcceptAndRead(row.typed);
    ASSERT_TRUE(box.opened);
    EXPECT_TRUE(box.available.contains(box.frame))
        << box.frame.x() << "," << box.frame.y() << " " << box.frame.width() << "x"
        << box.frame.height() << " within " << box.available.width() << "x"
        << box.available.height();
    EXPECT_LE(box.frame.width(), box.available.width() - 2 * 8);
    EXPECT_TRUE(box.labelHoldsItsText);
  }
}

}  // namespace
