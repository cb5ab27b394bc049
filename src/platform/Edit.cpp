#include "platform/Edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

#include "platform/UnicodeText.h"

namespace platform {

TInputCutEvent::TInputCutEvent(QString message) : QEvent(Kind()), Message(std::move(message)) {}

QEvent::Type TInputCutEvent::Kind() {
  static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kind;
}

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  connect(this, &QLineEdit::inputRejected, this, [this] {
    // Rejected input with room left was refused for another reason.
    if (this->text().size() < maxLength()) return;
    MendCut();
    incoming_.clear();
    if (reportPending_) return;
    reportPending_ = true;
    // Reported once the input has been handled, from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
          reportPending_ = false;
          const auto kept = CharacterBoundaries(this->text()).size() - 1;
          TInputCutEvent report(
              QStringLiteral("入力が長すぎるため、%1 文字までで切り、残りは入力していません")
                  .arg(kept));
          QCoreApplication::sendEvent(QCoreApplication::instance(), &report);
        },
        Qt::QueuedConnection);
  });
}

void TEdit::Incoming(const QString& text) {
  incoming_ = text;
  keptBefore_ = this->text().size() - selectedText().size();
}

void TEdit::paste() {
  Incoming(QGuiApplication::clipboard()->text());
  QLineEdit::paste();
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  Incoming(event->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text()
                                               : event->text());
  QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  Incoming(event->commitString());
  QLineEdit::inputMethodEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton)
    Incoming(QGuiApplication::clipboard()->text(QClipboard::Selection));
  QLineEdit::mouseReleaseEvent(event);
}

void TEdit::dropEvent(QDropEvent* event) {
  if (event->mimeData()) Incoming(event->mimeData()->text());
  QLineEdit::dropEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's Paste takes what the clipboard holds while it is open.
  Incoming(QGuiApplication::clipboard()->text());
  QLineEdit::contextMenuEvent(event);
}

void TEdit::MendCut() {
  // The limit counts UTF-16 units, and may have kept the start of a
  // character: half of a surrogate pair, a base without its marks, one flag
  // letter, part of an emoji sequence or of a CR LF. The cut goes back to the
  // last whole character of what was put in.
  const QString cut = text();
  const int cursor = cursorPosition();
  qsizetype drop = 0;
  const qsizetype inserted = cut.size() - keptBefore_;
  if (keptBefore_ >= 0 && inserted > 0 && inserted < incoming_.size() && inserted <= cursor &&
      QStringView(cut).mid(cursor - inserted, inserted) == QStringView(incoming_).left(inserted)) {
    // Whether a character ends at the cut depends on what comes before it and
    // the one character (one or two units) after it.
    const qsizetype next = incoming_.at(inserted).isHighSurrogate() ? 2 : 1;
    const auto bounds = CharacterBoundaries(incoming_.left(inserted + next));
    const auto whole = std::upper_bound(bounds.begin(), bounds.end(), inserted);
    drop = inserted - *std::prev(whole);
  } else if (cursor > 0 && cut.at(cursor - 1).isHighSurrogate()) {
    drop = 1;
  }
  if (drop == 0) return;
  QString wanted = cut;
  wanted.remove(cursor - drop, drop);
  // The input is taken back and put in again whole, as one step, so that
  // undoing it never brings back the part of a character.
  undo();
  const QString before = text();
  // What the input stood in for: a selection, which undoing brought back, or
  // nothing, between the text both have in common at either end.
  qsizetype same = 0;
  qsizetype sameEnd = 0;
  const bool replaced = hasSelectedText();
  if (replaced) {
    same = selectionStart();
    sameEnd = before.size() - selectionEnd();
  } else {
    while (same < before.size() && same < wanted.size() && before[same] == wanted[same]) ++same;
    while (sameEnd < before.size() - same && sameEnd < wanted.size() - same &&
           before[before.size() - 1 - sameEnd] == wanted[wanted.size() - 1 - sameEnd])
      ++sameEnd;
  }
  const bool insertion =
      replaced ? same + sameEnd <= wanted.size() &&
                     QStringView(wanted).left(same) == QStringView(before).left(same) &&
                     QStringView(wanted).right(sameEnd) == QStringView(before).right(sameEnd)
               : same + sameEnd == before.size();
  if (insertion) {
    if (!replaced) setCursorPosition(static_cast<int>(same));
    insert(wanted.mid(same, wanted.size() - same - sameEnd));
  } else {
    // The step undone was something else: the cut is mended as it stands.
    redo();
    setSelection(cursor - static_cast<int>(drop), static_cast<int>(drop));
    del();
  }
}

}  // namespace platform
