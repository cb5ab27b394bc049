// The list box: rows of one fixed height, with a mark where a row's text is
// cut by the visible part of the list.
#pragma once

#include <QListWidget>
#include <QWidget>

namespace platform {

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
