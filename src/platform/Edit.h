// The one-line edit box, which keeps whole characters at its length limit
// and reports a cut input.
#pragma once

#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace platform {

// A one-line edit box. It holds at most maxLength() UTF-16 units (Qt's
// 32767); when typing or a paste is cut at that length, never inside a
// character, it sends the application a TInputCutEvent that says so and how
// many characters were kept, rather than the rest being lost without a word.
class TEdit : public QLineEdit {
 public:
  TEdit(const QString& text, QWidget* parent);

  // Pastes as QLineEdit does, knowing what is pasted.
  void paste();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // What an input is about to insert, so that a cut at the length limit can
  // be moved back to the last whole character of it.
  void Incoming(const QString& text);
  void MendCut();
  QString incoming_;
  qsizetype keptBefore_ = -1;
  bool reportPending_ = false;
};

// An edit box's report of an input cut at its length limit, sent to the
// application object, which shows it as it shows an error.
class TInputCutEvent : public QEvent {
 public:
  explicit TInputCutEvent(QString message);
  static QEvent::Type Kind();
  const QString Message;
};

}  // namespace platform
