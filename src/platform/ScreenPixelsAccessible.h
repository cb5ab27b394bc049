// Where screen readers and magnifiers are told a control stands, in the
// screen's pixels. Qt 6.4's AT-SPI bridge reports each interface's rect()
// as it is, in Qt's device-independent pixels: at a scale of 2 every
// control would be placed at half its place and half its size.
#pragma once

#include <QPoint>
#include <QRect>

#include "platform/StandInAccessible.h"

namespace platform {

// Stands for another interface (the one Qt or the program made for a
// control, or a list's item) and answers as it does, except that every
// place it gives or takes is in the screen's pixels. A list deletes its
// items' interfaces when the rows change.
class ScreenPixelsAccessible : public StandInAccessible,
                               public QAccessibleTextInterface,
                               public QAccessibleTableInterface,
                               public QAccessibleTableCellInterface {
 public:
  // Whether the platform's bridge takes places as Qt's pixels (X11's
  // AT-SPI), so that interfaces are to be wrapped.
  static bool Needed();
  // A control's interface (in Qt's cache already), wrapped. For the
  // program's accessibility factory, which gives Qt the wrapper: Qt's cache
  // keeps the interface wrapped beside it and answers with the wrapper, put
  // there last.
  static QAccessibleInterface* Around(QAccessibleInterface* inner);
  ~ScreenPixelsAccessible() override;

  // QAccessibleInterface: what gives or takes a place, or another
  // interface (wrapped).
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;
  QAccessibleInterface* focusChild() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QRect rect() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleTextInterface (its text() beside the interface's own)
  using StandInAccessible::text;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override;
  QAccessibleInterface* summary() const override;
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedColumnCount() const override;
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override;
  QList<int> selectedRows() const override;
  bool isColumnSelected(int column) const override;
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int column) override;
  bool unselectRow(int row) override;
  bool unselectColumn(int column) override;
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // QAccessibleTableCellInterface
  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override;
  int rowIndex() const override;
  int columnExtent() const override;
  int rowExtent() const override;
  QAccessibleInterface* table() const override;

 private:
  using StandInAccessible::StandInAccessible;
  // What another interface gives: an item (a list's row, a menu's entry:
  // made by its control, not by Qt's factory) wrapped, once; a control's is
  // wrapped already, and the application's has no place.
  static QAccessibleInterface* Wrap(QAccessibleInterface* given);
  static QList<QAccessibleInterface*> Wrap(const QList<QAccessibleInterface*>& given);
  // The control stood for, or the one whose item this is.
  const QWidget* Widget() const;
  QRect ToScreen(const QRect& rect) const;
  QPoint FromScreen(QPoint point) const;
  QAccessibleTextInterface* Text() const;
  QAccessibleTableInterface* Table() const;
  QAccessibleTableCellInterface* Cell() const;
};

}  // namespace platform
