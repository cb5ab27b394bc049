/*
 * Drives the one global Application through its error guard, its error box, its timed message
 * loop, deferred closing of forms and Qt's translations. An error thrown in a handler goes through
 * Dispatch or Bind to OnException while a test has set it, and to a modal box when no handler is
 * set. The handler and the loaded translation would outlast a single test, so what changes them
 * puts them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "modal_box.h"
#include "platform/Edit.h"
#include "platform/Forms.h"

using namespace platform;

namespace {

class ErrorCapture {
 public:
  ErrorCapture() {
    Application->OnException = [this](const Exception& error) {
      messages.push_back(error.Message);
    };
  }
  // The handler holds this object's address, so it must not outlive it. With it cleared, errors
  // open the box again, as the ShowException test needs.
  ~ErrorCapture() { Application->OnException = nullptr; }
  std::vector<QString> messages;
};

TEST(Dispatch, HandsEveryKindOfErrorToTheApplication) {
  ErrorCapture errors;
  bool after = false;
  Application->Dispatch([] { throw EConvertError("bad"); });
  Application->Dispatch([] { throw std::runtime_error("plain"); });
  // An int carries no message to pass on, so the test asks only that some text arrives.
  Application->Dispatch([] { throw 42; });
  Application->Dispatch([&] { after = true; });
  ASSERT_EQ(errors.messages.size(), 3u);
  EXPECT_EQ(errors.messages[0], "bad");
  EXPECT_EQ(errors.messages[1], "plain");
  EXPECT_FALSE(errors.messages[2].isEmpty());
  EXPECT_TRUE(after);
}

TEST(Dispatch, BoundSignalsRunThroughTheGuard) {
  ErrorCapture errors;
  struct Form : TForm {
    void Click() { throw EConvertError("from a click"); }
  } form;
  auto* button = new QPushButton("x", &form);
  Bind(button, &QPushButton::clicked, &form, &Form::Click);
  // click() emits at once, so the error is already recorded when it returns, and it must not
  // unwind through Qt's signal code.
  button->click();
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "from a click");
}

TEST(ShowException, ShowsAStopBoxTitledWithTheApplication) {
  QString title, text;
  QMessageBox::Icon icon{};
  QMessageBox::StandardButtons buttons;
  // The values are copied out while the box is open, since it may be gone once HandleException
  // returns.
  ModalBox watcher([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    icon = box.icon();
    buttons = box.standardButtons();
    box.button(QMessageBox::Ok)->click();
  });
  Application->HandleException(EConvertError(QStringLiteral("'abc' は整数ではありません")));
  EXPECT_EQ(title, "Pellamo");
  // The message goes in without a final period and is shown with one.
  EXPECT_EQ(text, QStringLiteral("'abc' は整数ではありません."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(HandleMessagesUntil, LetsEventsThroughAndReturnsAtTheDeadline) {
  bool posted = false;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);
  QTimer::singleShot(0, [&] { posted = true; });
  const auto start = Now();
  const auto deadline = start + std::chrono::milliseconds(60);
  while (Now() < deadline) Application->HandleMessagesUntil(deadline);
  EXPECT_TRUE(posted);
  // 60 ms leave room for about twelve 5 ms ticks, but timers may run late, so one is enough.
  EXPECT_GT(ticks, 0);
  EXPECT_GE(Now() - start, std::chrono::milliseconds(60));
}

TEST(HandleMessagesUntil, DoesNotWaitPastAnElapsedDeadline) {
  bool posted = false;
  QTimer::singleShot(0, [&] { posted = true; });
  // A deadline one second in the past still gives a pass over events already due.
  Application->HandleMessagesUntil(Now() - std::chrono::seconds(1));
  EXPECT_TRUE(posted);
}

// A form asked to close inside a handler closes once the handler returns.
TEST(TApplication, DefersAFormsCloseUntilTheHandlerReturns) {
  TForm form;
  form.SetClientSize(100, 50);
  form.show();
  bool visibleAfterRequest = false;
  Application->Dispatch([&] {
    form.close();
    // Gives the close a chance to happen too early; the form must still be visible after it.
    QApplication::processEvents();
    visibleAfterRequest = form.isVisible();
  });
  EXPECT_TRUE(visibleAfterRequest);
  EXPECT_FALSE(form.isVisible());
}

// Qt's words as an edit box's context menu and an error box's details
// button show them.
QString UndoCaption() {
  TEdit edit(QString(), nullptr);
  // The caller owns the menu. It is built anew on each call, so its captions follow the
  // translation loaded at that time.
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  return menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
}
QString DetailsCaption() {
  return QCoreApplication::translate("QMessageBox", "Show Details...");
}

TEST(LoadQtTranslation, PutsQtsOwnWordsInTheLocalesLanguage) {
  ASSERT_TRUE(Application->LoadQtTranslation(QLocale(QLocale::Japanese, QLocale::Japan)))
      << "Qt's Japanese translation (qtbase_ja.qm) is not installed";
  EXPECT_TRUE(UndoCaption().startsWith(QStringLiteral("元に戻す"))) << UndoCaption().toStdString();
  EXPECT_NE(DetailsCaption(), "Show Details...");
  // A locale Qt has no words for leaves them English, and drops the last.
  EXPECT_FALSE(Application->LoadQtTranslation(QLocale::c()));
  EXPECT_TRUE(UndoCaption().startsWith(QStringLiteral("&Undo"))) << UndoCaption().toStdString();
  EXPECT_EQ(DetailsCaption(), "Show Details...");
  // The translation belongs to the whole application, so the desktop's is put back for the test
  // below.
  Application->LoadQtTranslation(QLocale::system());
}

// Run under LANG=ja_JP.UTF-8 and LANG=C by CTest: the application, as it
// starts, takes the desktop's language.
TEST(LoadQtTranslation, StartsInTheDesktopsLanguage) {
  const QLocale::Language language = QLocale::system().language();
  if (language == QLocale::Japanese)
    EXPECT_TRUE(UndoCaption().startsWith(QStringLiteral("元に戻す")))
        << UndoCaption().toStdString();
  else if (language == QLocale::C || language == QLocale::English)
    EXPECT_TRUE(UndoCaption().startsWith(QStringLiteral("&Undo"))) << UndoCaption().toStdString();
  else
    GTEST_SKIP() << "the desktop's language is "
                 << QLocale::languageToString(language).toStdString();
}

}  // namespace
