#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPushButton>
#include <utility>

#include "platform/Announcement.h"
#include "platform/Disclosure.h"
#include "platform/Edit.h"
#include "platform/EditAccessible.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/ScreenPixelsAccessible.h"
#include "platform/StatusBar.h"

namespace platform {

namespace {
// The object whose interface Qt's own factory is being asked for from inside
// the program's: the program's leaves it to Qt's.
QObject* g_askingQt = nullptr;

// Qt's own interface for the object, made by its factory and kept in its
// cache.
QAccessibleInterface* QtsOwn(QObject* object) {
  QObject* const outer = std::exchange(g_askingQt, object);
  QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
  g_askingQt = outer;
  return qts;
}

// The program's interface for the object, not yet in Qt's cache, or null
// where Qt's own serves.
QAccessibleInterface* Own(QObject* object) {
  if (auto* form = dynamic_cast<TForm*>(object))
    return new QAccessibleWidget(form, QAccessible::Window);
  if (auto* announcement = dynamic_cast<TAnnouncement*>(object))
    return new QAccessibleWidget(announcement, QAccessible::Notification);
  if (auto* image = dynamic_cast<TImage*>(object))
    return new QAccessibleWidget(image, QAccessible::Graphic);
  if (auto* bar = dynamic_cast<TStatusBar*>(object))
    return new QAccessibleWidget(bar, QAccessible::StatusBar);
  if (auto* edit = dynamic_cast<TEdit*>(object)) return new EditAccessible(edit);
  if (qobject_cast<QPushButton*>(object)) {
    QAccessibleInterface* qts = QtsOwn(object);
    return qts ? new ButtonAccessible(qts) : nullptr;
  }
  return nullptr;
}

QAccessibleInterface* Accessibility(const QString&, QObject* object) {
  if (object == g_askingQt) return nullptr;
  QAccessibleInterface* own = Own(object);
  if (!object->isWidgetType() || !ScreenPixelsAccessible::Needed()) return own;
  // Every control's interface, the program's or Qt's, is wrapped there.
  if (own)
    QAccessible::registerAccessibleInterface(own);
  else
    own = QtsOwn(object);
  return own ? ScreenPixelsAccessible::Around(own) : nullptr;
}
}  // namespace

void InstallAccessibility() {
  // installFactory returns void, so the comma supplies a value for the static, whose one-time
  // initialisation keeps repeat calls from registering again.
  static const bool installed = (QAccessible::installFactory(Accessibility), true);
  (void)installed;
}

}  // namespace platform
