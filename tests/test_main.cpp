#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "platform/Forms.h"

namespace {
// The offscreen platform warns about window hints it cannot pass on; that
// says nothing about the program and would bury real messages.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  qt_message_output(type, context, message);
}

QStringList OpenWindows() {
  QStringList open;
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      open << (window->objectName().isEmpty() ? window->metaObject()->className()
                                              : window->objectName());
  return open;
}

// Every test closes the windows it opened (a tool tip may take a moment to
// go). One that leaves a window open fails the run, named; the window is
// closed so that the next test starts clean.
class NoWindowLeftOpen : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    (void)QTest::qWaitFor([] { return OpenWindows().isEmpty(); }, 2000);
    const QStringList open = OpenWindows();
    if (open.isEmpty()) return;
    std::fprintf(stderr, "FAILED: %s.%s left windows open: %s\n", test.test_suite_name(),
                 test.name(), qPrintable(open.join(", ")));
    failed = true;
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
  }
  bool failed = false;
};
}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  // Headless unless the caller asked for a platform. On Windows, the
  // Windows platform, the only one the program ships (and Wine passes on no
  // QT_ variable to ask for another).
#ifndef Q_OS_WIN
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  ::testing::InitGoogleTest(&argc, argv);
  platform::TApplication application(argc, argv);
  application.Initialize();
  application.Title = "Pellamo";
  auto* windows = new NoWindowLeftOpen;  // the listener list owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(windows);
  const int status = RUN_ALL_TESTS();
  return status != 0 || windows->failed ? 1 : 0;
}
