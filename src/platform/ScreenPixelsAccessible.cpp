/*
 * Passes accessibility calls on to the interface stood for, converting on the way: rectangles
 * going out become the screen's pixels, points coming in become Qt's, and interfaces handed out go
 * through Wrap(), so that a reader walking from one to the next stays among converted places.
 * Items' wrappers are kept in one map shared by the whole program, which Wrap() fills and the
 * destructor clears. The interface stood for may vanish at any time, so it is fetched anew for
 * each call, and without it the answers are empty.
 */
#include "platform/ScreenPixelsAccessible.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <iterator>

#include "platform/ScreenPixels.h"

namespace platform {

namespace {
// The items wrapped so far, by the interface each stands for.
QHash<QAccessibleInterface*, ScreenPixelsAccessible*>& Items() {
  // The keys are bare addresses and may outlive the interfaces they named; they are compared here,
  // not followed.
  static QHash<QAccessibleInterface*, ScreenPixelsAccessible*> items;
  return items;
}
}  // namespace

bool ScreenPixelsAccessible::Needed() {
  // "xcb" is the name of Qt's X11 platform plugin.
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

QAccessibleInterface* ScreenPixelsAccessible::Around(QAccessibleInterface* inner) {
  // This wrapper is not entered in Items(): Wrap() returns widgets' interfaces as they come and
  // never looks them up there.
  return new ScreenPixelsAccessible(inner);
}

ScreenPixelsAccessible::~ScreenPixelsAccessible() {
  // Searched by value, as the interface that was the key may be gone by now. An entry left behind
  // would make Wrap() hand out a deleted wrapper. erase() gives the next entry itself, so the loop
  // steps on only where nothing was erased.
  for (auto item = Items().begin(); item != Items().end();)
    item = item.value() == this ? Items().erase(item) : std::next(item);
}

QAccessibleInterface* ScreenPixelsAccessible::Wrap(QAccessibleInterface* given) {
  // The null test must come first, as role() and object() are called on what passes it. The test
  // for a wrapper keeps places from being converted twice, which at scale 2 would put a control at
  // four times its distance from the origin.
  if (!given || dynamic_cast<ScreenPixelsAccessible*>(given) ||
      given->role() == QAccessible::Application ||
      (given->object() && given->object()->isWidgetType()))
    return given;
  // Looking up an unknown key adds it with a null wrapper, filled in below. The reference into the
  // map holds only as long as nothing else is added to it, since QHash may move its values when it
  // grows.
  ScreenPixelsAccessible*& item = Items()[given];
  // A wrapper without its inner interface under this key means that the old item was deleted and a
  // new one was made at the same address. The wrapper is used again, so it keeps its registration
  // with Qt.
  if (item && !item->Inner()) {
    // A new item where a deleted one was: the wrapper now stands for it.
    item->StandFor(given);
  }
  if (!item) {
    item = new ScreenPixelsAccessible(given);
    // Registering hands the wrapper to Qt's cache, which owns it from then on and deletes it. It
    // must be done once for each interface, hence here and not where a wrapper is used again.
    QAccessible::registerAccessibleInterface(item);
  }
  return item;
}

// Keeps the order and the length of the list; null entries stay null.
QList<QAccessibleInterface*> ScreenPixelsAccessible::Wrap(
    const QList<QAccessibleInterface*>& given) {
  QList<QAccessibleInterface*> wrapped;
  for (QAccessibleInterface* each : given) wrapped << Wrap(each);
  return wrapped;
}

// Climbs from the interface stood for through its parents to the first that has an object. Gives
// null if the interface is gone, if no parent has an object, or if that object is no widget; the
// conversions then fall back on the primary screen.
const QWidget* ScreenPixelsAccessible::Widget() const {
  // An item has no object: its list's window is its window.
  const QAccessibleInterface* control = Inner();
  while (control && !control->object()) control = control->parent();
  return control ? qobject_cast<const QWidget*>(control->object()) : nullptr;
}

// Must choose the widget, or else the screen, in the same way as FromScreen(), or a place given
// out would not lead back to the same character when it is asked about.
QRect ScreenPixelsAccessible::ToScreen(const QRect& rect) const {
  if (const QWidget* widget = Widget()) return ToScreenPixels(*widget, rect);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? ToScreenPixels(rect, screen->geometry().topLeft(), screen->devicePixelRatio())
                : rect;
}

// The reverse of ToScreen(), but for rounding to whole pixels.
QPoint ScreenPixelsAccessible::FromScreen(QPoint point) const {
  if (const QWidget* widget = Widget()) return FromScreenPixels(*widget, point);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? FromScreenPixels(point, screen->geometry().topLeft(), screen->devicePixelRatio())
                : point;
}

// Null both when the interface stood for is gone and when it has no text, so callers need one test
// for the two cases. Table() and Cell() work alike.
QAccessibleTextInterface* ScreenPixelsAccessible::Text() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->textInterface() : nullptr;
}
QAccessibleTableInterface* ScreenPixelsAccessible::Table() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->tableInterface() : nullptr;
}
QAccessibleTableCellInterface* ScreenPixelsAccessible::Cell() const {
  QAccessibleInterface* inner = Inner();
  return inner ? inner->tableCellInterface() : nullptr;
}

// --- QAccessibleInterface: places converted, interfaces given wrapped.

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> ScreenPixelsAccessible::relations(
    QAccessible::Relation match) const {
  QAccessibleInterface* inner = Inner();
  if (!inner) return {};
  // The list is a copy, so its interfaces can be exchanged in place; the relation beside each
  // stays as it was.
  auto related = inner->relations(match);
  for (auto& pair : related) pair.first = Wrap(pair.first);
  return related;
}
QAccessibleInterface* ScreenPixelsAccessible::focusChild() const {
  QAccessibleInterface* inner = Inner();
  return inner ? Wrap(inner->focusChild()) : nullptr;
}
// Found among the children as they give their places, in the screen's
// pixels (Qt's own widgets search their children's rect() the same way,
// which would mix the two kinds of pixels here).
QAccessibleInterface* ScreenPixelsAccessible::childAt(int x, int y) const {
  // Goes from the last child to the first, so that where two overlap the later one is found. The
  // children are wrapped and their rect() is in the same pixels as x and y: at scale 2 and origin
  // 0, an item at 10,10 of size 20 by 10 answers for 50,30. Only direct children are tried.
  for (int i = childCount() - 1; i >= 0; --i) {
    QAccessibleInterface* found = child(i);
    if (found && found->isValid() && found->rect().contains(x, y)) return found;
  }
  return nullptr;
}
QAccessibleInterface* ScreenPixelsAccessible::parent() const {
  QAccessibleInterface* inner = Inner();
  return inner ? Wrap(inner->parent()) : nullptr;
}
QAccessibleInterface* ScreenPixelsAccessible::child(int index) const {
  QAccessibleInterface* inner = Inner();
  return inner ? Wrap(inner->child(index)) : nullptr;
}
int ScreenPixelsAccessible::indexOfChild(const QAccessibleInterface* child) const {
  QAccessibleInterface* inner = Inner();
  if (!inner) return -1;
  // The control knows the items it made, not their wrappers, so an item's wrapper is exchanged for
  // what it stands for. A wrapper with an object is passed as it is. If the item is gone, child
  // becomes null here and the answer is -1.
  if (const auto* wrapper = dynamic_cast<const ScreenPixelsAccessible*>(child)) {
    if (!wrapper->object()) child = wrapper->Inner();
  }
  return child ? inner->indexOfChild(child) : -1;
}
QRect ScreenPixelsAccessible::rect() const {
  QAccessibleInterface* inner = Inner();
  return inner ? ToScreen(inner->rect()) : QRect();
}
void* ScreenPixelsAccessible::interface_cast(QAccessible::InterfaceType t) {
  QAccessibleInterface* inner = Inner();
  if (!inner) return nullptr;
  // Asked first because this class inherits the text, table and cell interfaces whatever it stands
  // for: without the test a plain button would claim to be a table.
  void* given = inner->interface_cast(t);
  if (!given) return nullptr;
  // The parts that give places, or interfaces that do, are answered here;
  // the rest (actions, values, editing) by the interface stood for.
  switch (t) {
    // The casts matter: each base lies at its own offset within this object, and the caller turns
    // the void pointer straight back into that base. Returning plain this would give a wrong
    // address.
    case QAccessible::TextInterface:
      return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::TableInterface:
      return static_cast<QAccessibleTableInterface*>(this);
    case QAccessible::TableCellInterface:
      return static_cast<QAccessibleTableCellInterface*>(this);
    // The caller then talks to the inner interface directly, so a kind that gives places or
    // interfaces needs a case of its own above.
    default:
      return given;
  }
}

// --- QAccessibleTextInterface.

void ScreenPixelsAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // The offsets are set beforehand so that the caller reads an empty selection, not stray values,
  // where there is no text.
  if (auto* text = Text()) text->selection(selectionIndex, startOffset, endOffset);
}
int ScreenPixelsAccessible::selectionCount() const {
  auto* text = Text();
  return text ? text->selectionCount() : 0;
}
void ScreenPixelsAccessible::addSelection(int startOffset, int endOffset) {
  if (auto* text = Text()) text->addSelection(startOffset, endOffset);
}
void ScreenPixelsAccessible::removeSelection(int selectionIndex) {
  if (auto* text = Text()) text->removeSelection(selectionIndex);
}
void ScreenPixelsAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (auto* text = Text()) text->setSelection(selectionIndex, startOffset, endOffset);
}
// Offsets count characters, not pixels, so they pass through unconverted here and in the other
// text methods.
int ScreenPixelsAccessible::cursorPosition() const {
  auto* text = Text();
  return text ? text->cursorPosition() : 0;
}
void ScreenPixelsAccessible::setCursorPosition(int position) {
  if (auto* text = Text()) text->setCursorPosition(position);
}
QString ScreenPixelsAccessible::text(int startOffset, int endOffset) const {
  auto* text = Text();
  return text ? text->text(startOffset, endOffset) : QString();
}
QString ScreenPixelsAccessible::textBeforeOffset(int offset,
                                                 QAccessible::TextBoundaryType boundaryType,
                                                 int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  // With no text the offsets stay at -1, which tells no text found from an empty piece at offset
  // 0.
  auto* text = Text();
  return text ? text->textBeforeOffset(offset, boundaryType, startOffset, endOffset) : QString();
}
QString ScreenPixelsAccessible::textAfterOffset(int offset,
                                                QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  auto* text = Text();
  return text ? text->textAfterOffset(offset, boundaryType, startOffset, endOffset) : QString();
}
QString ScreenPixelsAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  auto* text = Text();
  return text ? text->textAtOffset(offset, boundaryType, startOffset, endOffset) : QString();
}
int ScreenPixelsAccessible::characterCount() const {
  auto* text = Text();
  return text ? text->characterCount() : 0;
}
QRect ScreenPixelsAccessible::characterRect(int offset) const {
  auto* text = Text();
  // A null rectangle from the text stays null through the conversion, so a character with no place
  // is not reported at the screen's corner.
  return text ? ToScreen(text->characterRect(offset)) : QRect();
}
int ScreenPixelsAccessible::offsetAtPoint(const QPoint& point) const {
  auto* text = Text();
  // The point comes in the screen's pixels and the text expects Qt's: at scale 2 and origin 0,
  // 50,30 is asked about as 25,15.
  return text ? text->offsetAtPoint(FromScreen(point)) : -1;
}
void ScreenPixelsAccessible::scrollToSubstring(int startIndex, int endIndex) {
  if (auto* text = Text()) text->scrollToSubstring(startIndex, endIndex);
}
QString ScreenPixelsAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  auto* text = Text();
  return text ? text->attributes(offset, startOffset, endOffset) : QString();
}

// --- QAccessibleTableInterface: its cells wrapped.

QAccessibleInterface* ScreenPixelsAccessible::caption() const {
  auto* table = Table();
  return table ? Wrap(table->caption()) : nullptr;
}
QAccessibleInterface* ScreenPixelsAccessible::summary() const {
  auto* table = Table();
  return table ? Wrap(table->summary()) : nullptr;
}
QAccessibleInterface* ScreenPixelsAccessible::cellAt(int row, int column) const {
  auto* table = Table();
  // As long as the table gives the same interface for a cell, Wrap() gives the same wrapper, so a
  // reader can recognise a cell it has met before.
  return table ? Wrap(table->cellAt(row, column)) : nullptr;
}
int ScreenPixelsAccessible::selectedCellCount() const {
  auto* table = Table();
  return table ? table->selectedCellCount() : 0;
}
QList<QAccessibleInterface*> ScreenPixelsAccessible::selectedCells() const {
  auto* table = Table();
  return table ? Wrap(table->selectedCells()) : QList<QAccessibleInterface*>();
}
QString ScreenPixelsAccessible::columnDescription(int column) const {
  auto* table = Table();
  return table ? table->columnDescription(column) : QString();
}
QString ScreenPixelsAccessible::rowDescription(int row) const {
  auto* table = Table();
  return table ? table->rowDescription(row) : QString();
}
int ScreenPixelsAccessible::selectedColumnCount() const {
  auto* table = Table();
  return table ? table->selectedColumnCount() : 0;
}
int ScreenPixelsAccessible::selectedRowCount() const {
  auto* table = Table();
  return table ? table->selectedRowCount() : 0;
}
int ScreenPixelsAccessible::columnCount() const {
  auto* table = Table();
  return table ? table->columnCount() : 0;
}
int ScreenPixelsAccessible::rowCount() const {
  auto* table = Table();
  return table ? table->rowCount() : 0;
}
QList<int> ScreenPixelsAccessible::selectedColumns() const {
  auto* table = Table();
  return table ? table->selectedColumns() : QList<int>();
}
QList<int> ScreenPixelsAccessible::selectedRows() const {
  auto* table = Table();
  return table ? table->selectedRows() : QList<int>();
}
bool ScreenPixelsAccessible::isColumnSelected(int column) const {
  auto* table = Table();
  return table && table->isColumnSelected(column);
}
bool ScreenPixelsAccessible::isRowSelected(int row) const {
  auto* table = Table();
  return table && table->isRowSelected(row);
}
bool ScreenPixelsAccessible::selectRow(int row) {
  auto* table = Table();
  return table && table->selectRow(row);
}
bool ScreenPixelsAccessible::selectColumn(int column) {
  auto* table = Table();
  return table && table->selectColumn(column);
}
bool ScreenPixelsAccessible::unselectRow(int row) {
  auto* table = Table();
  return table && table->unselectRow(row);
}
bool ScreenPixelsAccessible::unselectColumn(int column) {
  auto* table = Table();
  return table && table->unselectColumn(column);
}
void ScreenPixelsAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  // Qt brings model changes to the table interface it is given, which is this one. They must be
  // passed on, as the inner table keeps the record of its items and this class keeps no rows.
  if (auto* table = Table()) table->modelChange(event);
}

// --- QAccessibleTableCellInterface.

bool ScreenPixelsAccessible::isSelected() const {
  auto* cell = Cell();
  return cell && cell->isSelected();
}
QList<QAccessibleInterface*> ScreenPixelsAccessible::columnHeaderCells() const {
  auto* cell = Cell();
  return cell ? Wrap(cell->columnHeaderCells()) : QList<QAccessibleInterface*>();
}
QList<QAccessibleInterface*> ScreenPixelsAccessible::rowHeaderCells() const {
  auto* cell = Cell();
  return cell ? Wrap(cell->rowHeaderCells()) : QList<QAccessibleInterface*>();
}
int ScreenPixelsAccessible::columnIndex() const {
  auto* cell = Cell();
  // -1, since 0 would name the first column; the extents below give 0 instead, a cell that covers
  // nothing.
  return cell ? cell->columnIndex() : -1;
}
int ScreenPixelsAccessible::rowIndex() const {
  auto* cell = Cell();
  return cell ? cell->rowIndex() : -1;
}
int ScreenPixelsAccessible::columnExtent() const {
  auto* cell = Cell();
  return cell ? cell->columnExtent() : 0;
}
int ScreenPixelsAccessible::rowExtent() const {
  auto* cell = Cell();
  return cell ? cell->rowExtent() : 0;
}
QAccessibleInterface* ScreenPixelsAccessible::table() const {
  auto* cell = Cell();
  // The way back from a cell to its table also goes through Wrap(), so the reader does not leave
  // the converted places by it.
  return cell ? Wrap(cell->table()) : nullptr;
}

}  // namespace platform
