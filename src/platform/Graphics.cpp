#include "platform/Graphics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace platform {

namespace {

struct SystemColour {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Desktop colour indices with a palette counterpart. Indices 25 and 31 .. 255
// have none.
std::optional<SystemColour> SystemColourOf(int index) {
  using P = QPalette;
  static const std::array<std::optional<SystemColour>, 31> kTable{{
      SystemColour{P::Active, P::Button},             // 0 scroll bar
      SystemColour{P::Active, P::Window},             // 1 desktop
      SystemColour{P::Active, P::Highlight},          // 2 active caption
      SystemColour{P::Inactive, P::Highlight},        // 3 inactive caption
      SystemColour{P::Active, P::Window},             // 4 menu
      SystemColour{P::Active, P::Base},               // 5 window
      SystemColour{P::Active, P::Shadow},             // 6 window frame
      SystemColour{P::Active, P::WindowText},         // 7 menu text
      SystemColour{P::Active, P::WindowText},         // 8 window text
      SystemColour{P::Active, P::HighlightedText},    // 9 caption text
      SystemColour{P::Active, P::Window},             // 10 active border
      SystemColour{P::Inactive, P::Window},           // 11 inactive border
      SystemColour{P::Active, P::Dark},               // 12 application workspace
      SystemColour{P::Active, P::Highlight},          // 13 highlight
      SystemColour{P::Active, P::HighlightedText},    // 14 highlight text
      SystemColour{P::Active, P::Button},             // 15 button face
      SystemColour{P::Active, P::Dark},               // 16 button shadow
      SystemColour{P::Disabled, P::Text},             // 17 grey text
      SystemColour{P::Active, P::ButtonText},         // 18 button text
      SystemColour{P::Inactive, P::HighlightedText},  // 19 inactive caption text
      SystemColour{P::Active, P::Light},              // 20 button highlight
      SystemColour{P::Active, P::Shadow},             // 21 3-D dark shadow
      SystemColour{P::Active, P::Midlight},           // 22 3-D light
      SystemColour{P::Active, P::ToolTipText},        // 23 tooltip text
      SystemColour{P::Active, P::ToolTipBase},        // 24 tooltip background
      std::nullopt,                                   // 25 unused
      SystemColour{P::Active, P::Link},               // 26 hot-tracked item
      SystemColour{P::Active, P::Highlight},          // 27 active caption gradient
      SystemColour{P::Inactive, P::Highlight},        // 28 inactive caption gradient
      SystemColour{P::Active, P::Highlight},          // 29 menu highlight
      SystemColour{P::Active, P::Window},             // 30 menu bar
  }};
  if (index < 0 || index >= static_cast<int>(kTable.size())) return std::nullopt;
  return kTable[static_cast<size_t>(index)];
}

}  // namespace

QColor ColorToRGB(TColor color) {
  if (color < 0) {
    const auto entry = SystemColourOf(color & 0xFF);
    if (!entry) return QColor(0, 0, 0);
    return QGuiApplication::palette().color(entry->group, entry->role);
  }
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void TFont::SetSize(int points) {
  Height = -static_cast<int>(std::lround(points * double(kPixelsPerInch) / 72.0));
}

int TFont::Size() const {
  const int pixels = Height < 0 ? -Height : Height;
  return static_cast<int>(std::lround(pixels * 72.0 / kPixelsPerInch));
}

TCanvas::TCanvas(QImage& bitmap, std::function<void(const QRect&)> changed)
    : bitmap_(bitmap), changed_(std::move(changed)) {
  // Ellipses write pixels directly and need 32 bits a pixel.
  if (bitmap_.format() != QImage::Format_RGB32)
    bitmap_ = bitmap_.convertToFormat(QImage::Format_RGB32);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const QRect area = QRect(x1, y1, x2 - x1, y2 - y1) & bitmap_.rect();
  if (area.isEmpty()) return;
  QPainter painter(&bitmap_);
  painter.fillRect(area, ColorToRGB(Brush.Color));
  if (changed_) changed_(area);
}

void TCanvas::HorizontalLine(int x1, int x2, int y, QRgb colour) {
  if (y < 0 || y >= bitmap_.height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, bitmap_.width() - 1);
  auto* row = reinterpret_cast<QRgb*>(bitmap_.scanLine(y));
  for (int x = x1; x <= x2; ++x) row[x] = colour;
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int width = x2 - x1, height = y2 - y1;
  if (width < 1 || height < 1) return;

  // QPainter's ellipses are not symmetric to the pixel and reach one pixel
  // past the box on some sides, so rasterise here: a pixel belongs to the
  // ellipse when its centre lies inside the one inscribed in the box, and to
  // the outline when one of its four neighbours does not.
  const double cx = x1 + width / 2.0, cy = y1 + height / 2.0;
  const double rx = width / 2.0, ry = height / 2.0;
  struct Span {
    int lo = 1, hi = 0;  // empty
  };
  std::vector<Span> spans(static_cast<size_t>(height) + 2);
  for (int row = 0; row < height; ++row) {
    const double dy = (y1 + row + 0.5 - cy) / ry;
    if (dy * dy > 1.0) continue;
    const double half = rx * std::sqrt(1.0 - dy * dy);
    Span& span = spans[static_cast<size_t>(row) + 1];
    span.lo = static_cast<int>(std::ceil(cx - half - 0.5));
    span.hi = static_cast<int>(std::floor(cx + half - 0.5));
  }

  const QRgb pen = ColorToRGB(Pen.Color).rgb();
  const QRgb brush = ColorToRGB(Brush.Color).rgb();
  for (int row = 0; row < height; ++row) {
    const Span& above = spans[static_cast<size_t>(row)];
    const Span& span = spans[static_cast<size_t>(row) + 1];
    const Span& below = spans[static_cast<size_t>(row) + 2];
    if (span.lo > span.hi) continue;
    const int innerLo = std::max({span.lo + 1, above.lo, below.lo});
    const int innerHi = std::min({span.hi - 1, above.hi, below.hi});
    const int y = y1 + row;
    if (innerLo > innerHi) {
      HorizontalLine(span.lo, span.hi, y, pen);
      continue;
    }
    HorizontalLine(span.lo, innerLo - 1, y, pen);
    HorizontalLine(innerLo, innerHi, y, brush);
    HorizontalLine(innerHi + 1, span.hi, y, pen);
  }
  if (changed_) changed_(QRect(x1, y1, width, height) & bitmap_.rect());
}

const TCanvas::ResolvedFont& TCanvas::Resolve() {
  const auto key = std::make_pair(Font.Name, Font.Height);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;

  const QString face = InstalledFace(Font.Name);
  auto measure = [&](int pixelSize) {
    QFont font(face);
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    const QFontMetrics metrics(font);
    return ResolvedFont{font, QRawFont::fromFont(font), metrics.ascent(), metrics.height()};
  };
  ResolvedFont resolved;
  if (Font.Height > 0) {
    // The largest face whose cell still fits the requested cell height.
    const ResolvedFont probe = measure(Font.Height);
    int pixels =
        static_cast<int>(std::lround(double(Font.Height) * Font.Height / probe.cellHeight));
    resolved = measure(pixels);
    while (resolved.cellHeight > Font.Height && pixels > 1) resolved = measure(--pixels);
    resolved.cellHeight = Font.Height;
  } else {
    resolved = measure(Font.Height == 0 ? 12 : -Font.Height);
  }
  return fonts_.emplace(key, resolved).first->second;
}

// Shaping a text costs far more than drawing it, and shuffle frames write
// thousands of short labels. Digits need no shaping, so texts the face covers
// go straight from its character map to glyphs.
TCanvas::Run TCanvas::Layout(const ResolvedFont& font, const QString& text) const {
  Run run;
  if (font.raw.isValid()) {
    const QList<quint32> indexes = font.raw.glyphIndexesForString(text);
    if (!indexes.contains(0)) {
      const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(indexes);
      QList<QPointF> positions;
      QPointF pen;
      for (const QPointF& advance : advances) {
        positions.push_back(pen);
        pen += advance;
      }
      run.glyphs.setRawFont(font.raw);
      run.glyphs.setGlyphIndexes(indexes);
      run.glyphs.setPositions(positions);
      run.width = static_cast<int>(std::lround(pen.x()));
      return run;
    }
  }
  run.width = QFontMetrics(font.font).horizontalAdvance(text);
  return run;
}

int TCanvas::TextWidth(const QString& text) {
  return Layout(Resolve(), text).width;
}

int TCanvas::TextHeight(const QString&) {
  return Resolve().cellHeight;
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  const ResolvedFont& font = Resolve();
  const Run run = Layout(font, text);
  const QRect cell(x, y, run.width, font.cellHeight);
  QPainter painter(&bitmap_);
  painter.fillRect(cell, ColorToRGB(Brush.Color));
  painter.setPen(ColorToRGB(Font.Color));
  const QPoint baseline(x, y + font.ascent);
  QRect ink;
  if (!run.glyphs.isEmpty()) {
    painter.drawGlyphRun(baseline, run.glyphs);
    ink = run.glyphs.boundingRect().toAlignedRect().translated(baseline);
  } else {
    painter.setFont(font.font);
    painter.drawText(baseline, text);
    ink = QFontMetrics(font.font).boundingRect(text).translated(baseline);
  }
  // Glyphs may overhang their cell, and smoothing (Windows' font engine
  // among others) may put ink a pixel past the box the font gives a glyph.
  constexpr int kSmoothing = 2;
  ink.adjust(-kSmoothing, -kSmoothing, kSmoothing, kSmoothing);
  if (changed_) changed_((cell | ink) & bitmap_.rect());
}

}  // namespace platform
