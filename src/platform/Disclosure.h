// Disclosure buttons: a push button that shows and hides part of the window,
// which screen readers know as expandable and then expanded or collapsed
// (Orca names the state with the button, and says the new one as it is
// pressed). Part of the accessibility code, with the factory that gives every
// push button this interface.
#pragma once

#include <QAccessibleInterface>
#include <QPushButton>

namespace platform {

// Whether what the button shows is shown now; screen readers are told when
// that changes. A button never told is a plain push button.
void SetExpanded(QPushButton* button, bool expanded);

// A push button's interface as Qt makes it, with the state SetExpanded gives
// it. Stands for Qt's own, which stays in Qt's cache, which deletes it.
class ButtonAccessible : public QAccessibleInterface {
 public:
  explicit ButtonAccessible(QAccessibleInterface* qts);

  bool isValid() const override;
  QObject* object() const override;
  QWindow* window() const override;
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;
  QAccessibleInterface* focusChild() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QColor foregroundColor() const override;
  QColor backgroundColor() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;
  void virtual_hook(int id, void* data) override;

 private:
  // Qt's own, or null once it has been deleted.
  QAccessibleInterface* Qts() const;

  QAccessibleInterface* qts_;
  QAccessible::Id qtsId_;
};

}  // namespace platform
