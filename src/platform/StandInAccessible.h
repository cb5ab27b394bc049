// An accessible interface that stands for another and answers as it does:
// the base of the program's interfaces that change one part of what Qt's
// would say (a button's state, the places of a control's parts).
#pragma once

#include <QAccessibleInterface>

namespace platform {

// The interface stood for stays in Qt's cache, which deletes it; it is
// checked for life at each use, and once deleted every answer is that of an
// interface gone.
class StandInAccessible : public QAccessibleInterface {
 public:
  explicit StandInAccessible(QAccessibleInterface* inner);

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

 protected:
  // The interface stood for, or null once it has been deleted.
  QAccessibleInterface* Inner() const;
  // Stands for another from now on.
  void StandFor(QAccessibleInterface* inner);

 private:
  QAccessibleInterface* inner_;
  QAccessible::Id innerId_;
};

}  // namespace platform
