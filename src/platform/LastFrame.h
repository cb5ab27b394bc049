// A window's last frame, answered before the window goes. Qt 6.4's Wayland
// client destroys a window's pending frame callback as it hides the window,
// from the main thread, while its frame thread may be in the middle of
// dispatching the compositor's answer to that callback, which destroys it
// too; libwayland then aborts the program (`wl_proxy_unref: Assertion
// 'proxy->refcount > 0' failed`).
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

// Held while a top-level window is hidden. On Wayland, where the window is
// shown, it stops the window's painting, asks Qt for an update, which Qt
// gives once no frame callback is pending, twice, and handles all but input
// until then: the window then has no callback left to destroy, and none is
// asked for while painting stays off. A compositor that answers nothing in
// half a second is not showing the window: the window goes without the
// answer. Painting resumes as this goes. Elsewhere it does nothing.
class LastFrameAnswered {
 public:
  explicit LastFrameAnswered(QWidget& window);
  ~LastFrameAnswered();
  LastFrameAnswered(const LastFrameAnswered&) = delete;
  LastFrameAnswered& operator=(const LastFrameAnswered&) = delete;

 private:
  QPointer<QWidget> paintingStopped_;
};

}  // namespace platform
