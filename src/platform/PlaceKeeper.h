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
  // The frame the manager gives the window in its normal state.
  void LearnFrame(const QMargins& frame) { ownFrame_ = frame; }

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
  std::optional<QMargins> ownFrame_;
  std::optional<QPoint> ownPlace_;
  bool widthPending_ = false;
  int requests_ = 0;
};

// How far a frame must move to lie within room: not at all where it does,
// otherwise just enough, its top left corner kept in sight first.
QPoint ShiftWithin(const QRect& frame, const QRect& room);

}  // namespace platform
