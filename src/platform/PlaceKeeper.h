// Where a window stands of its own while a window manager may hold it
// fullscreen or maximised, and the width set meanwhile: what the window
// should ask for, given how it stands now. Knows no window; the form asks.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "platform/X11Window.h"

namespace platform {

class PlaceKeeper {
 public:
  // The frame the manager gives the window in its normal state, as it
  // stands now. The manager draws it alike in the screen's pixels on every
  // monitor; in Qt's it differs with each monitor's scale.
  void LearnFrame(const x11::Standing& now) {
    ownFrame_ = now.frame;
    ownFramePixels_ = now.framePixels;
  }

  // A width was set while the manager held the window: it waits until the
  // manager lets the window go.
  void HoldWidth() {
    widthPending_ = true;
    requests_ = 0;
  }
  bool WidthPending() const { return widthPending_; }

  // Given the window now and its own size (fixed), notes where it stands of
  // its own; or, with a width pending and the window let go, says where and
  // at what size to ask for it to stand (the wanted size, at its own place,
  // within room where room is known), until it stands there or has been
  // asked kMaxRequests times.
  std::optional<QRect> Follow(const x11::Standing& now, const QSize& ownSize,
                              const QSize& wantedSize, const std::optional<QRect>& room);

 private:
  static constexpr int kMaxRequests = 8;
  // In Qt's pixels on the monitor where the window last stood in it.
  std::optional<QMargins> ownFrame_;
  std::optional<QMargins> ownFramePixels_;
  std::optional<QPoint> ownPlace_;
  bool widthPending_ = false;
  int requests_ = 0;
};

// How far a frame must move to lie within room: not at all where it does,
// otherwise just enough, its top left corner kept in sight first.
QPoint ShiftWithin(const QRect& frame, const QRect& room);

// Where a client area should stand, in Qt's pixels, for its frame to lie
// within room, or none where it does already. Everything else is in the
// screen's pixels, which Qt's are scaled from by ratio about origin (the top
// left corner of the screen): at scale 2 a one-pixel border is half of one
// of Qt's, lost if the frame were reckoned in them. Between two of Qt's
// pixels the place is the one that keeps the frame within, or, where the
// frame is larger than the room, its left edge and title bar.
std::optional<QPoint> PlaceWithin(const QRect& client, const QMargins& frame, const QRect& room,
                                  qreal ratio, const QPoint& origin);

}  // namespace platform
