#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/Announcement.h"
#include "platform/Edit.h"
#include "platform/EditAccessible.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/ScreenPixelsAccessible.h"
#include "platform/StatusBar.h"

namespace platform {

namespace {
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
  return nullptr;
}

QAccessibleInterface* Accessibility(const QString&, QObject* object) {
  if (!object->isWidgetType() || !ScreenPixelsAccessible::Needed()) return Own(object);
  return ScreenPixelsAccessible::ForObject(object, Own);
}
}  // namespace

void InstallAccessibility() {
  static const bool installed = (QAccessible::installFactory(Accessibility), true);
  (void)installed;
}

}  // namespace platform
