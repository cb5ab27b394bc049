// A top-level window of fixed size kept at that size, in Qt's pixels, on
// whatever screen it stands, and told when it must find room again.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <functional>

class QScreen;
class QWidget;

namespace platform {

// On X11 Qt keeps a window's size, and the size hints the window manager
// holds it to, in the screen's pixels when the window moves to a screen of
// another scale: the window then draws at the new scale in the old size,
// its controls cut off or beside an empty area. This gives it its fixed
// size again at the new scale, and then calls roomChanged; roomChanged is
// also called when the window's screen is removed or changes its size, and
// when the server's monitors change, which Qt may not pass on
// (x11::MonitorPixels).
class ScreenFollower : public QObject, public QAbstractNativeEventFilter {
 public:
  ScreenFollower(QWidget& window, std::function<void()> roomChanged);

  // Starts following, once the window has its native window (on showing).
  void Attach();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void ScreenChanged(QScreen* screen);
  void FollowSoon();
  void Follow();
  QWidget& window_;
  std::function<void()> roomChanged_;
  QPointer<QScreen> screen_;
  bool attached_ = false;
  bool queued_ = false;
};

}  // namespace platform
