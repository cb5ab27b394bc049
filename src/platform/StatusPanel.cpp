/*
 * Draws one centred line of text in two faces. StandInRanges() finds the stretches the panel's
 * font cannot show, Layout() turns them into format ranges of a cached text layout, and
 * paintEvent() draws that layout inside the frame. The cache is rebuilt on demand when the text,
 * font or inner width differs from what it was made for.
 */
#include "platform/StatusPanel.h"

#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>

namespace platform {

QList<QTextLayout::FormatRange> StandInRanges(const QString& text, const QFont& font,
                                              const QFont& standIn) {
  const QRawFont face = QRawFont::fromFont(font);
  QTextCharFormat format;
  format.setFont(standIn);
  QList<QTextLayout::FormatRange> ranges;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  // toNextBoundary() gives -1 past the end, which stops the loop.
  for (qsizetype start = 0, end = graphemes.toNextBoundary(); end > start;
       start = end, end = graphemes.toNextBoundary()) {
    bool lacking = false;
    for (const char32_t c : QStringView(text).mid(start, end - start).toUcs4())
      lacking = lacking || !face.supportsCharacter(c);
    if (!lacking) continue;
    // Adjoining graphemes share a range: with units 1 and 2 of four lacking, {1, 1} grows to {1,
    // 2}.
    if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == start)
      ranges.back().length += end - start;
    else
      ranges.append({int(start), int(end - start), format});
  }
  return ranges;
}

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {}

void TStatusPanel::SetStandInFace(const QString& face) {
  standInFace_ = face;
  // Layout() does not compare the face, so the width is reset to force a rebuild.
  laidOutWidth_ = -1;
  update();
}

const QTextLayout& TStatusPanel::Layout() const {
  const int width = contentsRect().width();
  if (laidOutText_ != text() || laidOutFont_ != font() || laidOutWidth_ != width) {
    laidOutText_ = text();
    laidOutFont_ = font();
    laidOutWidth_ = width;
    // Only the families are replaced; size and weight stay those of the panel's font.
    QFont standIn = font();
    standIn.setFamilies({standInFace_});
    layout_.clearLayout();
    layout_.setText(laidOutText_);
    layout_.setFont(laidOutFont_);
    layout_.setFormats(StandInRanges(laidOutText_, laidOutFont_, standIn));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    layout_.setTextOption(option);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    // Centring needs a line width to work within; with wrapping off, longer text still stays on
    // this line.
    if (line.isValid()) line.setLineWidth(width);
    layout_.endLayout();
  }
  return layout_;
}

QSize TStatusPanel::sizeHint() const {
  const int frame = 2 * frameWidth();
  return {frame, fontMetrics().height() + frame};
}

QSize TStatusPanel::minimumSizeHint() const {
  return sizeHint();
}

void TStatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  if (text().isEmpty()) return;
  const QRect inside = contentsRect();
  const QTextLayout& layout = Layout();
  // An unwrapped line can be wider than the panel and would otherwise paint over the frame.
  painter.setClipRect(inside);
  painter.setPen(palette().color(foregroundRole()));
  const QTextLine line = layout.lineAt(0);
  // Centred as Qt centres a label's line: by its height unrounded
  // (QTextLine::height() rounds it up).
  const qreal height = line.ascent() + line.descent();
  layout.draw(&painter, QPointF(inside.left(), inside.top() + (inside.height() - height) / 2));
}

}  // namespace platform
