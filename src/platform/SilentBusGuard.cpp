#include "platform/SilentBusGuard.h"

#ifdef PELLAMO_HAVE_DBUS
#include <QAccessible>
#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

#include "platform/AtspiProbe.h"
#endif

namespace platform {

void GuardAgainstSilentBus() {
#ifdef PELLAMO_HAVE_DBUS
  // Qt's bridge turns on for either; elsewhere it asks the bus nothing at
  // start that could hold the window.
  const bool alwaysOn = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
  const bool given = qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
  if (!alwaysOn && !given) return;
  const QByteArray givenAddress = qgetenv("AT_SPI_BUS_ADDRESS");
  const AtspiProbe::Answer answer =
      AtspiProbe(kAccessibilityBusBudget)
          .Ask(givenAddress.toStdString(), qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString());
  if (answer != AtspiProbe::Answer::BusSilent && answer != AtspiProbe::Answer::RegistrySilent)
    return;
  // Given an address, Qt 6.4's bridge connects there alone, in its
  // constructor, and neither watches for the bus launcher nor reads the
  // address the launcher leaves on the X server's root window. An address
  // of no transport fails at once, and the bridge stays off.
  qputenv("AT_SPI_BUS_ADDRESS", "none:");
  (void)QAccessible::isActive();
  if (given)
    qputenv("AT_SPI_BUS_ADDRESS", givenAddress);
  else
    qunsetenv("AT_SPI_BUS_ADDRESS");
  std::fprintf(stderr,
               "pellamo: the accessibility %s did not answer within %lld ms; screen readers "
               "cannot follow the program in this run\n",
               answer == AtspiProbe::Answer::BusSilent ? "bus" : "registry",
               static_cast<long long>(kAccessibilityBusBudget.count()));
  std::fflush(stderr);
#endif
}

}  // namespace platform
