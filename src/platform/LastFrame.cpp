#include "platform/LastFrame.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>

namespace platform {

namespace {

// Far more than a compositor takes to draw a frame, even under load, and
// short enough to go unseen: a window whose frames go unanswered is not on
// the screen.
constexpr std::chrono::milliseconds kAnswerBound{500};

// Ends the wait on the update Qt gives once the window's frame callback has
// been answered, and keeps that update from the window, which would paint
// again and ask for another callback. A window Qt counted unexposed for an
// answer that was late is exposed again by the answer itself, without an
// update.
class AnswerWatch : public QObject {
 public:
  AnswerWatch(QWindow& window, QEventLoop& wait)
      : window_(window), wait_(wait), unexposed_(!window.isExposed()) {
    window_.installEventFilter(this);
  }
  ~AnswerWatch() override { window_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    if (event->type() == QEvent::UpdateRequest) {
      wait_.quit();
      return true;
    }
    if (event->type() == QEvent::Expose) {
      if (!window_.isExposed())
        unexposed_ = true;
      else if (unexposed_)
        wait_.quit();
    }
    return false;
  }

 private:
  QWindow& window_;
  QEventLoop& wait_;
  bool unexposed_;
};

}  // namespace

LastFrameAnswered::LastFrameAnswered(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (!handle || !handle->isVisible() || !QGuiApplication::platformName().startsWith(u"wayland"))
    return;
  if (window.updatesEnabled()) {
    window.setUpdatesEnabled(false);
    paintingStopped_ = &window;
  }
  QEventLoop wait;
  const AnswerWatch watch(*handle, wait);
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &wait, &QEventLoop::quit);
  bound.start(kAnswerBound);
  handle->requestUpdate();
  wait.exec(QEventLoop::ExcludeUserInputEvents);
}

LastFrameAnswered::~LastFrameAnswered() {
  if (paintingStopped_) paintingStopped_->setUpdatesEnabled(true);
}

}  // namespace platform
