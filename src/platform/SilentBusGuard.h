// The window's first paint, kept from waiting on an accessibility bus that
// has stopped answering.
#pragma once

#include <chrono>

namespace platform {

// How long the bus and its registry are given, together, to answer at start.
inline constexpr std::chrono::milliseconds kAccessibilityBusBudget{1000};

// Called once the application object exists and before anything asks Qt
// about accessibility, which starts its AT-SPI bridge. Where accessibility
// is asked for (QT_LINUX_ACCESSIBILITY_ALWAYS_ON, or a bus named by
// AT_SPI_BUS_ADDRESS), the bus and its registry are asked first (AtspiProbe);
// where either is silent, the bridge is started with no bus to reach, so it
// stays off for the run, and the program says so in one line on standard
// error. Elsewhere nothing is asked.
void GuardAgainstSilentBus();

}  // namespace platform
