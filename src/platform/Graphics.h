// Colours and the bitmap canvas of the stand-in platform.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/FontFace.h"

namespace platform {

// 0x00BBGGRR for 0 .. 0xFFFFFF; with the top bit set, the desktop's system
// colour whose index is the low byte.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);

// System colours come from the application palette (see the table in the
// source); an index with no counterpart is black, as the desktop answers for an
// unknown index. A positive value above 0xFFFFFF keeps only its low 24 bits,
// the colour a true-colour display shows for it.
QColor ColorToRGB(TColor color);

// The screen resolution fonts are measured against.
inline constexpr int kPixelsPerInch = 96;

struct TPen {
  TColor Color = clBlack;
};

struct TBrush {
  TColor Color = clWhite;
};

struct TFont {
  QString Name = kDefaultFontName;
  TColor Color = clWindowText;
  // Negative: the character height in pixels. Positive: the height of the
  // whole character cell in pixels.
  int Height = -11;

  // Points at kPixelsPerInch, rounded to the nearest pixel.
  void SetSize(int points);
  int Size() const;
};

// Draws on a bitmap with one pen, one brush and one font. Every operation uses
// the attributes as they stand and changes none of them.
class TCanvas {
 public:
  // changed is told every rectangle an operation touched.
  explicit TCanvas(QImage& bitmap, std::function<void(const QRect&)> changed = {});

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Fills (x1, y1) .. (x2, y2) with the brush, right and bottom edges excluded.
  void FillRect(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in that same box, outlined with the pen (one pixel)
  // and filled with the brush.
  void Ellipse(int x1, int y1, int x2, int y2);
  // Fills the text's cell from (x, y) with the brush, then writes the text in
  // the font colour.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text);
  int TextHeight(const QString& text);

 private:
  struct ResolvedFont {
    QFont font;
    QRawFont raw;
    int ascent = 0;
    int cellHeight = 0;
  };
  // Text laid out once for both measuring and drawing.
  struct Run {
    QGlyphRun glyphs;  // empty when the face lacks a character: draw shaped
    int width = 0;
  };
  const ResolvedFont& Resolve();
  Run Layout(const ResolvedFont& font, const QString& text) const;
  void HorizontalLine(int x1, int x2, int y, QRgb colour);

  QImage& bitmap_;
  std::function<void(const QRect&)> changed_;
  std::map<std::pair<QString, int>, ResolvedFont> fonts_;
};

}  // namespace platform
