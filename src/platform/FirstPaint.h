// A shown window's first paint, and the work that waits for it.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace platform {

// On X11 a question the window asks the server and waits for, between its
// map and its first paint, leaves it black for a round trip more: on a
// remote display tens of milliseconds each. The window puts off such
// questions while Awaited() and asks them in `painted`, run once, after its
// first paint has gone to the server. Elsewhere no server is asked, and
// nothing is put off.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget& window, std::function<void()> painted);

  // Whether the window has been shown and has not painted yet.
  bool Awaited() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<void()> painted_;
  bool watching_ = false;
  bool queued_ = false;
};

}  // namespace platform
