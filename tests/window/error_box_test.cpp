// What the user sees of an error: the real error box, through Accept.
#include <sys/stat.h>

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "form_fixture.h"

namespace {

struct ShownBox {
  bool opened = false;
  QString title, text, detailed;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  QRect frame, available, parentFrame;
  bool okVisibleAndFocused = false;
  bool modal = false;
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
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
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

TEST_F(ErrorBoxTest, TypedTextIsShownAsPlainTextAndNeverRead) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString hostile[] = {
      "<b>bold</b>",
      "&lt;b&gt;12&amp;",
      "<img src=\"/dev/zero\">",
      "<img src=\"" + fifo + "\">",
      QString("<table><tr><td>").repeated(16) + "x",
      "<img src=x width=10 height=40000>",
      "<a href=\"file:///etc/passwd\">12</a>",
      "12\n<hr>",
  };
  for (const QString& typed : hostile) {
    SCOPED_TRACE(typed.toStdString());
    const ShownBox box = AcceptAndRead(typed);
    ASSERT_TRUE(box.opened);
    EXPECT_EQ(box.text, "'" + Form1->Edit1->text() + QStringLiteral("' は整数ではありません."));
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_TRUE(box.detailed.isEmpty());
    EXPECT_EQ(box.title, "Pellamo");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.available.contains(box.frame))
        << box.frame.x() << "," << box.frame.y() << " " << box.frame.width() << "x"
        << box.frame.height();
  }
  EXPECT_EQ(MaxNumber, 24);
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

TEST_F(ErrorBoxTest, OpensCentredOverItsWindow) {
  const ShownBox box = AcceptAndRead("abc");
  ASSERT_TRUE(box.opened);
  EXPECT_LE((box.frame.center() - box.parentFrame.center()).manhattanLength(), 4);
}

TEST_F(ErrorBoxTest, RightToLeftTextCannotTurnTheSentenceAround) {
  const QString typed[] = {
      QStringLiteral("12\u202E34"),       // right-to-left override
      QStringLiteral("שלום"),             // Hebrew
      QStringLiteral("\u2069\u202Eabc"),  // a stray closer before the override
      QStringLiteral("\u2067abc"),        // an isolate the text never closes
  };
  for (const QString& text : typed) {
    SCOPED_TRACE(text.toStdString());
    const ShownBox box = AcceptAndRead(text);
    ASSERT_TRUE(box.opened);
    const QString tail = QStringLiteral("' は整数ではありません.");
    ASSERT_TRUE(box.text.startsWith(QStringLiteral("'") + kFirstStrongIsolate));
    ASSERT_TRUE(box.text.endsWith(kPopIsolate + tail));
    // The typed text stands whole inside the isolate.
    EXPECT_TRUE(box.text.contains(text));
    // Read left to right, the sentence keeps its words and its full stop at
    // the end: the isolate is balanced, so nothing inside leaks out.
    EXPECT_FALSE(QStringView(box.text).isRightToLeft());
    int depth = 0;
    for (const QChar c : box.text.mid(1, box.text.size() - tail.size() - 1)) {
      if (c.direction() == QChar::DirLRI || c.direction() == QChar::DirRLI ||
          c.direction() == QChar::DirFSI)
        ++depth;
      if (c.direction() == QChar::DirPDI) --depth;
      ASSERT_GE(depth, c == kPopIsolate ? 0 : 1);
    }
    EXPECT_EQ(depth, 0);
  }
}

TEST_F(ErrorBoxTest, OverLongTextFitsTheScreenWithItsStartAndEndAndTheWholeInDetails) {
  const QString words = QString("lorem ipsum dolor sit amet ").repeated(1200);
  const QString unbroken = QString("9").repeated(5000) + "end";
  for (const QString& typed : {words, unbroken}) {
    const ShownBox box = AcceptAndRead(typed);
    ASSERT_TRUE(box.opened);
    const QString message = "'" + Form1->Edit1->text() + QStringLiteral("' は整数ではありません.");
    EXPECT_EQ(box.detailed, message);
    EXPECT_TRUE(box.text.startsWith("'" + typed.left(4)));
    EXPECT_TRUE(box.text.endsWith(Form1->Edit1->text().right(2) +
                                  QStringLiteral("' は整数ではありません.")));
    EXPECT_TRUE(box.text.contains(QChar(0x2026)));
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_TRUE(box.available.contains(box.frame));
    EXPECT_TRUE(box.okVisibleAndFocused);
  }
}

TEST_F(ErrorBoxTest, TextCutAtTheEditLimitIsReported) {
  std::vector<QString> errors;
  platform::Application->OnException = [&](const platform::Exception& error) {
    errors.push_back(error.Message);
  };
  QApplication::clipboard()->setText(QString(40000, u' ') + "12");
  Form1->Edit1->setFocus();
  Form1->Edit1->paste();
  QApplication::processEvents();
  EXPECT_EQ(Form1->Edit1->text().size(), Form1->Edit1->maxLength());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains(QString::number(Form1->Edit1->maxLength())));
  // Text that fits raises nothing.
  errors.clear();
  Form1->Edit1->clear();
  QApplication::clipboard()->setText("   12");
  Form1->Edit1->paste();
  QApplication::processEvents();
  EXPECT_TRUE(errors.empty());
}

}  // namespace
