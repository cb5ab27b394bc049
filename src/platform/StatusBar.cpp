#include "platform/StatusBar.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <algorithm>
#include <ranges>

#include "platform/FontFace.h"

namespace platform {

namespace {
constexpr int kTopMargin = 2;
}  // namespace

QFont FitToHeight(const QFont& font, int height) {
  if (QFontMetrics(font).height() <= height) return font;
  QFont fitted = font;
  auto fits = [&](int pixels) {
    fitted.setPixelSize(pixels);
    return QFontMetrics(fitted).height() <= height;
  };
  // Sizes from 1 up fit, up to the largest that does; 1 stands however small.
  const auto larger = std::views::iota(2, std::max(2, QFontInfo(font).pixelSize()));
  fitted.setPixelSize(
      1 + static_cast<int>(std::ranges::partition_point(larger, fits) - larger.begin()));
  return fitted;
}

TStatusBar::TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths)
    : QWidget(parent) {
  // Setting every field marks the font as chosen here, so the window's own
  // font does not reach the bar. Its Japanese is drawn in the window's face,
  // not in whichever Japanese face the system would fall back to: one face
  // for the window's Japanese, loaded once.
  QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // (The system's family may be a generic name the database resolves only
  // alone, so its real face is named.)
  systemFont.setFamilies({QFontInfo(systemFont).family(), InstalledFace(kDefaultFontName)});
  systemFont.setPointSizeF(systemFont.pointSizeF());

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, kTopMargin, 0, 0);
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
  // The bar keeps its height whatever the font: the text fits it instead.
  const int frame = panels_.empty() ? 0 : panels_.front()->frameWidth();
  const int inside = height - kTopMargin - 2 * frame;
  setFont(FitToHeight(systemFont, inside));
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
