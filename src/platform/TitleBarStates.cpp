#include "platform/TitleBarStates.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

TitleBarStates::TitleBarStates(QWidget& window) : QObject(&window), window_(window) {
  if (QGuiApplication::platformName().startsWith(u"wayland")) window_.installEventFilter(this);
}

void TitleBarStates::Watch() {
  QWindow* handle = window_.windowHandle();
  if (!handle || handle == watched_) return;
  watched_ = handle;
  handle->installEventFilter(this);
}

bool TitleBarStates::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    if (event->type() == QEvent::Show) Watch();
    if (event->type() == QEvent::WindowStateChange && window_.isMaximized() &&
        !(window_.windowFlags() & Qt::WindowMaximizeButtonHint))
      HandBackMaximised();
  } else if (watched == watched_ && event->type() == QEvent::WindowStateChange) {
    // A Wayland compositor applies the state it configures (KWin's
    // fullscreen and its end, mutter's answer to a maximised state handed
    // back) with the window's next frame; a window of fixed size, which Qt
    // does not resize, would show it only when something next repaints.
    // Every configured state reaches the window's handle, also one the
    // widget has already taken.
    window_.update();
  }
  return QObject::eventFilter(watched, event);
}

void TitleBarStates::HandBackMaximised() {
  // mutter grants a maximised state though the size is fixed, moving the
  // window to the corner. Qt asks for the normal state again only once the
  // compositor has granted the maximised one, so it is given back here, and
  // mutter puts the window back where it stood (with the frame drawn after
  // its answer, which the filter asks for).
  QMetaObject::invokeMethod(
      this, [this] { window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized); },
      Qt::QueuedConnection);
}

}  // namespace platform
