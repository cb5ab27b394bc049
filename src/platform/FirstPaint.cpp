#include "platform/FirstPaint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

FirstPaint::FirstPaint(QWidget& window, std::function<void()> painted)
    : QObject(&window), window_(window), painted_(std::move(painted)) {
  if (QGuiApplication::platformName() != u"xcb") return;
  watching_ = true;
  window.installEventFilter(this);
}

bool FirstPaint::Awaited() const {
  const QWindow* handle = window_.windowHandle();
  return watching_ && handle && handle->isVisible();
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Paint && watching_ && !queued_) {
    queued_ = true;
    // The backing store is flushed to the server right after its widgets
    // have painted, before the event loop runs again.
    QMetaObject::invokeMethod(
        this,
        [this] {
          watching_ = false;
          window_.removeEventFilter(this);
          if (painted_) painted_();
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
