// Records what the program sends to screen readers, as the platform's bridge
// would receive it, while one is in scope. Only a platform with a bridge
// (Windows, X11) turns accessibility on; Available() says whether it did.
#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>
#include <vector>
#ifdef Q_OS_WIN
#include <windows.h>

#include <QWidget>
#endif

class AccessibilityRecorder {
 public:
  struct Event {
    QAccessible::Event type;
    QObject* object;
    int child;
    // A value change's new value, where it carries a string.
    QString value;
  };

  AccessibilityRecorder() {
    wasActive_ = QAccessible::isActive();
#ifdef Q_OS_WIN
    // Qt's UI Automation bridge comes on when a client first asks a window
    // for its accessible object, as a screen reader does.
    QWidget asked;
    constexpr LPARAM kUiaRootObjectId = -25;
    SendMessageW(reinterpret_cast<HWND>(asked.winId()), WM_GETOBJECT, 0, kUiaRootObjectId);
#endif
    QAccessible::setActive(true);
    previous_ = QAccessible::installUpdateHandler(&AccessibilityRecorder::Record);
    Events().clear();
  }
  ~AccessibilityRecorder() {
    QAccessible::installUpdateHandler(previous_);
    QAccessible::setActive(wasActive_);
  }
  static bool Available() {
    return QAccessible::isActive();
  }
  static std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
  }

 private:
  static void Record(QAccessibleEvent* event) {
    QString value;
    if (event->type() == QAccessible::ValueChanged)
      value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    Events().push_back({event->type(), event->object(), event->child(), value});
  }
  QAccessible::UpdateHandler previous_ = nullptr;
  bool wasActive_ = false;
};
