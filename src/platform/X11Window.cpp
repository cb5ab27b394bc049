#include "platform/X11Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/ScreenPixels.h"

#if PELLAMO_HAVE_XCB
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/X11Connection.h"
#endif

namespace platform::x11 {

bool FrameAsSaid(const QRect& client, const QRect& outer, const QMargins& extents) {
  return client.left() - outer.left() >= extents.left() &&
         client.top() - outer.top() >= extents.top() &&
         outer.right() - client.right() >= extents.right() &&
         outer.bottom() - client.bottom() >= extents.bottom();
}

#if PELLAMO_HAVE_XCB
namespace {

// The connection to the X server where the window is an X11 window with a
// native handle; null elsewhere.
xcb_connection_t* ConnectionOf(const QWidget& window) {
  return window.windowHandle() ? Connection() : nullptr;
}

// The frame's extents, the window state property and the states in it by
// which a manager holds a window, the close request's protocol, and the
// properties the window sets before it is mapped, looked up once per
// connection, all in one round trip.
struct Atoms {
  xcb_connection_t* connection = nullptr;
  xcb_atom_t extents = XCB_ATOM_NONE;
  xcb_atom_t state = XCB_ATOM_NONE;
  std::array<xcb_atom_t, 3> holding{};
  xcb_atom_t protocols = XCB_ATOM_NONE;
  xcb_atom_t deleteWindow = XCB_ATOM_NONE;
  xcb_atom_t motifHints = XCB_ATOM_NONE;
  xcb_atom_t icon = XCB_ATOM_NONE;
};
const Atoms& AtomsOf(xcb_connection_t* connection) {
  static Atoms atoms;
  if (atoms.connection == connection) return atoms;
  static constexpr const char* kNames[] = {"_NET_FRAME_EXTENTS",
                                           "_NET_WM_STATE",
                                           "_NET_WM_STATE_FULLSCREEN",
                                           "_NET_WM_STATE_MAXIMIZED_VERT",
                                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                                           "WM_PROTOCOLS",
                                           "WM_DELETE_WINDOW",
                                           "_MOTIF_WM_HINTS",
                                           "_NET_WM_ICON"};
  std::array<xcb_intern_atom_cookie_t, std::size(kNames)> cookies{};
  for (size_t i = 0; i < cookies.size(); ++i)
    cookies[i] =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
  std::array<xcb_atom_t, std::size(kNames)> found{};
  for (size_t i = 0; i < cookies.size(); ++i) {
    auto reply = Owned(xcb_intern_atom_reply(connection, cookies[i], nullptr));
    found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  atoms = {connection, found[0], found[1], {found[2], found[3], found[4]},
           found[5],   found[6], found[7], found[8]};
  return atoms;
}

// The window's outermost ancestor below the root: the manager's frame, or
// the window itself where none frames it.
xcb_window_t OutermostOf(xcb_connection_t* connection, xcb_window_t id, xcb_window_t root) {
  // Managers nest a client a few windows deep at most.
  for (int depth = 0; depth < 8; ++depth) {
    // Each step waits for the server. For a client inside one frame, the first query yields the
    // frame and the second yields the root, so the frame is returned. If a query fails, the window
    // reached so far is the answer.
    auto tree = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE) return id;
    id = tree->parent;
  }
  return id;
}

}  // namespace

std::optional<Standing> StandingOf(const QWidget& window) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  const Atoms& atoms = AtomsOf(connection);
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t outermost = OutermostOf(connection, id, screen->root);
  // Asked together, answered by the server in order: one moment's view.
  const auto geometryCookie = xcb_get_geometry(connection, id);
  const auto outerCookie = xcb_get_geometry(connection, outermost);
  const auto placeCookie = xcb_translate_coordinates(connection, id, screen->root, 0, 0);
  const auto extentsCookie =
      xcb_get_property(connection, 0, id, atoms.extents, XCB_ATOM_CARDINAL, 0, 4);
  const auto stateCookie = xcb_get_property(connection, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 64);
  auto geometry = Owned(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
  auto outer = Owned(xcb_get_geometry_reply(connection, outerCookie, nullptr));
  auto place = Owned(xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
  auto extents = Owned(xcb_get_property_reply(connection, extentsCookie, nullptr));
  auto state = Owned(xcb_get_property_reply(connection, stateCookie, nullptr));
  if (!geometry || !place) return std::nullopt;

  Standing standing;
  if (state) {
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    const int count = xcb_get_property_value_length(state.get()) / int(sizeof(xcb_atom_t));
    standing.held = std::any_of(held, held + count, [&](xcb_atom_t atom) {
      return std::find(atoms.holding.begin(), atoms.holding.end(), atom) != atoms.holding.end();
    });
  }
  // The server counts the screen's pixels, Qt device-independent ones.
  const qreal ratio = window.windowHandle()->devicePixelRatio();
  auto dip = [ratio](int pixels) { return qRound(pixels / ratio); };
  standing.clientPixels = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
  standing.client = QRect(FromScreenPixels(window, standing.clientPixels.topLeft()),
                          QSize(dip(geometry->width), dip(geometry->height)));
  if (extents && xcb_get_property_value_length(extents.get()) == 4 * int(sizeof(uint32_t))) {
    // left, right, top, bottom
    const auto* side = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
    standing.framePixels = QMargins(int(side[0]), int(side[2]), int(side[1]), int(side[3]));
    standing.frame =
        QMargins(dip(int(side[0])), dip(int(side[2])), dip(int(side[1])), dip(int(side[3])));
    // The outermost window's place is its border's outer corner; its size
    // leaves the border out.
    if (outer)
      standing.frameAsSaid =
          FrameAsSaid(standing.clientPixels,
                      QRect(outer->x, outer->y, outer->width + 2 * outer->border_width,
                            outer->height + 2 * outer->border_width),
                      standing.framePixels);
  }
  return standing;
}

void OfferOnlyMoveAndClose(const QWidget& window) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return;
  const xcb_atom_t motifHints = AtomsOf(connection).motifHints;
  if (motifHints == XCB_ATOM_NONE) return;
  enum : uint32_t {
    kFunctionsGiven = 1 << 0,
    kDecorationsGiven = 1 << 1,
    kMove = 1 << 2,
    kClose = 1 << 5,
    kBorder = 1 << 1,
    kTitle = 1 << 3,
    kMenu = 1 << 4,
  };
  // flags, functions, decorations, input mode, status
  const uint32_t hints[5] = {kFunctionsGiven | kDecorationsGiven, kMove | kClose,
                             kBorder | kTitle | kMenu, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      motifHints, motifHints, 32, 5, hints);
  xcb_flush(connection);
}

void SendIcon(const QWidget& window, const std::function<size_t(std::span<uint32_t>)>& next) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return;
  const xcb_atom_t atom = AtomsOf(connection).icon;
  if (atom == XCB_ATOM_NONE) return;
  // In pieces, each appended to the last: every server takes a request this
  // long, and the whole icon is never in memory. xcb has taken a request's
  // data when it returns, so the piece is filled again.
  std::array<uint32_t, 4096> piece;
  uint8_t mode = XCB_PROP_MODE_REPLACE;
  while (const size_t words = next(piece)) {
    xcb_change_property(connection, mode, static_cast<xcb_window_t>(window.winId()), atom,
                        XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(words), piece.data());
    mode = XCB_PROP_MODE_APPEND;
  }
  xcb_flush(connection);
}

void AskForGeometry(const QWidget& window, const QRect& client) {
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return;
  const QRect pixels = ToScreenPixels(window, client);
  // Qt gives its windows static gravity: the place is the client area's own.
  const uint32_t values[4] = {uint32_t(pixels.x()), uint32_t(pixels.y()), uint32_t(pixels.width()),
                              uint32_t(pixels.height())};
  xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(connection);
}

bool ChangesProperty(const QByteArray& eventType, const void* message) {
  return eventType == "xcb_generic_event_t" &&
         (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F) ==
             XCB_PROPERTY_NOTIFY;
}

bool ChangesFrame(const QWidget& window, const QByteArray& eventType, const void* message) {
  if (!ChangesProperty(eventType, message)) return false;
  const auto* event = static_cast<const xcb_property_notify_event_t*>(message);
  xcb_connection_t* connection = ConnectionOf(window);
  return connection && event->window == static_cast<xcb_window_t>(window.winId()) &&
         event->atom == AtomsOf(connection).extents;
}

bool IsCloseRequest(const QWidget& window, const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return false;
  // The cast comes before the kind is known, so response_type is tested first, and format 32
  // before data32 is read.
  const auto* event = static_cast<const xcb_client_message_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE || event->format != 32) return false;
  xcb_connection_t* connection = ConnectionOf(window);
  if (!connection) return false;
  const Atoms& atoms = AtomsOf(connection);
  // Here type is the message's atom, not the event's kind. WM_PROTOCOLS carries several requests,
  // and the first data word tells which one it is.
  return event->type == atoms.protocols && event->data.data32[0] == atoms.deleteWindow;
}

#else

std::optional<Standing> StandingOf(const QWidget&) {
  return std::nullopt;
}
void OfferOnlyMoveAndClose(const QWidget&) {}
void SendIcon(const QWidget&, const std::function<size_t(std::span<uint32_t>)>&) {}
void AskForGeometry(const QWidget&, const QRect&) {}
bool ChangesProperty(const QByteArray&, const void*) {
  return false;
}
bool ChangesFrame(const QWidget&, const QByteArray&, const void*) {
  return false;
}
bool IsCloseRequest(const QWidget&, const QByteArray&, const void*) {
  return false;
}

#endif

}  // namespace platform::x11
