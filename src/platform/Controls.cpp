#include "platform/Controls.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "platform/Accessibility.h"
#include "platform/Forms.h"
#include "platform/UnicodeText.h"

namespace platform {

void Announce(QWidget* window, const QString& text) {
  auto* announcement = dynamic_cast<TAnnouncement*>(
      window->findChild<QLabel*>(QStringLiteral("Announcement"), Qt::FindDirectChildrenOnly));
  if (!announcement) announcement = new TAnnouncement(window);
  // Each announcement is a notification appearing anew.
  announcement->hide();
  announcement->setText(text);
  announcement->setAccessibleName(text);
  announcement->show();
#ifdef Q_OS_WIN
  // Qt's UI Automation bridge passes on neither the appearing nor the name,
  // but raises a notification, which Narrator and NVDA speak, for a value
  // change that carries a string (Windows 10 1709 and later; earlier ones
  // have no notifications, and Qt then raises nothing).
  QAccessibleValueChangeEvent notification(announcement, text);
  QAccessible::updateAccessibility(&notification);
#endif
}

TAnnouncement::TAnnouncement(QWidget* window) : QLabel(window) {
  InstallAccessibility();
  setObjectName("Announcement");
  setTextFormat(Qt::PlainText);
  setGeometry(0, 0, 0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
  InstallAccessibility();
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
  if (!canvas_) {
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
    canvas_ = std::make_unique<TCanvas>(bitmap_, [this](const QRect& area) { update(area); });
  }
  return *canvas_;
}

void TImage::paintEvent(QPaintEvent* event) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  const QRect area = event->rect() & bitmap_.rect();
  painter.drawImage(area, bitmap_, area);
}

TStatusBar::TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths)
    : QWidget(parent) {
  InstallAccessibility();
  // Setting every field marks the font as chosen here, so the window's own
  // font does not reach the bar. Its Japanese is drawn in the window's face,
  // not in whichever Japanese face the system would fall back to: one face
  // for the window's Japanese, loaded once.
  QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // (The system's family may be a generic name the database resolves only
  // alone, so its real face is named.)
  systemFont.setFamilies({QFontInfo(systemFont).family(), kDefaultFontName});
  systemFont.setPointSizeF(systemFont.pointSizeF());
  setFont(systemFont);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->setSpacing(2);
  for (size_t i = 0; i < panelWidths.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const bool last = i + 1 == panelWidths.size();
    if (!last) panel->setFixedWidth(panelWidths[i]);
    layout->addWidget(panel, last ? 1 : 0);
    panels_.push_back(panel);
  }
  setFixedHeight(height);
  parent->installEventFilter(this);
  Dock();
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) Dock();
  return QWidget::eventFilter(watched, event);
}

void TStatusBar::Dock() {
  const QWidget* parent = parentWidget();
  setGeometry(0, parent->height() - height(), parent->width(), height());
}

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
  InstallAccessibility();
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
          Application->Dispatch([kept] {
            throw Exception(
                QStringLiteral("入力が長すぎるため、%1 文字までで切り、残りは入力していません")
                    .arg(kept));
          });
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
