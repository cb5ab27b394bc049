#include "platform/Form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/ScreenPixels.h"
#include "platform/TitleBarStates.h"
#include "platform/X11Screens.h"

namespace platform {

namespace {
// States in which the window manager, not the window, decides its size.
constexpr auto kHeldStates = Qt::WindowMaximized | Qt::WindowFullScreen;
// How many requests a wish to lie within the screen makes before it is given
// up, for a manager that never puts the window there.
constexpr int kMaxWithinRequests = 8;
}  // namespace

TForm::TForm()
    : QWidget(nullptr),
      screens_(*this, [this] { WantWithinScreen(Reckon::kAfterScreenChange); }),
      firstPaint_(*this, [this] { AfterFirstPaint(); }) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Qt's own title bar on Wayland offers maximising all the same.
  new TitleBarStates(*this);
}

void TForm::setVisible(bool visible) {
  if (visible || !isVisible()) return QWidget::setVisible(visible);
  const LastFrameAnswered answered(*this);
  QWidget::setVisible(false);
}

x11::Standing TForm::StandingNow() const {
  // Until Qt has mapped the window no manager has framed or held it, and
  // where it stands is what Qt asked for: the server need not be asked.
  const bool mapped = windowHandle() && windowHandle()->isVisible();
  if (std::optional<x11::Standing> standing = mapped ? x11::StandingOf(*this) : std::nullopt)
    return *standing;
  const QRect frame = frameGeometry(), client = geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const qreal ratio = devicePixelRatioF();
  return {client,
          margins,
          bool(windowState() & kHeldStates),
          true,
          ToScreenPixels(*this, client),
          QMargins(qRound(margins.left() * ratio), qRound(margins.top() * ratio),
                   qRound(margins.right() * ratio), qRound(margins.bottom() * ratio))};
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
  if (learntFrame_ >= 0 || (windowState() & (kHeldStates | Qt::WindowMinimized)) || !isVisible() ||
      firstPaint_.Awaited())
    return;
  if (frameGeometry().height() <= height()) return;
  learntFrame_ = CountedFrame();
  place_.LearnFrame(StandingNow());
  // The frame may carry the window past the screen's edge.
  WantWithinScreen(Reckon::kFromQtsBelief);
}

int TForm::Width() const {
  // While the manager holds the window (some stretch it over the screen),
  // and until a width set meanwhile has been taken, the window's width is
  // the one it was given.
  if (place_.WidthPending() || (outerWidth_ > 0 && isVisible() && StandingNow().held))
    return outerWidth_;
  return width() + CountedFrame();
}

void TForm::SetWidth(int outerWidth) {
  outerWidth_ = outerWidth;
  ApplyWidth();
}

void TForm::ApplyWidth() {
  if (outerWidth_ <= 0 || firstPaint_.Awaited()) return;
  // Resizing a window the manager holds fullscreen or maximised makes most
  // managers drop the state and the window's place with it; the width
  // waits until the manager lets the window go, and is then taken where the
  // window stood before.
  if (place_.WidthPending() || (isVisible() && StandingNow().held)) {
    place_.HoldWidth();
    FollowManager();
    return;
  }
  const int client = outerWidth_ - CountedFrame();
  if (width() == client) return;
  const bool wider = client > width();
  FixSize(QSize(client, minimumHeight()));
  if (wider) WantWithinScreen(Reckon::kFromQtsBelief);
}

void TForm::FollowSoon() {
  if (followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        FollowManager();
        // The server has said more: where the window stands now decides
        // whether it lies within the screen yet, whatever came first.
        if (withinRequests_ > 0) KeepWithinScreen(Reckon::kFromServer, false);
      },
      Qt::QueuedConnection);
}

void TForm::FollowManager() {
  if (!isVisible() || isMinimized() || firstPaint_.Awaited()) return;
  const std::optional<QRect> wanted = place_.Follow(
      StandingNow(), minimumSize(), QSize(outerWidth_ - CountedFrame(), minimumHeight()),
      screen() ? std::optional(screen()->availableGeometry()) : std::nullopt);
  if (!wanted) return;
  // Qt's widget takes a geometry as its own once it is asked for, and sends
  // nothing for it again: where the manager refused the request (its
  // answer, where the window stood, is no change to Qt) or has since
  // changed the window without Qt taking note (fluxbox, letting go of a
  // maximised window on a busy machine), the server is asked itself.
  const bool qtBelievesItThere =
      geometry() == *wanted && minimumSize() == wanted->size() && maximumSize() == wanted->size();
  // The place, then the size: a manager that moves a resized window
  // elsewhere (fluxbox, into its corner) is asked again when it says so.
  setGeometry(QRect(wanted->topLeft(), size()));
  FixSize(wanted->size());
  if (qtBelievesItThere) x11::AskForGeometry(*this, *wanted);
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  x11::OfferOnlyMoveAndClose(*this);
  screens_.Attach();
  LearnFrame();
  ApplyWidth();
  WantWithinScreen(Reckon::kFromQtsBelief);
}

void TForm::WantWithinScreen(Reckon reckon) {
  KeepWithinScreen(reckon, true);
}

void TForm::KeepWithinScreen(Reckon reckon, bool anew) {
  if (!isVisible() || isMinimized() || !screen() || firstPaint_.Awaited()) return;
  const x11::Standing now = StandingNow();
  if (now.held) return;
  // The fixed place suits an ordinary screen at scale 1; a small screen or a
  // large scale could leave part of the window, and its controls, off it.
  // Reckoned in the screen's pixels: at scale 2 the frame's one-pixel border
  // is half of one of Qt's, and lost in rounding. The size is Qt's, which
  // the server may not have taken yet.
  // Where it stands is Qt's belief, but after the screen changed, when Qt's
  // can be stale (its screen removed), and once the server has said more,
  // the server's is the one to trust: a manager mapping the window again
  // (openbox, after a minimise) may have it elsewhere a moment, and one may
  // have lost or changed what was asked.
  const QSize fixed = minimumSize();
  const QRect room = RoomPixels();
  const bool fromServer = reckon != Reckon::kFromQtsBelief;
  const bool screenChanged = reckon == Reckon::kAfterScreenChange;
  const QPoint at =
      fromServer ? now.clientPixels.topLeft() : ToScreenPixels(*this, geometry()).topLeft();
  const QRect client(at, ToScreenPixels(*this, rect()).size());
  const std::optional<QPoint> within = PlaceWithin(
      client, now.framePixels, room, devicePixelRatioF(), screen()->geometry().topLeft());
  // Qt may believe the window has its size where the server has it at the
  // size it had on a screen since removed. Else what the server says is
  // reckoned from only once it has taken the size.
  const bool ownSize = client.size() == now.clientPixels.size();
  if (!screenChanged && fromServer && !ownSize) return;
  const bool stale = screenChanged && !ownSize && size() == fixed;
  if (!within && !stale) {
    withinRequests_ = 0;
    return;
  }
  // A request asked anew is followed up until the server has the window
  // within, a bounded number of times.
  if (anew)
    withinRequests_ = kMaxWithinRequests;
  else if (withinRequests_ <= 0)
    return;
  --withinRequests_;
  const QPoint place = within.value_or(FromScreenPixels(*this, at));
  // Qt would send nothing for a place or a size it believes the window has
  // already, where the server has it otherwise.
  if (geometry().topLeft() == place || stale)
    x11::AskForGeometry(*this, QRect(place, fixed));
  else
    setGeometry(QRect(place, fixed));
}

QRect TForm::RoomPixels() const {
  // Qt's free area may be that of a monitor since made smaller.
  const QRect room = ToScreenPixels(*this, screen()->availableGeometry());
  const std::optional<QRect> monitor = x11::MonitorPixels(*screen());
  return monitor && monitor->intersects(room) ? room & *monitor : room;
}

void TForm::AfterFirstPaint() {
  WantWithinScreen(Reckon::kAfterScreenChange);
  LearnFrame();
  ApplyWidth();
  FollowManager();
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
  // A manager may change the window's state or frame after it has moved it
  // back; Qt does not report such a step.
  if (x11::ChangesProperty(eventType, message)) FollowSoon();
  // Where the window went for want of a frame is reckoned again with the
  // frame the manager tells late (the title bar off the top of a small
  // screen, else).
  if (x11::ChangesFrame(*this, eventType, message))
    QMetaObject::invokeMethod(
        this, [this] { WantWithinScreen(Reckon::kFromServer); }, Qt::QueuedConnection);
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
  FixSize(QSize(width, height));
}

void TForm::FixSize(const QSize& size) {
  // The manager reads the size hints at each change, and Qt changes them
  // once for the minimum and once for the maximum: a minimum above the
  // maximum between the two has left fluxbox stretching the window to the
  // size it had maximised. So the bound that makes room goes first.
  if (size.width() > maximumWidth() || size.height() > maximumHeight()) {
    setMaximumSize(size);
    setMinimumSize(size);
  } else {
    setMinimumSize(size);
    setMaximumSize(size);
  }
}

}  // namespace platform
