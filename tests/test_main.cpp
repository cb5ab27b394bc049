#include <gtest/gtest.h>

#include <QtGlobal>
#include <cstdlib>

#include "platform/Forms.h"

namespace {
// The offscreen platform warns about window hints it cannot pass on; that
// says nothing about the program and would bury real messages.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  qt_message_output(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  // Headless unless the caller asked for a platform.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  platform::TApplication application(argc, argv);
  application.Initialize();
  application.Title = "Pellamo";
  return RUN_ALL_TESTS();
}
