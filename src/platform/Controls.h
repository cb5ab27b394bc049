// Controls of the stand-in platform for which Qt has no ready counterpart.
#pragma once

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

namespace platform {

// Shows a bitmap that is created at the control's size the first time
// something draws on it. Until then the control shows its parent's background.
class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent);
  ~TImage() override;

  TCanvas& Canvas();
  // Null until something has drawn.
  const QImage& Bitmap() const { return bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bitmap_;
  std::unique_ptr<TCanvas> canvas_;
};

// A bar docked to the bottom of its parent across the whole width, made of
// panels; the last panel runs to the right end. It keeps the system's font.
class TStatusBar : public QWidget {
 public:
  TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths);

  QLabel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
  int PanelCount() const { return static_cast<int>(panels_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dock();
  std::vector<QLabel*> panels_;
};

// A one-line edit box. It holds at most maxLength() UTF-16 units (Qt's
// 32767); when typing or a paste is cut at that length, never inside a
// character, the application's error display says so and how many characters
// were kept, rather than the rest being lost without a word.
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

// A list whose rows all have one fixed height. An item too wide for it
// scrolls sideways into sight; where its text runs past the visible part an
// ellipsis marks the cut, and its tool tip holds the whole text.
class TListBox : public QListWidget {
 public:
  TListBox(QWidget* parent, int itemHeight);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace platform
