#include "platform/Form.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {

// States in which the window manager, not the window, decides its size.
constexpr auto kHeldStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// How far a frame must move to lie within room: not at all where it does,
// otherwise just enough, its top left corner kept in sight first.
QPoint ShiftWithin(const QRect& frame, const QRect& room) {
  QPoint shift;
  if (frame.right() > room.right()) shift.rx() = room.right() - frame.right();
  if (frame.left() + shift.x() < room.left()) shift.rx() = room.left() - frame.left();
  if (frame.bottom() > room.bottom()) shift.ry() = room.bottom() - frame.bottom();
  if (frame.top() + shift.y() < room.top()) shift.ry() = room.top() - frame.top();
  return shift;
}

}  // namespace

TForm::TForm() : QWidget(nullptr) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  answerWait_.setSingleShot(true);
  answerWait_.setInterval(kAnswerWait);
  connect(&answerWait_, &QTimer::timeout, this, [this] { FollowManager(); });
}

x11::Standing TForm::StandingNow() const {
  if (std::optional<x11::Standing> standing = x11::StandingOf(*this)) return *standing;
  const QRect frame = frameGeometry(), client = geometry();
  return {client,
          QMargins(client.left() - frame.left(), client.top() - frame.top(),
                   frame.right() - client.right(), frame.bottom() - client.bottom()),
          bool(windowState() & kHeldStates)};
}

int TForm::CountedFrame() const {
  if (learntFrame_ >= 0) return learntFrame_;
  return std::clamp(frameGeometry().width() - width(), 0, kMaxCountedFrame);
}

void TForm::LearnFrame() {
  // A frame with a title bar is the manager's frame for the normal state; a
  // fullscreen window has none, and a maximised one may lose its sides.
  // (Qt's idea of the state may lag behind or, under some managers, stay
  // maximised after a restore; it only keeps a frame from being learnt.)
  if (learntFrame_ >= 0 || (windowState() & (kHeldStates | Qt::WindowMinimized)) || !isVisible())
    return;
  if (frameGeometry().height() <= height()) return;
  learntFrame_ = CountedFrame();
  ownFrame_ = StandingNow().frame;
  // The frame may carry the window past the screen's edge.
  KeepWithinScreen();
}

int TForm::Width() const {
  // While the manager holds the window (some stretch it over the screen),
  // and until a width set meanwhile has been taken, the window's width is
  // the one it was given.
  if (widthPending_ || (outerWidth_ > 0 && isVisible() && StandingNow().held)) return outerWidth_;
  return width() + CountedFrame();
}

void TForm::SetWidth(int outerWidth) {
  outerWidth_ = outerWidth;
  ApplyWidth();
}

void TForm::ApplyWidth() {
  if (outerWidth_ <= 0) return;
  // Resizing a window the manager holds fullscreen or maximised makes most
  // managers drop the state and the window's place with it; the width
  // waits until the manager lets the window go, and is then taken where the
  // window stood before.
  if (widthPending_ || (isVisible() && StandingNow().held)) {
    widthPending_ = true;
    placeRequests_ = 0;
    FollowManager();
    return;
  }
  const int client = outerWidth_ - CountedFrame();
  if (width() == client) return;
  const bool wider = client > width();
  setFixedWidth(client);
  if (wider) KeepWithinScreen();
}

void TForm::FollowSoon() {
  if (followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        FollowManager();
      },
      Qt::QueuedConnection);
}

void TForm::FollowManager() {
  if (!isVisible() || isMinimized()) return;
  const x11::Standing now = StandingNow();
  if (!widthPending_) {
    // Where the window stands at its own size, in its own frame and not
    // held, is its own place. A manager taking hold of it changes its frame,
    // size and state one step at a time (fluxbox takes the frame's sides off
    // and moves it into the corner before it stretches it and says so), so
    // the frame must also be as the manager says it is.
    if (!now.held && now.frameAsSaid && now.client.size() == minimumSize() && ownFrame_ &&
        now.frame == *ownFrame_)
      ownPlace_ = now.client.topLeft();
    return;
  }
  if (now.held) {
    answerWait_.stop();
    placeRequests_ = 0;
    return;
  }
  // Let go: the width is taken at the window's own place, asked for with
  // the size in one request. Whatever the manager does in answer (fluxbox
  // moves a resized window to its corner) or did on letting go, the window
  // asks again until it stands there, a bounded number of times.
  QRect wanted(ownPlace_.value_or(now.client.topLeft()),
               QSize(outerWidth_ - CountedFrame(), minimumHeight()));
  if (screen())
    wanted.translate(ShiftWithin(wanted.marginsAdded(ownFrame_.value_or(QMargins())),
                                 screen()->availableGeometry()));
  if (now.client == wanted || placeRequests_ >= kMaxPlaceRequests) {
    widthPending_ = false;
    placeRequests_ = 0;
    answerWait_.stop();
    if (now.client == wanted) ownPlace_ = wanted.topLeft();
    return;
  }
  ++placeRequests_;
  // Qt would ask for a new size at the place it last knew, which may still
  // be the held one; the size limits are opened to let both sizes through
  // the one request, and closed again on the new one.
  setMinimumWidth(std::min(width(), wanted.width()));
  setMaximumWidth(std::max(width(), wanted.width()));
  setGeometry(wanted);
  setFixedSize(wanted.size());
  // A manager need not answer a request that changes nothing it shows.
  answerWait_.start();
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  x11::OfferOnlyMoveAndClose(*this);
  LearnFrame();
  ApplyWidth();
  KeepWithinScreen();
}

void TForm::KeepWithinScreen() {
  if (!isVisible() || isMinimized() || !screen() || StandingNow().held) return;
  // The fixed place suits an ordinary screen at scale 1; a small screen or a
  // large scale could leave part of the window, and its controls, off it.
  const QPoint shift = ShiftWithin(frameGeometry(), screen()->availableGeometry());
  if (!shift.isNull()) move(pos() + shift);
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FollowSoon();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FollowSoon();
  // Moves matter only until the frame is known. After that a move is the
  // user's or the manager's, into fullscreen or maximised and out again;
  // resizing the window then would fight the manager, and some (openbox,
  // fluxbox) would drop the state without giving back the frame or the place.
  if (learntFrame_ >= 0) return;
  LearnFrame();
  ApplyWidth();
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FollowSoon();
}

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A manager may change the window's state after it has moved it back, or
  // move it where Qt sees no change; Qt does not report every such step.
  if (x11::ChangesStateOrGeometry(eventType, message)) FollowSoon();
  // Qt drops a close request for a window that a modal box blocks, and the
  // program would go on after the user asked it to end. The request is
  // taken as any other: it ends the program once the handler that opened
  // the box has returned (the application defers it until then).
  if (QGuiApplication::modalWindow() && x11::IsCloseRequest(*this, eventType, message)) {
    close();
    return true;
  }
  return QWidget::nativeEvent(eventType, message, result);
}

void TForm::SetClientSize(int width, int height) {
  setFixedSize(width, height);
}

}  // namespace platform
