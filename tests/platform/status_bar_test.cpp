// The status bar: docked along the bottom, its panels, its font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/StatusBar.h"

using namespace platform;

namespace {

TEST(TStatusBar, DocksToTheBottomAndKeepsTheSystemFont) {
  QWidget window;
  QFont windowFont("Serif");
  windowFont.setPixelSize(30);
  window.setFont(windowFont);
  window.resize(300, 100);
  TStatusBar bar(&window, 19, {50, 50});
  window.show();
  // The top edge is the window's height less the bar's: 100 - 19 = 81.
  EXPECT_EQ(bar.geometry(), QRect(0, 81, 300, 19));
  window.resize(200, 100);
  EXPECT_EQ(bar.geometry(), QRect(0, 81, 200, 19));
  // A Qt child takes its parent's font unless it has its own, so a bar that set none would show 30
  // here.
  EXPECT_NE(bar.Panel(0)->font().pixelSize(), 30);
  ASSERT_EQ(bar.PanelCount(), 2);
  EXPECT_EQ(bar.Panel(0)->width(), 50);
  // The last panel stretches: two panels of 50 would end near 100, yet this one reaches past 150.
  EXPECT_GT(bar.Panel(1)->geometry().right(), 150);
  EXPECT_EQ(bar.Panel(0)->alignment(), Qt::AlignCenter);
}

// A large desktop font is made as large as fits the bar's height, and no
// larger; one that fits already is left as it is.
TEST(TStatusBar, FitToHeightTakesTheLargestSizeWhoseLineFits) {
  struct Case {
    double points;
    int height;
  };
  // At 20 points into 23 pixels the size in proportion to the line is one
  // too large: smaller sizes' lines are taller for their size.
  for (const Case c :
       {Case{9, 15}, Case{14, 15}, Case{20, 15}, Case{48, 15}, Case{20, 4}, Case{20, 23}}) {
    SCOPED_TRACE(testing::Message() << c.points << " pt into " << c.height << " px");
    QFont font("DejaVu Sans");
    font.setPointSizeF(c.points);
    const QFont fitted = FitToHeight(font, c.height);
    EXPECT_EQ(fitted.family(), font.family());
    if (QFontMetrics(font).height() <= c.height) {
      EXPECT_EQ(fitted, font);
      continue;
    }
    EXPECT_LE(QFontMetrics(fitted).height(), c.height);
    QFont larger = fitted;
    larger.setPixelSize(fitted.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), c.height);
  }
}

// Whole graphemes the face lacks go to the stand-in, neighbours merged into
// one range; a face that has every character gives none.
TEST(TStatusPanel, StandInRangesCoverWhatTheFaceLacks) {
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  QFont standIn("IPAPGothic");
  standIn.setPixelSize(12);
  struct Case {
    QString text;
    std::vector<std::pair<int, int>> ranges;  // start, length
  };
  // U+3099 is a combining voiced mark DejaVu Sans lacks: it takes its base.
  for (const Case& c :
       {Case{"Pellamo — ビンゴ抽選", {{10, 5}}}, Case{"0", {}}, Case{"", {}},
        Case{"抽a選", {{0, 1}, {2, 1}}}, Case{"e\u0301", {}}, Case{"xa\u3099", {{1, 2}}}}) {
    SCOPED_TRACE(c.text.toStdString());
    std::vector<std::pair<int, int>> got;
    for (const QTextLayout::FormatRange& range : StandInRanges(c.text, font, standIn)) {
      got.emplace_back(range.start, range.length);
      EXPECT_EQ(range.format.font().family(), "IPAPGothic");
    }
    EXPECT_EQ(got, c.ranges);
  }
}

// A paint device that keeps the text drawn on it, each piece with its font.
class TextRecorder : public QPaintDevice {
 public:
  struct Piece {
    QString text, family;
  };
  std::vector<Piece> pieces;

  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        return 400;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      case PdmDepth:
        return 32;
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(TextRecorder& recorder) : recorder_(recorder) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
      recorder_.pieces.push_back({item.text(), item.font().family()});
    }
    Type type() const override { return User; }

   private:
    TextRecorder& recorder_;
  };
  mutable Engine engine_{*this};
};

// What reaches the painter: the face's own characters in the panel's font,
// the rest in the stand-in.
TEST(TStatusPanel, DrawsWhatTheFaceLacksInTheStandIn) {
  QWidget window;
  window.resize(300, 40);
  TStatusBar bar(&window, 19, {50, 50});
  TStatusPanel* panel = bar.Panel(1);
  QFont face("DejaVu Sans");
  face.setPixelSize(11);
  panel->setFont(face);
  panel->SetStandInFace("IPAPGothic");
  panel->setText("Pellamo — ビンゴ抽選");
  window.show();
  TextRecorder recorder;
  panel->render(&recorder);
  QString ownText, standInText;
  for (const TextRecorder::Piece& piece : recorder.pieces)
    (piece.family == "IPAPGothic" ? standInText : ownText) += piece.text;
  EXPECT_EQ(ownText, "Pellamo — ");
  EXPECT_EQ(standInText, "ビンゴ抽選");
}

// Where the face has every character, a panel looks exactly as Qt's own
// centred label: the same frame, the text at the same place, also where it
// is wider than the panel. (A bar taller than 19 pixels leaves room to see
// the text's place.)
TEST(TStatusPanel, LooksAsACentredLabelWhereTheFaceHasEveryCharacter) {
  QWidget window;
  window.resize(300, 60);
  TStatusBar bar(&window, 40, {50, 50});
  window.show();
  for (const int index : {0, 1}) {
    SCOPED_TRACE(index);
    TStatusPanel* panel = bar.Panel(index);
    panel->setText("Pellamo 2147483647");
    QLabel label(panel->text());
    label.setFont(panel->font());
    label.setFrameStyle(panel->frameStyle());
    label.setAlignment(Qt::AlignCenter);
    label.resize(panel->size());
    auto shown = [](QWidget& widget) {
      return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(shown(*panel), shown(label));
  }
}

// The text stays centred in the panel as the panel is widened (the last
// panel stretches with the window).
TEST(TStatusPanel, TextIsCentredAtEveryWidth) {
  QWidget window;
  window.resize(200, 40);
  TStatusBar bar(&window, 19, {50, 50});
  TStatusPanel* panel = bar.Panel(1);
  panel->setText("Pellamo");
  window.show();
  for (const int width : {200, 360, 120}) {
    SCOPED_TRACE(width);
    window.resize(width, 40);
    QApplication::processEvents();
    const QRectF text = panel->Layout().lineAt(0).naturalTextRect();
    EXPECT_NEAR(text.center().x(), panel->contentsRect().width() / 2.0, 1.0);
  }
}

}  // namespace
