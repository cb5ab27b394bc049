#include "platform/TitleBarStates.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if PELLAMO_HAVE_QPA_EVENTS
#include <qpa/qplatformwindow.h>
#endif

namespace platform {

TitleBarStates::TitleBarStates(QWidget& window) : QObject(&window), window_(window) {
  if (QGuiApplication::platformName().startsWith(u"wayland")) window_.installEventFilter(this);
}

void TitleBarStates::Watch() {
  QWindow* handle = window_.windowHandle();
  if (!handle || handle == watched_) return;
  watched_ = handle;
  handle->installEventFilter(this);
  // Qt's minimise box sends its request and forgets it (a Wayland
  // compositor never says a window is minimised): only the handle's own
  // state, set as the request goes, tells of it.
  connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
    if (state == Qt::WindowMinimized && window_.isModal())
      // Not from within the title bar's handling of the press: showing the
      // window again makes a new title bar.
      QMetaObject::invokeMethod(
          this, [this] { ShowAgain(); }, Qt::QueuedConnection);
  });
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

void TitleBarStates::ShowAgain() {
  // A Wayland client cannot undo a minimise, and mutter brings a window back
  // on the client's word only after an input event it has just sent. A
  // window mapped anew is not minimised: its surface is made again beneath
  // the widget, which stays shown, and with it its modal loop. The
  // compositor places it as any new window.
#if PELLAMO_HAVE_QPA_EVENTS
  if (!watched_ || !window_.isVisible()) return;
  if (QPlatformWindow* native = watched_->handle()) {
    native->setVisible(false);
    native->setVisible(true);
  }
#endif
}

}  // namespace platform
