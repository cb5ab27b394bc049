#include <QAccessible>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QRawFont>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <map>
#include <utility>

#include "form_fixture.h"
#include "ink.h"

namespace {

using WindowTest = FormTest;

TEST_F(WindowTest, OpensNarrowWithTheDefaults) {
  EXPECT_EQ(Form1->windowTitle(), "Pellamo");
  EXPECT_EQ(Form1->Width(), 207);
  EXPECT_EQ(Form1->height(), 259);
  EXPECT_EQ(Form1->pos(), QPoint(189, 107));
  EXPECT_EQ(Form1->Button2->text(), ">>");
  EXPECT_EQ(Form1->Edit1->text(), "24");
  EXPECT_EQ(Form1->Edit2->text(), "24");
  EXPECT_EQ(Form1->Edit3->text(), "255");
  EXPECT_EQ(MaxNumber, 24);
  EXPECT_EQ(BallCount, 24);
  EXPECT_EQ(BallColor, 255);
  EXPECT_FALSE(Form1->Timer1->isActive());
  EXPECT_EQ(Form1->StatusBar1->Panel(0)->text(), "0");
  EXPECT_FALSE(Form1->StatusBar1->Panel(1)->text().isEmpty());
  EXPECT_EQ(Form1->ListBox1->count(), 0);
  EXPECT_TRUE(Form1->Image1->Bitmap().isNull());
  EXPECT_TRUE(Form1->Button1->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), Form1->Button1);
}

TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem) {
  struct Placement {
    QWidget* control;
    QRect geometry;
    QString caption;
  };
  const Placement table[] = {
      {Form1->Image1, {0, 0, 200, 200}, {}},
      {Form1->Label1, {264, 8, 70, 12}, QStringLiteral("使用する数字")},
      {Form1->Label2, {264, 56, 71, 12}, QStringLiteral("表示ボール数")},
      {Form1->Label3, {264, 104, 71, 12}, QStringLiteral("表示ボール色")},
      {Form1->Button1, {8, 208, 65, 25}, "Start/Stop"},
      {Form1->ListBox1, {208, 0, 41, 201}, {}},
      {Form1->Button2, {160, 208, 33, 25}, ">>"},
      {Form1->Button3, {80, 208, 41, 25}, "Reset"},
      {Form1->StatusBar1, {0, 240, Form1->width(), 19}, {}},
      {Form1->Edit1, {264, 24, 60, 20}, {}},
      {Form1->Edit2, {264, 72, 60, 20}, {}},
      {Form1->Button4, {272, 208, 60, 25}, "Accept"},
      {Form1->Edit3, {264, 120, 60, 20}, {}},
  };
  for (const auto& [control, geometry, caption] : table) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->geometry(), geometry);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text(), caption);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), caption);
    }
  }
}

// Under a right-to-left language (run again under he_IL and ar_EG), Qt's
// own words follow it, but nothing of the fixed window is mirrored.
TEST_F(WindowTest, LaysOutLeftToRightUnderAnyLanguage) {
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  const QString language = QLocale::system().name().left(2);
  if (language == "he" || language == "ar") {
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Copy"), "&Copy")
        << "no " << language.toStdString() << " translation";
  }
  for (QWidget* control : Form1->findChildren<QWidget*>())
    EXPECT_EQ(control->layoutDirection(), Qt::LeftToRight) << control->objectName().toStdString();
  // The count stays left of the credit line.
  EXPECT_LT(Form1->StatusBar1->Panel(0)->x(), Form1->StatusBar1->Panel(1)->x());
  EXPECT_EQ(Form1->StatusBar1->Panel(0)->x(), 0);
  // The list's scroll bar stays on its right, its rows show where numbers begin.
  Click(Form1->Button2);
  for (int i = 0; i < 40; ++i) Form1->ListBox1->addItem(QString::number(1000000 + i));
  QApplication::processEvents();
  const QScrollBar* bar = Form1->ListBox1->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_GT(bar->mapTo(Form1->ListBox1, QPoint(0, 0)).x(), Form1->ListBox1->width() / 2);
  EXPECT_EQ(Form1->ListBox1->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(Form1->Button2->text(), "<<");
}

// The user can change neither the width nor the height.
void ExpectFixedSize() {
  EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
  Form1->resize(Form1->width() + 40, 400);
  EXPECT_EQ(Form1->height(), 259);
}

TEST_F(WindowTest, ToggleWidensAndNarrows) {
  ExpectFixedSize();
  // Each press in turn: the outer width it gives, the caption it leaves, and
  // the least client width that still shows every control of that width.
  struct Press {
    int width;
    const char* caption;
    int leastClientWidth;
  };
  const Press presses[] = {{360, "<<", 352}, {207, ">>", 200}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.caption);
    Click(Form1->Button2);
    ExpectFixedSize();
    EXPECT_EQ(Form1->Width(), press.width);
    EXPECT_EQ(Form1->Button2->text(), press.caption);
    EXPECT_EQ(Form1->StatusBar1->width(), Form1->width());
    EXPECT_GE(Form1->width(), press.leastClientWidth);
    EXPECT_LE(Form1->width(), press.width);
  }
}

TEST_F(WindowTest, ToggleWidensFromAnyOtherWidth) {
  for (const int width : {300, 359, 361}) {
    Form1->SetWidth(width);
    Click(Form1->Button2);
    EXPECT_EQ(Form1->Width(), 360);
    EXPECT_EQ(Form1->Button2->text(), "<<");
  }
}

// Pressed while the window is held fullscreen or maximised, the toggle
// changes its caption at once; the width is the one given until the window
// is let go, and is then taken where the window stood.
TEST_F(WindowTest, ToggleWhileHeldTakesItsWidthWhereTheWindowStood) {
  const QPoint place = Form1->pos();
  for (const Qt::WindowState held : {Qt::WindowFullScreen, Qt::WindowMaximized}) {
    for (const int toggled : {360, 207}) {
      SCOPED_TRACE(testing::Message() << "state " << held << ", to " << toggled);
      Form1->setWindowState(held);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->windowState() & held; }));
      Click(Form1->Button2);
      EXPECT_EQ(Form1->Button2->text(), toggled == 360 ? "<<" : ">>");
      EXPECT_EQ(Form1->Width(), toggled);
      Form1->setWindowState(Qt::WindowNoState);
      EXPECT_TRUE(QTest::qWaitFor([&] {
        return Form1->pos() == place && Form1->height() == 259 && Form1->Width() == toggled;
      })) << "at "
          << Form1->pos().x() << "," << Form1->pos().y() << ", " << Form1->width() << " x "
          << Form1->height();
      ExpectFixedSize();
    }
  }
}

TEST_F(WindowTest, AcceptTakesTheSettingsInOrderAndStopsAtTheFirstBadBox) {
  struct Case {
    QString edit1, edit2, edit3;
    int32_t maxNumber, ballCount;
    TColor ballColor;
    QString error;
  };
  const Case cases[] = {
      {"75", "30", "$00FF00", 75, 30, 65280, {}},
      {" 12", "-1", "$FFFFFFFF", 12, -1, -1, {}},
      {"-2147483648", "2147483647", "0x80000000", INT32_MIN, INT32_MAX, INT32_MIN, {}},
      {"abc", "1", "1", 24, 24, 255, QStringLiteral("'abc' は整数ではありません")},
      {"30", "2a", "1", 30, 24, 255, QStringLiteral("'2a' は整数ではありません")},
      {"30", "5", "12 ", 30, 5, 255, QStringLiteral("'12 ' は整数ではありません")},
      {"", "5", "6", 24, 24, 255, QStringLiteral("'' は整数ではありません")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.edit1 + "|" + c.edit2 + "|" + c.edit3).toStdString());
    MaxNumber = BallCount = 24;
    BallColor = 255;
    errors.clear();
    Type(Form1->Edit1, c.edit1);
    Type(Form1->Edit2, c.edit2);
    Type(Form1->Edit3, c.edit3);
    Click(Form1->Button4);
    EXPECT_EQ(MaxNumber, c.maxNumber);
    EXPECT_EQ(BallCount, c.ballCount);
    EXPECT_EQ(BallColor, c.ballColor);
    if (c.error.isEmpty()) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.error);
    }
    // Accept leaves the texts and everything else alone.
    EXPECT_EQ(Form1->Edit1->text(), c.edit1);
    EXPECT_EQ(Form1->StatusBar1->Panel(0)->text(), "0");
    EXPECT_FALSE(Form1->Timer1->isActive());
  }
}

TEST_F(WindowTest, TabReachesTheHiddenEditBoxesInTheNarrowLayout) {
  Form1->Button3->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Form1->Edit1);
  QTest::keyClicks(Form1->Edit1, "9");
  EXPECT_TRUE(Form1->Edit1->text().endsWith("9"));
  const QWidget* order[] = {Form1->Edit2,    Form1->Button4, Form1->Edit3,   Form1->Button1,
                            Form1->ListBox1, Form1->Button2, Form1->Button3, Form1->Edit1};
  for (const QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

bool Ink(const QImage& image, int x, int y) {
  return IsInk(image, x, y, image.pixel(image.width() - 1, image.height() - 1));
}

// How many pixel rows of the area hold ink.
int InkRows(const QImage& image, const QRect& area) {
  int rows = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Ink(image, x, y)) {
        ++rows;
        break;
      }
  return rows;
}

// The first and last column with ink within the rows.
std::pair<int, int> InkColumns(const QImage& image, int top, int height) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = top; y < top + height; ++y)
      if (Ink(image, x, y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(WindowTest, NoListedNumberReadsAsAShorterOne) {
  QListWidget* list = Form1->ListBox1;
  const QStringList numbers = {"5",       "5669",     "12345",     "123456",
                               "1234567", "12345678", "123456789", "2147483647"};
  // The columns at a cut edge where a digit cut in two would show.
  const int mark = 6;
  // Without a vertical scroll bar, with one, and scrolled sideways.
  for (const int filler : {0, 30}) {
    list->clear();
    for (int i = 0; i < filler; ++i) list->addItem("1");
    list->addItems(numbers);
    for (const int sideways : {0, 9}) {
      SCOPED_TRACE(std::to_string(filler) + " rows before, scrolled by " +
                   std::to_string(sideways));
      // Where each number's digits stand when nothing is in the way: the
      // list drawn wide enough for all of them.
      list->resize(400, list->height());
      list->scrollToBottom();
      QApplication::processEvents();
      const QImage whole = list->viewport()->grab().toImage();
      std::map<QString, int> wholeTop;
      for (const QString& number : numbers)
        wholeTop[number] =
            list->visualItemRect(list->findItems(number, Qt::MatchExactly).front()).top();
      list->resize(41, list->height());
      list->scrollToBottom();
      list->horizontalScrollBar()->setValue(sideways);
      QApplication::processEvents();
      ASSERT_EQ(list->verticalScrollBar()->isVisible(), filler > 0);
      ASSERT_EQ(list->horizontalScrollBar()->value(), sideways);
      const QImage shown = list->viewport()->grab().toImage();
      const QRect visible = list->viewport()->rect();
      for (const QString& number : numbers) {
        SCOPED_TRACE(number.toStdString());
        const QRect row = list->visualItemRect(list->findItems(number, Qt::MatchExactly).front());
        ASSERT_EQ(row.height(), 12);
        const int top = wholeTop[number];
        if (top < 0 || top + row.height() > whole.height()) continue;
        const auto [first, last] = InkColumns(whole, top, row.height());
        ASSERT_GE(first, 0);
        const bool cutRight = last - sideways > visible.right();
        const bool cutLeft = first - sideways < visible.left();
        // Where it is cut, an ellipsis (ink a pixel or two high), never part of
        // a digit.
        const QRect rightEdge(visible.right() + 1 - mark, row.top(), mark, row.height());
        const QRect leftEdge(visible.left(), row.top(), mark, row.height());
        if (cutRight) {
          EXPECT_GE(InkRows(shown, rightEdge), 1);
          EXPECT_LE(InkRows(shown, rightEdge), 3);
        }
        if (cutLeft) {
          EXPECT_GE(InkRows(shown, leftEdge), 1);
          EXPECT_LE(InkRows(shown, leftEdge), 3);
        }
        // Whole in sight, drawn as when nothing is in the way.
        if (!cutRight && !cutLeft) {
          EXPECT_EQ(shown.copy(0, row.top(), visible.width(), row.height()),
                    whole.copy(sideways, top, visible.width(), row.height()));
        }
      }
    }
  }
  // The widest number scrolls into sight, and its tool tip holds it whole.
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
  const QRect widest =
      list->visualItemRect(list->findItems("2147483647", Qt::MatchExactly).front());
  QHelpEvent tip(QEvent::ToolTip, widest.center(), list->viewport()->mapToGlobal(widest.center()));
  QApplication::sendEvent(list->viewport(), &tip);
  EXPECT_EQ(QToolTip::text(), "2147483647");
  QToolTip::hideText();
}

TEST_F(WindowTest, WindowFontIsJapaneseAndTheStatusBarKeepsTheSystemFont) {
  const QFontInfo windowFont(Form1->Label1->font());
  EXPECT_EQ(windowFont.pixelSize(), 12);
  EXPECT_EQ(windowFont.family(), "IPAPGothic");
  EXPECT_NE(QFontInfo(Form1->StatusBar1->Panel(0)->font()).family(), "IPAPGothic");
  EXPECT_FALSE(Form1->windowIcon().isNull());
  // The status bar's Japanese is drawn in the labels' face, one Japanese
  // face in the window; the rest of its text in the system's face.
  auto facesOf = [](const QTextLayout& layout, int from, int length) {
    QSet<QString> faces;
    for (const QGlyphRun& run : layout.glyphRuns(from, length))
      faces << run.rawFont().familyName().toLower();
    return faces;
  };
  QTextLayout label(Form1->Label1->text(), Form1->Label1->font());
  label.beginLayout();
  label.createLine();
  label.endLayout();
  const QSet<QString> labelFaces = facesOf(label, -1, -1);
  ASSERT_EQ(labelFaces.size(), 1);
  const auto* panel = Form1->StatusBar1->Panel(1);
  const QString credit = panel->text();
  const auto japanese = std::ranges::find_if(credit, [](QChar c) {
    return c.script() == QChar::Script_Hiragana || c.script() == QChar::Script_Katakana ||
           c.script() == QChar::Script_Han;
  });
  ASSERT_NE(japanese, credit.end()) << credit.toStdString();
  const int start = int(japanese - credit.begin());
  EXPECT_EQ(facesOf(panel->Layout(), start, int(credit.size()) - start), labelFaces);
  EXPECT_EQ(facesOf(panel->Layout(), 0, start),
            QSet<QString>({QRawFont::fromFont(panel->font()).familyName().toLower()}));
}

TEST_F(WindowTest, ScreenReadersGetAUsefulNameForEveryControl) {
  auto name = [](QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
  };
  EXPECT_EQ(name(Form1->Button1), "Start/Stop");
  EXPECT_EQ(name(Form1->Button2), ">>");
  EXPECT_EQ(name(Form1->Edit1), QStringLiteral("使用する数字"));
  EXPECT_EQ(name(Form1->Edit2), QStringLiteral("表示ボール数"));
  EXPECT_EQ(name(Form1->Edit3), QStringLiteral("表示ボール色"));
  EXPECT_EQ(name(Form1->StatusBar1->Panel(0)), "0");
  EXPECT_FALSE(name(Form1->Image1).isEmpty());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1->Image1)->role(), QAccessible::Graphic);
  EXPECT_FALSE(name(Form1->ListBox1).isEmpty());
  // The window is a frame named by its title, the bar a status bar.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1)->role(), QAccessible::Window);
  EXPECT_EQ(name(Form1), "Pellamo");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form1->StatusBar1)->role(),
            QAccessible::StatusBar);
}

// The toggle reads as what it is, a button that shows and hides the list and
// the settings: collapsed in the narrow window, expanded in the wide one,
// named by the caption it shows. The other buttons are plain buttons.
TEST_F(WindowTest, ScreenReadersReadTheToggleAsExpandedOrCollapsed) {
  auto read = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
  for (QWidget* plain : {Form1->Button1, Form1->Button3, Form1->Button4})
    EXPECT_FALSE(read(plain)->state().expandable) << plain->objectName().toStdString();
  struct Shown {
    const char* caption;
    bool expanded;
  };
  const Shown presses[] = {{">>", false}, {"<<", true}, {">>", false}, {"<<", true}};
  bool pressed = false;
  for (const Shown& shown : presses) {
    if (std::exchange(pressed, true)) Click(Form1->Button2);
    SCOPED_TRACE(shown.caption);
    const QAccessible::State state = read(Form1->Button2)->state();
    EXPECT_TRUE(state.expandable);
    EXPECT_EQ(state.expanded, shown.expanded);
    EXPECT_EQ(state.collapsed, !shown.expanded);
    EXPECT_EQ(Form1->Button2->text(), shown.caption);
    EXPECT_EQ(read(Form1->Button2)->text(QAccessible::Name), shown.caption);
  }
}

TEST_F(WindowTest, CarriesTheProgramsIconAndNamesItsDesktopEntry) {
  const QImage picture(QStringLiteral(SOURCE_DIR "/res/MAINICON.xpm"));
  ASSERT_FALSE(picture.isNull());
  const QIcon icon = Form1->windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            picture.convertToFormat(QImage::Format_ARGB32));
  // Every usual size is there, so that no desktop scales it up itself; the
  // larger ones are the picture's pixels enlarged.
  QList<int> sizes;
  for (const QSize size : icon.availableSizes()) sizes << size.width();
  EXPECT_EQ(sizes, QList<int>({16, 24, 32, 48, 64, 128, 256}));
  const QImage large = icon.pixmap(256, 256).toImage();
  EXPECT_EQ(large.pixelColor(8 * 13 + 3, 8 * 20 + 5), picture.pixelColor(13, 20));
  EXPECT_EQ(QGuiApplication::desktopFileName(), "pellamo");
}

}  // namespace
