#include "platform/PlaceKeeper.h"

namespace platform {

QPoint ShiftWithin(const QRect& frame, const QRect& room) {
  QPoint shift;
  if (frame.right() > room.right()) shift.rx() = room.right() - frame.right();
  if (frame.left() + shift.x() < room.left()) shift.rx() = room.left() - frame.left();
  if (frame.bottom() > room.bottom()) shift.ry() = room.bottom() - frame.bottom();
  if (frame.top() + shift.y() < room.top()) shift.ry() = room.top() - frame.top();
  return shift;
}

std::optional<QPoint> PlaceWithin(const QRect& client, const QMargins& frame, const QRect& room,
                                  qreal ratio, const QPoint& origin) {
  const QPoint shift = ShiftWithin(client.marginsAdded(frame), room);
  if (shift.isNull()) return std::nullopt;
  auto toQt = [&](int pixels, int from) { return from + qRound((pixels - from) / ratio); };
  auto toPixels = [&](int qt, int from) { return from + qRound((qt - from) * ratio); };
  // Along one axis: the client's first pixel may be from least to most.
  auto place = [&](int start, int least, int most, int from) {
    int qt = toQt(start, from);
    for (int i = 0; i < 4 && toPixels(qt, from) < least; ++i) ++qt;
    for (int i = 0; i < 4 && toPixels(qt, from) > most && toPixels(qt - 1, from) >= least; ++i)
      --qt;
    return qt;
  };
  const QPoint start = client.topLeft() + shift;
  return QPoint(shift.x() ? place(start.x(), room.left() + frame.left(),
                                  room.right() + 1 - frame.right() - client.width(), origin.x())
                          : toQt(client.x(), origin.x()),
                shift.y() ? place(start.y(), room.top() + frame.top(),
                                  room.bottom() + 1 - frame.bottom() - client.height(), origin.y())
                          : toQt(client.y(), origin.y()));
}

std::optional<QRect> PlaceKeeper::Follow(const x11::Standing& now, const QSize& ownSize,
                                         const QSize& wantedSize,
                                         const std::optional<QRect>& room) {
  if (!widthPending_) {
    // Where the window stands at its own size, in its own frame and not
    // held, is its own place. A manager taking hold of it changes its frame,
    // size and state one step at a time (fluxbox takes the frame's sides off
    // and moves it into the corner before it stretches it and says so), so
    // the frame must also be as the manager says it is.
    if (!now.held && now.frameAsSaid && now.client.size() == ownSize && ownFramePixels_ &&
        now.framePixels == *ownFramePixels_) {
      ownPlace_ = now.client.topLeft();
      ownFrame_ = now.frame;
    }
    return std::nullopt;
  }
  if (now.held) {
    requests_ = 0;
    return std::nullopt;
  }
  // Let go: the width is taken at the window's own place. Whatever the
  // manager does in answer (fluxbox moves a resized window to its corner) or
  // did on letting go, the window asks again until it stands there, a
  // bounded number of times.
  QRect wanted(ownPlace_.value_or(now.client.topLeft()), wantedSize);
  if (room)
    wanted.translate(ShiftWithin(wanted.marginsAdded(ownFrame_.value_or(QMargins())), *room));
  if (now.client == wanted || requests_ >= kMaxRequests) {
    widthPending_ = false;
    requests_ = 0;
    if (now.client == wanted) ownPlace_ = wanted.topLeft();
    return std::nullopt;
  }
  ++requests_;
  return wanted;
}

}  // namespace platform
