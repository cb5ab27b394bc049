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

ButtonAccessible::ButtonAccessible(QAccessibleInterface* qts)
    : qts_(qts), qtsId_(QAccessible::uniqueId(qts)) {}

QAccessibleInterface* ButtonAccessible::Qts() const {
  return QAccessible::accessibleInterface(qtsId_) == qts_ ? qts_ : nullptr;
}

QAccessible::State ButtonAccessible::state() const {
  QAccessibleInterface* qts = Qts();
  if (!qts) {
    QAccessible::State gone;
    gone.invalid = true;
    return gone;
  }
  QAccessible::State state = qts->state();
  const QVariant expanded = qts->object() ? qts->object()->property(kExpanded) : QVariant();
  if (expanded.isValid()) {
    state.expandable = true;
    state.expanded = expanded.toBool();
    state.collapsed = !expanded.toBool();
  }
  return state;
}

// --- The rest as Qt's own answers.

bool ButtonAccessible::isValid() const {
  QAccessibleInterface* qts = Qts();
  return qts && qts->isValid();
}
QObject* ButtonAccessible::object() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->object() : nullptr;
}
QWindow* ButtonAccessible::window() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->window() : nullptr;
}
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> ButtonAccessible::relations(
    QAccessible::Relation match) const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
}
QAccessibleInterface* ButtonAccessible::focusChild() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->focusChild() : nullptr;
}
QAccessibleInterface* ButtonAccessible::childAt(int x, int y) const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->childAt(x, y) : nullptr;
}
QAccessibleInterface* ButtonAccessible::parent() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->parent() : nullptr;
}
QAccessibleInterface* ButtonAccessible::child(int index) const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->child(index) : nullptr;
}
int ButtonAccessible::childCount() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->childCount() : 0;
}
int ButtonAccessible::indexOfChild(const QAccessibleInterface* child) const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->indexOfChild(child) : -1;
}
QString ButtonAccessible::text(QAccessible::Text t) const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->text(t) : QString();
}
void ButtonAccessible::setText(QAccessible::Text t, const QString& text) {
  if (QAccessibleInterface* qts = Qts()) qts->setText(t, text);
}
QRect ButtonAccessible::rect() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->rect() : QRect();
}
QAccessible::Role ButtonAccessible::role() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->role() : QAccessible::NoRole;
}
QColor ButtonAccessible::foregroundColor() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->foregroundColor() : QColor();
}
QColor ButtonAccessible::backgroundColor() const {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->backgroundColor() : QColor();
}
void* ButtonAccessible::interface_cast(QAccessible::InterfaceType t) {
  QAccessibleInterface* qts = Qts();
  return qts ? qts->interface_cast(t) : nullptr;
}
void ButtonAccessible::virtual_hook(int id, void* data) {
  if (QAccessibleInterface* qts = Qts()) qts->virtual_hook(id, data);
}

}  // namespace platform
