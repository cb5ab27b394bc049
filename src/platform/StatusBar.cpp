#include "platform/StatusBar.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>

#include "platform/Graphics.h"

namespace platform {

TStatusBar::TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths)
    : QWidget(parent) {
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

}  // namespace platform
