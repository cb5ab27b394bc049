// The window base class of the stand-in platform: a top-level window of
// fixed size whose width the program sets, kept where it stood while a
// window manager holds it.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/FirstPaint.h"
#include "platform/LastFrame.h"
#include "platform/PlaceKeeper.h"
#include "platform/ScreenFollower.h"
#include "platform/X11Window.h"

namespace platform {

// The most frame a form counts in its outer width: the narrow layout's 207
// pixels leave 7 beside its 200-pixel picture.
inline constexpr int kMaxCountedFrame = 7;

// A top-level window that the user cannot resize, with a close box and no
// minimise or maximise box. Widths are outer widths, frame included, but of
// the side frames the window manager draws only kMaxCountedFrame pixels are
// counted: a window set to an outer width then keeps at least that width less
// kMaxCountedFrame for its client area, and a thicker frame makes it wider on
// screen instead of cutting into what it shows.
class TForm : public QWidget {
 public:
  TForm();

  int Width() const;
  void SetWidth(int outerWidth);
  void SetClientSize(int width, int height);

  // Run once the form is built, before it is first shown.
  std::function<void()> OnCreate;

  // Hidden once the compositor has answered the window's last frame
  // (LastFrameAnswered).
  void setVisible(bool visible) override;

 protected:
  // The frame's thickness is known only once the window is on screen; the
  // outer width asked for before then is kept and taken up here.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void ApplyWidth();
  // Fixes the client size with a minimum never above the maximum.
  void FixSize(const QSize& size);
  // The window as the display server has it now, or as Qt has it where the
  // server cannot be asked or before the window is first mapped.
  x11::Standing StandingNow() const;
  // Notes where the window stands at its own size, or, with a width pending
  // and the manager done holding the window, asks for that width there.
  void FollowManager();
  // The same, once the events now pending have been handled.
  void FollowSoon();
  // Moves the window just enough to lie within the screen's free area, at
  // its size in the screen's pixels, and, where it asked, asks again at each
  // report of the server until the server has it there, or
  // kMaxWithinRequests times.
  // Where it stands is reckoned from what Qt believes (with its own
  // requests on their way), from what the server says, or, after its screen
  // changed, from what the server says of a size Qt may believe no more.
  enum class Reckon { kFromQtsBelief, kFromServer, kAfterScreenChange };
  void WantWithinScreen(Reckon reckon);
  // One step of that: anew, or following up a request.
  void KeepWithinScreen(Reckon reckon, bool anew);
  // The screen's free area in its pixels, within its monitor as the server
  // has it now.
  QRect RoomPixels() const;
  int CountedFrame() const;
  void LearnFrame();
  int outerWidth_ = 0;
  // The side frame, once the window manager has framed the window in its
  // normal state; a frame that vanishes later (fullscreen) is not learnt.
  int learntFrame_ = -1;
  // Where the window stands of its own, and a width set while the manager
  // held it, not taken yet.
  PlaceKeeper place_;
  bool followQueued_ = false;
  // Requests left to follow up one that asked the window within the screen.
  int withinRequests_ = 0;
  ScreenFollower screens_;
  // What asks the server where the window stands (LearnFrame, ApplyWidth,
  // FollowManager, KeepWithinScreen) waits for the window's first paint,
  // and is then done as a move and a change of screen would have done it.
  void AfterFirstPaint();
  FirstPaint firstPaint_;
};

}  // namespace platform
