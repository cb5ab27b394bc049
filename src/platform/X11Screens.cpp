/*
 * Asks the X server itself for a monitor's rectangle, and picks out the events after which that
 * answer may differ. Neither function keeps state: each takes Qt's connection afresh and each
 * lookup queries the server again. Without xcb both are stubs that report nothing.
 */
#include "platform/X11Screens.h"

#include <QScreen>

#if PELLAMO_HAVE_XCB
#include <xcb/randr.h>

#include "platform/X11Connection.h"
#endif

namespace platform::x11 {

#if PELLAMO_HAVE_XCB

std::optional<QRect> MonitorPixels(const QScreen& screen) {
  xcb_connection_t* connection = Connection();
  if (!connection) return std::nullopt;
  const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!root) return std::nullopt;
  // Qt names a screen after its monitor. Asked together: one round trip.
  const QByteArray name = screen.name().toLocal8Bit();
  // The 1 asks only for an atom that already exists: a name unknown to the server yields
  // XCB_ATOM_NONE, caught below, and adds no atom there.
  const auto nameCookie =
      xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData());
  const auto monitorsCookie = xcb_randr_get_monitors(connection, root->root, 1);
  auto atom = Owned(xcb_intern_atom_reply(connection, nameCookie, nullptr));
  auto monitors = Owned(xcb_randr_get_monitors_reply(connection, monitorsCookie, nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE || !monitors) return std::nullopt;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    if (it.data->name == atom->atom)
      return QRect(it.data->x, it.data->y, it.data->width, it.data->height);
  }
  return std::nullopt;
}

bool ChangesMonitors(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_configure_notify_event_t*>(message);
  // The top bit marks an event sent by a client through SendEvent; masked off, 0x96 counts as
  // 0x16, XCB_CONFIGURE_NOTIFY, too.
  if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return false;
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  // Ordinary windows are reconfigured too, so only a match with some screen's root counts.
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
    if (event->window == it.data->root) return true;
  return false;
}

#else

std::optional<QRect> MonitorPixels(const QScreen&) {
  return std::nullopt;
}
bool ChangesMonitors(const QByteArray&, const void*) {
  return false;
}

#endif

}  // namespace platform::x11
