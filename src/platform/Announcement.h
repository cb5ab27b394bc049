// Screen readers' announcements: a short text spoken at once, wherever the
// focus is. Part of the accessibility code, with the factory that makes
// announcements notifications.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace platform {

// Has screen readers speak a short text at once, wherever the focus is: a
// notification, out of sight, appears in the window with the text. (Qt 6.4 has
// no announcement event, and screen readers do not voice a changed name or
// description of an object that lacks the focus.)
void Announce(QWidget* window, const QString& text);

// What Announce shows: a label that takes no room and no input.
class TAnnouncement : public QLabel {
 public:
  explicit TAnnouncement(QWidget* window);
};

}  // namespace platform
