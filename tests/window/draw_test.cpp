#include <QAccessible>
#include <QSignalSpy>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "accessibility_recorder.h"
#include "draw_fixture.h"

using namespace platform;

namespace {

TEST_F(DrawTest, DefaultGameDrawsEachNumberOnceThenStops) {
  for (int draw = 1; draw <= 24; ++draw) {
    ASSERT_TRUE(Form1->Button1->isEnabled()) << draw;
    Draw();
    EXPECT_EQ(Count(), QString::number(draw));
    EXPECT_FALSE(Form1->Timer1->isActive());
  }
  std::set<int> drawn;
  for (const QString& item : Listed()) drawn.insert(item.toInt());
  EXPECT_EQ(drawn.size(), 24u);
  EXPECT_EQ(*drawn.begin(), 1);
  EXPECT_EQ(*drawn.rbegin(), 24);
  EXPECT_FALSE(Form1->Button1->isEnabled());
  Click(Form1->Button1);  // disabled: nothing happens
  EXPECT_FALSE(Form1->Timer1->isActive());
  EXPECT_EQ(Count(), "24");
}

TEST_F(DrawTest, FirstPressStartsTheShuffleAt200Milliseconds) {
  EXPECT_EQ(Form1->Timer1->interval(), 100);
  QSignalSpy ticks(Form1->Timer1, &QTimer::timeout);
  Press();
  EXPECT_TRUE(Form1->Timer1->isActive());
  EXPECT_EQ(Form1->Timer1->interval(), 200);
  // No tick comes early (a busy machine can only make it late), then one comes.
  EXPECT_FALSE(ticks.wait(150));
  EXPECT_TRUE(ticks.wait(5000));
  EXPECT_TRUE(Form1->ListBox1->count() == 0);
  // A tick paints a green picture with balls.
  Form1->Timer1->timeout({});
  EXPECT_FALSE(Form1->Image1->Bitmap().isNull());
  EXPECT_EQ(PixelAt(0, 0).green(), 128);
}

TEST_F(DrawTest, SpaceAndEnterPressTheFocusedStartStop) {
  ASSERT_EQ(QApplication::focusWidget(), Form1->Button1);
  QTest::keyClick(Form1->Button1, Qt::Key_Space);
  EXPECT_TRUE(Form1->Timer1->isActive());
  QTest::keyClick(Form1->Button1, Qt::Key_Return);
  EXPECT_FALSE(Form1->Timer1->isActive());
  EXPECT_EQ(Form1->ListBox1->count(), 1);
}

TEST_F(DrawTest, PictureTellsScreenReadersWhatItShows) {
  const QWidget* picture = Form1->Image1;
  EXPECT_TRUE(picture->accessibleDescription().isEmpty());
  Press();
  EXPECT_EQ(picture->accessibleDescription(), QStringLiteral("シャッフル中"));
  Press();
  EXPECT_EQ(picture->accessibleDescription(), Listed().back());
  Press();
  Click(Form1->Button3);  // the shuffle goes on
  EXPECT_EQ(picture->accessibleDescription(), QStringLiteral("シャッフル中"));
  Press();
  Click(Form1->Button3);
  EXPECT_TRUE(picture->accessibleDescription().isEmpty());
}

// Records the notifications for screen readers that appear, by their names.
class AnnouncementRecorder : public QObject {
 public:
  AnnouncementRecorder() { qApp->installEventFilter(this); }
  ~AnnouncementRecorder() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget) {
      QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
      if (shown && shown->role() == QAccessible::Notification)
        announced.push_back(shown->text(QAccessible::Name));
    }
    return false;
  }
  std::vector<QString> announced;
};

TEST_F(DrawTest, EveryDrawIsAnnouncedOnceAndTheShuffleNever) {
  AnnouncementRecorder recorder;
  Press();
  Form1->Timer1->timeout({});
  EXPECT_TRUE(recorder.announced.empty());
  Press();
  Draw();
  EXPECT_EQ(recorder.announced, Listed());
}

// Windows' UI Automation passes on neither a notification's appearing nor its
// name; each draw reaches it as one value change carrying the words, which Qt
// raises as a UIA notification. Elsewhere nothing more is sent than before.
TEST_F(DrawTest, EachDrawReachesUIAutomationAsOneWordedValueChange) {
  AccessibilityRecorder recorder;
  if (!AccessibilityRecorder::Available()) GTEST_SKIP() << "no accessibility bridge here";
  Accept("2");
  Draw();
  Draw();
  ASSERT_EQ(Listed().size(), 2u);
  std::vector<QString> worded;
  for (const auto& event : AccessibilityRecorder::Events())
    if (event.type == QAccessible::ValueChanged && !event.value.isEmpty())
      worded.push_back(event.value);
#ifdef Q_OS_WIN
  EXPECT_EQ(worded,
            (std::vector<QString>{
                Listed()[0], Listed()[1] + QStringLiteral("。抽選できる数字はもうありません")}));
#else
  EXPECT_TRUE(worded.empty());
#endif
}

TEST_F(DrawTest, TheEndOfAGameIsAnnouncedOnceAfterItsLastNumber) {
  const QString over = QStringLiteral("抽選できる数字はもうありません");
  AnnouncementRecorder recorder;
  Accept("2");
  Draw();
  Draw();
  ASSERT_EQ(Listed().size(), 2u);
  EXPECT_EQ(recorder.announced, (std::vector<QString>{Listed()[0], Listed()[1] + "。" + over}));
  // A game ended by lowering the highest number, with nothing left to draw.
  Click(Form1->Button3);
  List({"5", "9"});
  Accept("1");
  recorder.announced.clear();
  Draw();
  EXPECT_EQ(recorder.announced, (std::vector<QString>{Listed().back() + "。" + over}));
  Accept("-1");
  recorder.announced.clear();
  Click(Form1->Button3);
  Draw();  // a negative highest number offers nothing to draw
  EXPECT_EQ(recorder.announced, std::vector<QString>{over});
  // Disabled, Start/Stop cannot end the game a second time.
  recorder.announced.clear();
  Form1->Button1Click();
  Form1->Button1Click();
  EXPECT_TRUE(recorder.announced.empty());
}

TEST_F(DrawTest, SecondPressDrawsExactlyOneAndTheShuffleStaysOff) {
  Draw();
  EXPECT_EQ(Form1->ListBox1->count(), 1);
  EXPECT_EQ(Count(), "1");
  // Long enough for a tick of a restarted shuffle to show.
  QSignalSpy ticks(Form1->Timer1, &QTimer::timeout);
  EXPECT_FALSE(ticks.wait(300));
  EXPECT_FALSE(Form1->Timer1->isActive());
}

TEST_F(DrawTest, NumberIsListedPlainAndShownWithALeadingZero) {
  List({"1",  "2",  "3",  "4",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
        "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"});
  Draw();
  EXPECT_EQ(Listed().back(), "5");
  TCanvas& canvas = Form1->Image1->Canvas();
  const int width = canvas.TextWidth("05");
  // The big number's cell, on the ball colour; beyond it the disc's edge or green.
  EXPECT_EQ(PixelAt(50, 50), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(50 + width - 1, 50), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(5, 5), QColor(0, 128, 0));
  EXPECT_FALSE(Form1->Button1->isEnabled());
}

TEST_F(DrawTest, ResetDuringAShuffleEmptiesTheGameAndTheShuffleGoesOn) {
  Draw();
  Draw();
  Press();
  Click(Form1->Button3);
  EXPECT_EQ(Form1->ListBox1->count(), 0);
  EXPECT_EQ(Count(), "0");
  EXPECT_TRUE(Form1->Button1->isEnabled());
  EXPECT_TRUE(Form1->Timer1->isActive());
  EXPECT_EQ(PixelAt(100, 100), QColor(0, 128, 0));
  QSignalSpy ticks(Form1->Timer1, &QTimer::timeout);
  EXPECT_TRUE(ticks.wait(1000));
}

TEST_F(DrawTest, ExhaustedGameWaitsForResetWhateverIsAccepted) {
  Accept("1");
  Draw();
  EXPECT_FALSE(Form1->Button1->isEnabled());
  // The focus goes to what moves the game on, not on to the list out of sight.
  EXPECT_EQ(QApplication::focusWidget(), Form1->Button3);
  Accept("10");  // Accept never re-enables Start/Stop
  EXPECT_FALSE(Form1->Button1->isEnabled());
  Accept("1");
  Click(Form1->Button3);
  EXPECT_TRUE(Form1->Button1->isEnabled());
  Draw();
  EXPECT_EQ(Listed(), std::vector<QString>{"1"});
}

TEST_F(DrawTest, SmallAndUnusualMaxNumbers) {
  struct Case {
    const char* maxNumber;
    std::vector<const char*> listedBefore;
    std::vector<QString> listedAfter;  // empty: any one new number from the range
    bool enabledAfter;
  };
  const Case cases[] = {
      {"1", {}, {"1"}, false},
      {"0", {}, {"1"}, false},
      // No number can be new: the press ends at once with nothing drawn.
      {"0", {"1"}, {"1"}, false},
      {"3", {"1", "2", "3"}, {"1", "2", "3"}, false},
      {"-5", {}, {}, false},
      {"-2147483648", {"7"}, {"7"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxNumber);
    Click(Form1->Button3);
    for (const char* number : c.listedBefore) Form1->ListBox1->addItem(number);
    Accept(c.maxNumber);
    ASSERT_TRUE(Form1->Button1->isEnabled());
    Draw();
    std::vector<QString> expected(c.listedAfter.begin(), c.listedAfter.end());
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(Form1->Button1->isEnabled(), c.enabledAfter);
    EXPECT_FALSE(Form1->Timer1->isActive());
  }
}

TEST_F(DrawTest, LastFreeNumberOfALongGameIsFound) {
  for (int n = 1; n <= 5000; ++n)
    if (n != 4321) Form1->ListBox1->addItem(QString::number(n));
  Accept("5000");
  Draw();
  EXPECT_EQ(Listed().back(), "4321");
  EXPECT_EQ(Form1->ListBox1->count(), 5000);
  EXPECT_FALSE(Form1->Button1->isEnabled());
}

TEST_F(DrawTest, RaisingMaxNumberKeepsTheDrawnNumbersAndAvoidsThem) {
  for (int i = 0; i < 5; ++i) Draw();
  const auto before = Listed();
  Accept("30");
  for (int i = 0; i < 25; ++i) Draw();
  const auto after = Listed();
  ASSERT_EQ(after.size(), 30u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  std::set<int> drawn;
  for (const QString& item : after) drawn.insert(item.toInt());
  EXPECT_EQ(drawn.size(), 30u);
  EXPECT_EQ(*drawn.rbegin(), 30);
  EXPECT_FALSE(Form1->Button1->isEnabled());
}

TEST_F(DrawTest, LoweringMaxNumberBelowTheCountDrawsFromTheSmallerRange) {
  List({"5", "9", "12"});
  Accept("3");
  Draw();
  ASSERT_EQ(Form1->ListBox1->count(), 4);
  const int last = Listed().back().toInt();
  EXPECT_GE(last, 1);
  EXPECT_LE(last, 3);
  EXPECT_FALSE(Form1->Button1->isEnabled());
}

TEST_F(DrawTest, PressesDuringARevealAreDroppedButTheRestGoesThrough) {
  Press();
  bool ranInsideTheReveal = false;
  // The first events handled after the stopping press are inside its reveal.
  QTimer::singleShot(0, [&] {
    ranInsideTheReveal = Form1->ListBox1->count() == 0;
    Press();
    Click(Form1->Button3);
    Press();
    Click(Form1->Button2);
  });
  Press();
  EXPECT_TRUE(ranInsideTheReveal);
  EXPECT_EQ(Form1->ListBox1->count(), 1);
  EXPECT_EQ(Count(), "1");
  EXPECT_FALSE(Form1->Timer1->isActive());
  EXPECT_EQ(Form1->Button2->text(), "<<");
}

TEST_F(DrawTest, CloseDuringARevealLetsTheDrawFinishOnScreen) {
  SetTimeScale(20);
  Press();
  bool visibleAfterTheRequest = false;
  QTimer::singleShot(0, [&] {
    Form1->close();
    QTimer::singleShot(0, [&] { visibleAfterTheRequest = Form1->isVisible(); });
  });
  Press();
  EXPECT_TRUE(visibleAfterTheRequest);
  EXPECT_EQ(Form1->ListBox1->count(), 1);
  EXPECT_EQ(Count(), "1");
  EXPECT_FALSE(Form1->isVisible());
}

// Chi-square of observed counts against equal chances.
double ChiSquare(const std::vector<int>& counts) {
  double total = 0;
  for (int count : counts) total += count;
  const double expected = total / counts.size();
  double sum = 0;
  for (int count : counts) sum += (count - expected) * (count - expected) / expected;
  return sum;
}

TEST_F(DrawTest, FirstNumberOfAGameIsUniform) {
  std::vector<int> counts(24);
  for (int game = 0; game < 2400; ++game) {
    Draw();
    counts[static_cast<size_t>(Listed().front().toInt() - 1)]++;
    Click(Form1->Button3);
  }
  // 23 degrees of freedom: 49.7 is exceeded by chance once in a thousand.
  std::printf("first number of 2400 games: chi-square %.1f\n", ChiSquare(counts));
  EXPECT_LT(ChiSquare(counts), 49.7);
}

TEST_F(DrawTest, WholeDrawOrderIsUniform) {
  Accept("6");
  std::vector<int> counts(36);  // position x number
  for (int game = 0; game < 600; ++game) {
    for (int draw = 0; draw < 6; ++draw) Draw();
    const auto order = Listed();
    ASSERT_EQ(order.size(), 6u);
    for (size_t position = 0; position < 6; ++position)
      counts[position * 6 + static_cast<size_t>(order[position].toInt() - 1)]++;
    Click(Form1->Button3);
  }
  // 25 degrees of freedom: 52.6 is exceeded by chance once in a thousand.
  std::printf("draw order of 600 six-number games: chi-square %.1f\n", ChiSquare(counts));
  EXPECT_LT(ChiSquare(counts), 52.6);
}

}  // namespace
