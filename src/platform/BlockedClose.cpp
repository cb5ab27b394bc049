/*
 * Puts a handler in front of Qt's own window-system event processing: a close event for a window
 * other than the current modal one becomes a close() on its top-level widget, and everything else
 * passes on to Qt.
 */
#include "platform/BlockedClose.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#if PELLAMO_HAVE_QPA_EVENTS
#include <qpa/qwindowsysteminterface_p.h>
#endif

namespace platform {

#if PELLAMO_HAVE_QPA_EVENTS
namespace {

class BlockedCloseHandler : public QWindowSystemEventHandler {
 public:
  bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
    if (event->type == QWindowSystemInterfacePrivate::Close) {
      QWindow* window = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
      const QWindow* modal = QGuiApplication::modalWindow();
      // The modal window's own close request, or one arriving with no modal open, takes Qt's
      // normal path.
      if (window && modal && window != modal)
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (widget->windowHandle() == window) {
            widget->close();
            // The base handler is skipped, so Qt does not process the request a second time.
            return true;
          }
    }
    return QWindowSystemEventHandler::sendEvent(event);
  }
};

}  // namespace

void TakeBlockedCloseRequests() {
  // Static because Qt keeps the pointer; the static flag below makes repeated calls install
  // nothing more.
  static BlockedCloseHandler handler;
  static const bool installed =
      (QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&handler), true);
  (void)installed;
}

#else

void TakeBlockedCloseRequests() {}

#endif

}  // namespace platform
