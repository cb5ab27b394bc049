// How screen readers see a TEdit. Qt 6.4's own interface for a line edit
// reports its text attributes as empty runs at each offset, and Orca then
// reads a value up to such a run's end: one character short. Here one run
// covers the whole text, and control characters read as the error box shows
// them (a NUL as ␀), not as the end of the text.
#pragma once

#include <QAccessibleWidget>
#include <QLineEdit>

namespace platform {

class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit EditAccessible(QLineEdit* edit);

  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  QLineEdit* Edit() const;
  // The text as read: masked where the edit masks it, control characters as
  // their pictures. Always as long as the edit's text, so offsets agree.
  QString Shown() const;
  // Puts text in place of the range, as typing would.
  void Put(int startOffset, int endOffset, const QString& text);
};

}  // namespace platform
