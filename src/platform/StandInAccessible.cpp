/*
 * Forwards accessibility queries to another interface, held as a raw pointer together with the id
 * Qt's cache knows it by. Each override first calls Inner(), which yields the pointer only while
 * the cache still maps that id to it, then passes the call on or gives an empty answer. A subclass
 * can replace single answers and switch the target through StandFor().
 */
#include "platform/StandInAccessible.h"

#include <QAccessible>

namespace platform {

StandInAccessible::StandInAccessible(QAccessibleInterface* inner)
    : inner_(inner), innerId_(QAccessible::uniqueId(inner)) {}

// The lookup goes by id, so inner_, which may dangle by now, is compared here but not
// dereferenced. The comparison also catches an id that has passed to another interface: if A was
// stored with id 7 and the cache now holds B under 7, the result is null.
QAccessibleInterface* StandInAccessible::Inner() const {
  return QAccessible::accessibleInterface(innerId_) == inner_ ? inner_ : nullptr;
}

// Pointer and id have to change together, or Inner() would find them at odds and return null. The
// former interface is left alone, as the cache owns it.
void StandInAccessible::StandFor(QAccessibleInterface* inner) {
  inner_ = inner;
  innerId_ = QAccessible::uniqueId(inner);
}

bool StandInAccessible::isValid() const {
  QAccessibleInterface* inner = Inner();
  return inner && inner->isValid();
}
QObject* StandInAccessible::object() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->object() : nullptr;
}
QWindow* StandInAccessible::window() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->window() : nullptr;
}
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> StandInAccessible::relations(
    QAccessible::Relation match) const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->relations(match)
               : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
}
QAccessibleInterface* StandInAccessible::focusChild() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->focusChild() : nullptr;
}
QAccessibleInterface* StandInAccessible::childAt(int x, int y) const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->childAt(x, y) : nullptr;
}
QAccessibleInterface* StandInAccessible::parent() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->parent() : nullptr;
}
QAccessibleInterface* StandInAccessible::child(int index) const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->child(index) : nullptr;
}
int StandInAccessible::childCount() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->childCount() : 0;
}
// -1 means no such child; 0 would name the first one.
int StandInAccessible::indexOfChild(const QAccessibleInterface* child) const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->indexOfChild(child) : -1;
}
QString StandInAccessible::text(QAccessible::Text t) const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->text(t) : QString();
}
void StandInAccessible::setText(QAccessible::Text t, const QString& text) {
  if (QAccessibleInterface* inner = Inner()) inner->setText(t, text);
}
QRect StandInAccessible::rect() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->rect() : QRect();
}
QAccessible::Role StandInAccessible::role() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->role() : QAccessible::NoRole;
}
QAccessible::State StandInAccessible::state() const {
  if (QAccessibleInterface* inner = Inner()) return inner->state();
  // A default state has all its flags clear and would pass for an ordinary live element, so the
  // invalid flag is set.
  QAccessible::State gone;
  gone.invalid = true;
  return gone;
}
QColor StandInAccessible::foregroundColor() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->foregroundColor() : QColor();
}
QColor StandInAccessible::backgroundColor() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->backgroundColor() : QColor();
}
// The pointer handed out is the inner interface's own, so calls made through it bypass the
// overrides here and in subclasses.
void* StandInAccessible::interface_cast(QAccessible::InterfaceType t) {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->interface_cast(t) : nullptr;
}
void StandInAccessible::virtual_hook(int id, void* data) {
  if (QAccessibleInterface* inner = Inner()) inner->virtual_hook(id, data);
}

}  // namespace platform
