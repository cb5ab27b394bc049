#include "platform/Disclosure.h"

#include <QAccessible>
#include <QVariant>
#include <utility>
#ifdef PELLAMO_HAVE_ATSPI_SIGNALS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace platform {

namespace {
// Kept on the button, so that whichever interface Qt asks for, and whenever,
// reads it.
constexpr char kExpanded[] = "platformExpanded";

#ifdef PELLAMO_HAVE_ATSPI_SIGNALS
// Qt's AT-SPI bridge passes on no change of the expanded state (Orca would
// hear nothing): the signals it would send go out here, on the bridge's own
// connection to the accessibility bus (which Qt names a11y), from the
// button's object there.
// Screen readers keep the states they were told, so collapsed is told too,
// first: the change to expanded is the one Orca speaks, reading the states.
void SignalExpandedChange(QPushButton* button, bool expanded) {
  const QDBusConnection bridge(QStringLiteral("a11y"));
  if (!QAccessible::isActive() || !bridge.isConnected()) return;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
  if (!accessible) return;
  const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                       QString::number(QAccessible::uniqueId(accessible));
  for (const auto& [state, set] : {std::pair(QStringLiteral("collapsed"), !expanded),
                                   std::pair(QStringLiteral("expanded"), expanded)}) {
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << state << int(set) << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariantMap();
    bridge.send(signal);
  }
}
#endif
}  // namespace

void SetExpanded(QPushButton* button, bool expanded) {
  const QVariant was = button->property(kExpanded);
  if (was.isValid() && was.toBool() == expanded) return;
  button->setProperty(kExpanded, expanded);
  QAccessible::State changed;
  changed.expandable = !was.isValid();
  changed.expanded = true;
  changed.collapsed = true;
  QAccessibleStateChangeEvent event(button, changed);
  QAccessible::updateAccessibility(&event);
#ifdef PELLAMO_HAVE_ATSPI_SIGNALS
  if (was.isValid()) SignalExpandedChange(button, expanded);
#endif
}

QAccessible::State ButtonAccessible::state() const {
  QAccessible::State state = StandInAccessible::state();
  const QObject* button = object();
  const QVariant expanded = button ? button->property(kExpanded) : QVariant();
  if (expanded.isValid()) {
    state.expandable = true;
    state.expanded = expanded.toBool();
    state.collapsed = !expanded.toBool();
  }
  return state;
}

}  // namespace platform
