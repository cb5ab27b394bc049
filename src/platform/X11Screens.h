// What the X server says of its monitors (RandR) where Qt may not have it.
// Qt 6.4 takes in a monitor's place and size only as the monitor comes: one
// changed under the name it had (xrandr --setmonitor, or removed and made
// again while the program was busy) keeps its old geometry in Qt, and Qt
// says nothing of the change. Off X11 nothing is known.
#pragma once

#include <QByteArray>
#include <QRect>
#include <optional>

class QScreen;

namespace platform::x11 {

// The monitor a screen stands for (by its name), in the screen's pixels, as
// the server has it now; none where the server has no monitor of that name.
std::optional<QRect> MonitorPixels(const QScreen& screen);

// Whether a native event tells that the monitors may have changed: the root
// window reconfigured, as the server does at each change of them (and as
// Qt reads them again at).
bool ChangesMonitors(const QByteArray& eventType, const void* message);

}  // namespace platform::x11
