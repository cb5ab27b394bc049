#include "platform/DisplayGuard.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct HeldMessage {
  QtMsgType type;
  QString message;
};
QtMessageHandler g_handlerBeforeStart = nullptr;
// The fewest bits a pixel that Qt's backing stores can draw in (RGB555).
constexpr int kLeastDepth = 15;
std::vector<HeldMessage> g_heldMessages;

// Says why the program cannot start, on one line, and ends it with status 1
// (at once: Qt is half set up).
[[noreturn]] void SayAndExit(const QString& why) {
  std::fprintf(stderr, "pellamo: %s\n", why.simplified().toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}
[[noreturn]] void CannotStart(const QString& reason) {
  SayAndExit(QStringLiteral("the window system could not be started: ") + reason);
}

void MessageWhileOpeningTheDisplay(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
  (void)context;
  if (type != QtFatalMsg) {
    g_heldMessages.push_back({type, message});
    return;
  }
  auto held = [](const char* words) -> const QString* {
    for (const HeldMessage& m : g_heldMessages)
      if (m.message.contains(QLatin1String(words), Qt::CaseInsensitive)) return &m.message;
    return nullptr;
  };
  if (held("Failed to create wl_display")) {
    // Wayland was asked for (QT_QPA_PLATFORM), and no compositor answered.
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    SayAndExit(QStringLiteral("no Wayland compositor could be reached (%1); check that one is "
                              "running, or leave QT_QPA_PLATFORM unset to use X11")
                   .arg(wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY is not set")
                                          : "WAYLAND_DISPLAY is \"" + wayland + "\""));
  } else if (held("could not connect to display")) {
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString where =
        display.isEmpty() ? QStringLiteral("DISPLAY is not set") : "DISPLAY is \"" + display + "\"";
    if (!wayland.isEmpty()) where += ", WAYLAND_DISPLAY is \"" + wayland + "\"";
    SayAndExit(QStringLiteral("no display could be opened (%1); check that DISPLAY names a "
                              "running X server, or WAYLAND_DISPLAY a running Wayland compositor")
                   .arg(where));
  }
  // Another reason, such as a platform plugin that cannot be found: Qt's own
  // word on it, in one line.
  const QString* plugin = held("Qt platform plugin");
  CannotStart(plugin ? *plugin : message.section(u'\n', 0, 0));
}

}  // namespace

DisplayGuard::DisplayGuard() {
#ifdef Q_OS_UNIX
  // A standard descriptor closed at start would be taken by the first file
  // opened, the display's connection among them, and Qt's first warning would
  // then be written into it. Each is opened on /dev/null instead (open takes
  // the lowest free number).
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)open("/dev/null", O_RDWR);
#endif
  g_heldMessages.clear();
  g_handlerBeforeStart = qInstallMessageHandler(MessageWhileOpeningTheDisplay);
}

void DisplayGuard::ReleaseDisplayGuard() {
  // A platform that started without a screen (linuxfb with no framebuffer)
  // would abort on the first window, dumping core.
  if (!QGuiApplication::primaryScreen()) {
    QStringList said;
    for (const HeldMessage& held : g_heldMessages) said << held.message.simplified();
    CannotStart(
        QStringLiteral("the \"%1\" platform has no screen%2")
            .arg(QGuiApplication::platformName(),
                 said.isEmpty() ? QString() : " (" + said.join(QStringLiteral("; ")) + ")"));
  }
  // Qt has no image format for fewer than 15 bits a pixel (an 8-bit
  // PseudoColor X server): every painter would fail, and the window would
  // stay black.
  if (const int depth = QGuiApplication::primaryScreen()->depth(); depth < kLeastDepth)
    SayAndExit(QStringLiteral("the display shows %1 bits a pixel, too few to draw the window; it "
                              "needs %2 or more (start the X server at depth 24)")
                   .arg(depth)
                   .arg(kLeastDepth));
  qInstallMessageHandler(g_handlerBeforeStart);
  for (const HeldMessage& held : std::exchange(g_heldMessages, {}))
    qt_message_output(held.type, QMessageLogContext(), held.message);
}

}  // namespace platform
