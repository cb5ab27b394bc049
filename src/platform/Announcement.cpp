#include "platform/Announcement.h"

#include <QAccessible>

namespace platform {

void Announce(QWidget* window, const QString& text) {
  auto* announcement = dynamic_cast<TAnnouncement*>(
      window->findChild<QLabel*>(QStringLiteral("Announcement"), Qt::FindDirectChildrenOnly));
  if (!announcement) announcement = new TAnnouncement(window);
  // Each announcement is a notification appearing anew.
  announcement->hide();
  announcement->setText(text);
  announcement->setAccessibleName(text);
  announcement->show();
#ifdef Q_OS_WIN
  // Qt's UI Automation bridge passes on neither the appearing nor the name,
  // but raises a notification, which Narrator and NVDA speak, for a value
  // change that carries a string (Windows 10 1709 and later; earlier ones
  // have no notifications, and Qt then raises nothing).
  QAccessibleValueChangeEvent notification(announcement, text);
  QAccessible::updateAccessibility(&notification);
#endif
}

TAnnouncement::TAnnouncement(QWidget* window) : QLabel(window) {
  setObjectName("Announcement");
  setTextFormat(Qt::PlainText);
  setGeometry(0, 0, 0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace platform
