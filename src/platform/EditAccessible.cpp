/*
 * Lets assistive technology read and edit a QLineEdit through Qt's text interfaces. It stores
 * nothing about the text itself and asks the edit anew on each call. What is read comes from
 * Shown(), which hides or masks the text by echo mode, while what is written goes through Put(),
 * which reaches the edit as typed input would. Offsets count UTF-16 units and serve both sides, so
 * Shown() has to stay as long as the edit's own text, except under NoEcho, where it is empty.
 */
#include "platform/EditAccessible.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QTextLayout>

#include "platform/UnicodeText.h"

namespace platform {

EditAccessible::EditAccessible(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* EditAccessible::Edit() const {
  return static_cast<QLineEdit*>(widget());
}

QString EditAccessible::Shown() const {
  const QLineEdit* edit = Edit();
  switch (edit->echoMode()) {
    case QLineEdit::Normal:
      return WithControlPictures(edit->text());
    case QLineEdit::NoEcho:
      return {};
    default:
      // One asterisk per UTF-16 unit keeps offsets in step with the real text. PasswordEchoOnEdit
      // lands here too, so its text stays masked even while being typed.
      return QString(edit->text().size(), u'*');
  }
}

QAccessible::State EditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  const QLineEdit* edit = Edit();
  state.readOnly = edit->isReadOnly();
  state.editable = !edit->isReadOnly();
  state.passwordEdit = edit->echoMode() != QLineEdit::Normal;
  state.selectableText = true;
  return state;
}

QString EditAccessible::text(QAccessible::Text t) const {
  QString text = t == QAccessible::Value ? Shown() : QString();
  if (text.isEmpty()) text = QAccessibleWidget::text(t);
  // The placeholder stands in only when the base class has no description to give.
  if (text.isEmpty() && t == QAccessible::Description) text = Edit()->placeholderText();
  return text;
}

void EditAccessible::setText(QAccessible::Text t, const QString& text) {
  if (t == QAccessible::Value && !Edit()->isReadOnly())
    Put(0, Edit()->text().size(), text);
  else
    QAccessibleWidget::setText(t, text);
}

// As typing puts it in: a step that undo takes back, and at the length limit
// refused past it, cut between whole characters and reported.
void EditAccessible::Put(int startOffset, int endOffset, const QString& text) {
  // Offsets must satisfy 0 <= start <= end <= length, or nothing happens. Put(2, 5, "x") on
  // "abcdefg" selects "cde" and leaves "abxfg".
  QLineEdit* edit = Edit();
  if (edit->isReadOnly() || startOffset < 0 || startOffset > endOffset ||
      endOffset > edit->text().size())
    return;
  edit->setSelection(startOffset, endOffset - startOffset);
  if (startOffset == endOffset) edit->setCursorPosition(startOffset);
  if (text.isEmpty()) {
    // Inserting nothing deletes the selection, and a removal cannot run into the length limit.
    edit->insert(text);
    return;
  }
  // Committed as an input method commits typed text, so that an edit that
  // mends a cut at its limit knows what came in: QLineEdit::insert tells no
  // one, and its cut may split a character.
  QInputMethodEvent commit;
  commit.setCommitString(text);
  // Delivered before sendEvent returns. The selection must already be set: TEdit::inputMethodEvent
  // subtracts it when noting how much text is kept, so 10 units with 3 selected count as 7.
  QCoreApplication::sendEvent(edit, &commit);
}

void* EditAccessible::interface_cast(QAccessible::InterfaceType t) {
  // The cast picks the right base subobject before the type is lost in void*.
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (t == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

void EditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
  *startOffset = Edit()->selectionStart();
  *endOffset = Edit()->selectionEnd();
}

int EditAccessible::selectionCount() const {
  return Edit()->hasSelectedText() ? 1 : 0;
}

void EditAccessible::addSelection(int startOffset, int endOffset) {
  // The edit holds a single selection, so this replaces the one there.
  setSelection(0, startOffset, endOffset);
}

void EditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Edit()->deselect();
}

void EditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  // QLineEdit wants a length: 3 to 7 becomes 4, and 7 to 3 becomes -4, which selects backwards.
  if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
}

int EditAccessible::cursorPosition() const {
  return Edit()->cursorPosition();
}

void EditAccessible::setCursorPosition(int position) {
  Edit()->setCursorPosition(position);
}

QString EditAccessible::text(int startOffset, int endOffset) const {
  // Without this, 5 to 4 would ask mid() for length -1, which means the whole rest.
  if (startOffset > endOffset) return {};
  return Shown().mid(startOffset, endOffset - startOffset);
}

int EditAccessible::characterCount() const {
  // As long as Shown(), without building it: screen readers ask once per
  // character of a long text.
  return Edit()->echoMode() == QLineEdit::NoEcho ? 0 : static_cast<int>(Edit()->text().size());
}

QRect EditAccessible::characterRect(int offset) const {
  const QString shown = Shown();
  if (offset < 0 || offset >= shown.size()) return {};
  // Where the character stands relative to the cursor, whose place on the
  // screen the edit tells (it knows how far its text has scrolled).
  const QLineEdit* edit = Edit();
  QTextLayout layout(shown, edit->font());
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return {};
  const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const qreal from = line.cursorToX(edit->cursorPosition());
  const qreal x = line.cursorToX(offset);
  const qreal width = line.cursorToX(offset + 1) - x;
  const QFontMetrics metrics(edit->font());
  // With the cursor's centre at 40, its layout position 30 and the character's 10, the left edge
  // is 20. Zero-width characters still get one pixel.
  QRect rect(qRound(cursor.center().x() + x - from), cursor.center().y() - metrics.height() / 2,
             qMax(1, qRound(qAbs(width))), metrics.height());
  // In right-to-left text the next offset lies to the left: from 50 to 42 the width is -8, and the
  // rectangle moves 8 left.
  if (width < 0) rect.translate(qRound(width), 0);
  rect.moveTopLeft(edit->mapToGlobal(rect.topLeft()));
  return rect;
}

int EditAccessible::offsetAtPoint(const QPoint& point) const {
  return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

void EditAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The edit scrolls to follow its cursor, so the cursor itself moves and ends at startIndex.
  Edit()->setCursorPosition(endIndex);
  Edit()->setCursorPosition(startIndex);
}

QString EditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  const int count = characterCount();
  // The whole text is one run without attributes; the position just after the last character
  // counts as inside it.
  if (offset < 0 || offset > count) {
    *startOffset = *endOffset = -1;
    return {};
  }
  *startOffset = 0;
  *endOffset = count;
  return {};
}

void EditAccessible::deleteText(int startOffset, int endOffset) {
  Put(startOffset, endOffset, {});
}

void EditAccessible::insertText(int offset, const QString& text) {
  Put(offset, offset, text);
}

void EditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  Put(startOffset, endOffset, text);
}

}  // namespace platform
