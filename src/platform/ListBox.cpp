#include "platform/ListBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace platform {

namespace {
// Rows of one fixed height. Text that runs past the visible part of the list
// is marked there with an ellipsis, at the end it is cut on (the right, or the
// left once the list is scrolled sideways), so that a cut number never reads
// as a shorter one; its whole text is the row's tool tip.
class ListBoxDelegate : public QStyledItemDelegate {
 public:
  ListBoxDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view) return;
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    // Where the style puts the glyphs: its text rectangle less its margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1;
    const int left =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).left() + margin;
    const QRect visible = view->viewport()->rect();
    // The mark takes the place of the characters it touches, so that no part
    // of a digit stands beside it.
    auto edgeOf = [&](qsizetype characters) {
      return left + item.fontMetrics.horizontalAdvance(item.text.left(characters));
    };
    const int right = edgeOf(item.text.size());
    if (right > visible.right() + 1) {
      const int mark = visible.right() + 1 - kMarkWidth;
      qsizetype kept = item.text.size();
      while (kept > 0 && edgeOf(kept) > mark) --kept;
      Mark(painter, item,
           QRect(edgeOf(kept), item.rect.top(), visible.right() + 1 - edgeOf(kept),
                 item.rect.height()),
           mark);
    }
    if (left < visible.left()) {
      qsizetype hidden = 0;
      while (hidden < item.text.size() && edgeOf(hidden) < visible.left() + kMarkWidth) ++hidden;
      Mark(painter, item,
           QRect(visible.left(), item.rect.top(), edgeOf(hidden) - visible.left(),
                 item.rect.height()),
           visible.left());
    }
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip || index.data(Qt::ToolTipRole).isValid())
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
    return true;
  }

 private:
  // An ellipsis of three one-pixel dots on the text's baseline: the font's
  // own is a full-width glyph here, as wide as two digits.
  static constexpr int kMarkWidth = 6;
  static void Mark(QPainter* painter, const QStyleOptionViewItem& item, const QRect& covered,
                   int x) {
    const bool selected = item.state & QStyle::State_Selected;
    painter->fillRect(covered, selected ? item.palette.highlight() : item.palette.base());
    const QFontMetrics& metrics = item.fontMetrics;
    const int baseline =
        item.rect.top() + (item.rect.height() - metrics.height()) / 2 + metrics.ascent() - 1;
    const QColor ink = item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    for (int dot = 0; dot < 3; ++dot) painter->fillRect(x + 1 + 2 * dot, baseline, 1, 1, ink);
  }

  int height_;
};
}  // namespace

TListBox::TListBox(QWidget* parent, int itemHeight) : QListWidget(parent) {
  setItemDelegate(new ListBoxDelegate(itemHeight, this));
  // A long item widens the list's contents, which then scroll sideways to
  // show it whole, instead of being cut short. (With uniform sizes every row
  // would take the first item's width.)
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Qt tells screen readers of the current item only when it changes, so one
  // entering the list would hear the list but not the item it stands on. The
  // item is named after Qt has named the list, which it does once this
  // returns: the last focus named is the one a screen reader keeps.
  QMetaObject::invokeMethod(
      this,
      [this] {
        const QModelIndex current = currentIndex();
        if (!hasFocus() || !current.isValid()) return;
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row());
        QAccessible::updateAccessibility(&focus);
      },
      Qt::QueuedConnection);
}

}  // namespace platform
