#include "platform/Controls.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/Forms.h"

namespace platform {

namespace {
// What Announce shows: a label that takes no room and no input.
class TAnnouncement : public QLabel {
 public:
  explicit TAnnouncement(QWidget* window) : QLabel(window) {
    setObjectName("Announcement");
    setTextFormat(Qt::PlainText);
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
};
}  // namespace

void Announce(QWidget* window, const QString& text) {
  auto* announcement = dynamic_cast<TAnnouncement*>(
      window->findChild<QLabel*>(QStringLiteral("Announcement"), Qt::FindDirectChildrenOnly));
  if (!announcement) announcement = new TAnnouncement(window);
  // Each announcement is a notification appearing anew.
  announcement->hide();
  announcement->setText(text);
  announcement->setAccessibleName(text);
  announcement->show();
}

QAccessibleInterface* PlatformAccessibility(const QString&, QObject* object) {
  if (auto* announcement = dynamic_cast<TAnnouncement*>(object))
    return new QAccessibleWidget(announcement, QAccessible::Notification);
  // A form is a frame with a title, so that screen readers find the window.
  if (auto* form = dynamic_cast<TForm*>(object))
    return new QAccessibleWidget(form, QAccessible::Window);
  // Screen readers see the picture as a graphic; its description says what it
  // shows.
  if (auto* image = dynamic_cast<TImage*>(object))
    return new QAccessibleWidget(image, QAccessible::Graphic);
  // A status bar, so that a screen reader's command to read it finds it.
  if (auto* bar = dynamic_cast<TStatusBar*>(object))
    return new QAccessibleWidget(bar, QAccessible::StatusBar);
  return nullptr;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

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
  // Setting every field marks the font as chosen here, so the window's own
  // font does not reach the bar.
  QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  systemFont.setFamily(systemFont.family());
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
  connect(this, &QLineEdit::inputRejected, this, [this] {
    // Rejected input with room left was refused for another reason.
    if (this->text().size() < maxLength() || reportPending_) return;
    reportPending_ = true;
    // Reported once the input has been handled, from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
          reportPending_ = false;
          Application->Dispatch([this] {
            throw Exception(
                QStringLiteral("入力できるのは %1 文字までで、超えた分は入力されていません")
                    .arg(maxLength()));
          });
        },
        Qt::QueuedConnection);
  });
}

namespace {
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};
}  // namespace

TListBox::TListBox(QWidget* parent, int itemHeight) : QListWidget(parent) {
  setItemDelegate(new FixedHeightDelegate(itemHeight, this));
  // Every item can be read whole: a long one widens the list's contents, which
  // then scroll sideways, instead of being cut short with an ellipsis. (With
  // uniform sizes every row would take the first item's width.)
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace platform
