// The X11 glue of the forms: what a top-level window tells the window
// manager, and what the display server says of the window now. Off X11
// (Wayland, Windows, Qt's offscreen platform) nothing is told and nothing is
// known.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace platform::x11 {

// The window as the server has it at one moment: where its client area
// stands on the screen and how large it is, the frame the manager gives it
// (_NET_FRAME_EXTENTS), in Qt's device-independent pixels, and whether the
// manager holds it fullscreen or maximised (by its _NET_WM_STATE, which
// Qt's idea of the state can lag behind or, under fluxbox, outlast).
struct Standing {
  QRect client;
  QMargins frame;
  bool held = false;
  // Whether the client sits in the manager's frame where the frame's
  // extents say (FrameAsSaid). A manager may change the frame before it
  // says so (fluxbox takes the frame's border off first, then sets the
  // extents).
  bool frameAsSaid = true;
  // The client area and the frame in the screen's own pixels, of which Qt's
  // may each hold several, or half of one.
  QRect clientPixels{};
  QMargins framePixels{};
};
std::optional<Standing> StandingOf(const QWidget& window);

// Whether a client area (in the screen's pixels) sits in the manager's
// outermost window, border included, where the frame's extents say: at
// least that far in on every side. A frame window may reach past the frame
// it says by borders it leaves out of the extents (mutter's, a pixel round
// a window of fixed size; metacity's, wider), and the client then never
// sits at the extents exactly.
bool FrameAsSaid(const QRect& client, const QRect& outer, const QMargins& extents);

// Tells the manager, through the Motif hints, that the window may be moved
// and closed only. Qt's own hints for a window with only a close box still
// let it be resized, and some managers then offer to minimise, maximise or
// resize it. To be called before the window is first mapped.
void OfferOnlyMoveAndClose(const QWidget& window);

// Gives the window its icon (_NET_WM_ICON: each size's width and height,
// then its pixels), its words taken a piece at a time from `next`, which
// fills the span it is given from the start and says how many it put there
// (0: no more). To be called before the window is first mapped, when the
// manager reads it.
void SendIcon(const QWidget& window, const std::function<size_t(std::span<uint32_t>)>& next);

// Asks for the window's client area at this place and size (in Qt's
// device-independent pixels), from the server itself. Qt takes a request
// for the geometry it believes the window has as done, and its belief can
// lag behind the server's after a manager changed the window.
void AskForGeometry(const QWidget& window, const QRect& client);

// Whether a native event tells that one of a window's properties (its state,
// its frame's extents) changed; Qt reports its place and size itself.
bool ChangesProperty(const QByteArray& eventType, const void* message);

// Whether a native event tells that the manager changed the extents of the
// window's frame (_NET_FRAME_EXTENTS), which it may do some time after it
// framed and placed the window.
bool ChangesFrame(const QWidget& window, const QByteArray& eventType, const void* message);

// Whether a native event is the manager's request to close the window
// (WM_DELETE_WINDOW), as its close box sends it.
bool IsCloseRequest(const QWidget& window, const QByteArray& eventType, const void* message);

}  // namespace platform::x11
