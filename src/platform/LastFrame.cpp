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
// again and ask for another callback. Two are awaited: Qt may give the
// first for an answer to an earlier callback, handled only after the window
// painted once more and asked for the one now pending; painting is off
// from the first request on, so the second is given only with none.
class AnswerWatch : public QObject {
 public:
  AnswerWatch(QWindow& window, QEventLoop& wait) : window_(window), wait_(wait) {
    window_.installEventFilter(this);
  }
  ~AnswerWatch() override { window_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_ || event->type() != QEvent::UpdateRequest) return false;
    if (++updates_ == 2)
      wait_.quit();
    else
      window_.requestUpdate();
    return true;
  }

 private:
  QWindow& window_;
  QEventLoop& wait_;
  int updates_ = 0;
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
