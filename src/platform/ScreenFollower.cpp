#include "platform/ScreenFollower.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/X11Screens.h"

namespace platform {

ScreenFollower::ScreenFollower(QWidget& window, std::function<void()> roomChanged)
    : QObject(&window), window_(window), roomChanged_(std::move(roomChanged)) {}

void ScreenFollower::Attach() {
  QWindow* handle = window_.windowHandle();
  if (attached_ || !handle) return;
  attached_ = true;
  connect(handle, &QWindow::screenChanged, this, &ScreenFollower::ScreenChanged);
  QCoreApplication::instance()->installNativeEventFilter(this);
  ScreenChanged(handle->screen());
}

bool ScreenFollower::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (x11::ChangesMonitors(eventType, message)) FollowSoon();
  return false;
}

void ScreenFollower::ScreenChanged(QScreen* screen) {
  if (screen_) disconnect(screen_, nullptr, this, nullptr);
  screen_ = screen;
  if (screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenFollower::FollowSoon);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFollower::FollowSoon);
  }
  FollowSoon();
}

// Qt takes in the window's new size in its own pixels only once the events
// of the change have been handled.
void ScreenFollower::FollowSoon() {
  if (queued_) return;
  queued_ = true;
  QMetaObject::invokeMethod(this, &ScreenFollower::Follow, Qt::QueuedConnection);
}

void ScreenFollower::Follow() {
  queued_ = false;
  // A window the manager holds keeps the size it gives; resizing it would
  // make most managers let it go.
  if (!window_.isVisible() || window_.isMinimized() ||
      (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  // Setting the same bounds again is taken as no change; a resize sends the
  // size hints again, in the new screen's pixels, and then the size.
  const QSize fixed = window_.minimumSize();
  if (fixed == window_.maximumSize() && window_.size() != fixed) window_.resize(fixed);
  if (roomChanged_) roomChanged_();
}

}  // namespace platform
