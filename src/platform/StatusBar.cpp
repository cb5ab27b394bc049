#include "platform/StatusBar.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/FontFace.h"

namespace platform {

namespace {
constexpr int kTopMargin = 2;
}  // namespace

QFont FitToHeight(const QFont& font, int height) {
  const int fullHeight = QFontMetrics(font).height();
  if (fullHeight <= height) return font;
  QFont fitted = font;
  auto lineHeightAt = [&](int pixels) {
    fitted.setPixelSize(pixels);
    return QFontMetrics(fitted).height();
  };
  // A line's height grows with the size, about in proportion, so the search
  // starts at the proportional size, rounded, and mostly ends there or one
  // size on: each size tried is a face loaded (for the usual desktop font,
  // one size less than its own fits, and only those two are). 1 stands
  // however small.
  const int fullSize = QFontInfo(font).pixelSize();
  int pixels = std::clamp(int(std::lround(double(fullSize) * height / fullHeight)), 1,
                          std::max(1, fullSize - 1));
  while (pixels > 1 && lineHeightAt(pixels) > height) --pixels;
  while (pixels + 1 < fullSize && lineHeightAt(pixels + 1) <= height) ++pixels;
  fitted.setPixelSize(pixels);
  return fitted;
}

TStatusBar::TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths)
    : QWidget(parent) {
  // Setting every field marks the font as chosen here, so the window's own
  // font does not reach the bar. What the system's face lacks (Japanese) the
  // panels draw in the window's face, not in whichever face the system
  // would fall back to: one face for the window's Japanese, loaded once.
  QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  systemFont.setFamilies(systemFont.families());
  systemFont.setPointSizeF(systemFont.pointSizeF());

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, kTopMargin, 0, 0);
  layout->setSpacing(2);
  const QString standIn = InstalledFace(kDefaultFontName);
  for (size_t i = 0; i < panelWidths.size(); ++i) {
    auto* panel = new TStatusPanel(this);
    panel->SetStandInFace(standIn);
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
