#include "platform/WaylandReads.h"

#include <QGuiApplication>

#if PELLAMO_HAVE_WAYLAND
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#endif

namespace platform {

void FinishWaylandReads() {
#if PELLAMO_HAVE_WAYLAND
  if (!QGuiApplication::platformName().startsWith(u"wayland")) return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native) return;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  // A broken connection returns at once; Qt has said so already.
  if (display) wl_display_roundtrip(display);
#endif
}

}  // namespace platform
