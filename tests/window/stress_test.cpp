/*
 * Drives the form through clicks and typed text and checks that its list, Start/Stop button and
 * timer still agree with the settings. One test puts each edit box in turn at extreme values while
 * the other two hold ordinary ones. The other repeats Storm::Step, which picks a weighted random
 * action, checks what that action alone must have done, and then runs the fixture's shared
 * consistency check. Expected results are worked out from the form's state before a press, since
 * the press changes it. The storm's counters show at the end that enough draws and closes really
 * happened.
 */
#include <QApplication>
#include <algorithm>
#include <random>
#include <set>

#include "draw_fixture.h"

namespace {

using StressTest = DrawTest;

TEST_F(StressTest, EverySettingAtItsExtremesGivesASoundTickAndDraw) {
  const char* const values[] = {"-2147483648", "-1", "0", "1", "24", "2147483647", "$7FFFFFFF"};
  QLineEdit* const edits[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3};
  for (QLineEdit* edit : edits) {
    for (const char* value : values) {
      SCOPED_TRACE(edit->objectName().toStdString() + " = " + value);
      // Reset empties the list and all three boxes are retyped, so only the box under test is
      // extreme and nothing carries over from the round before.
      Click(Form1->Button3);
      Type(Form1->Edit1, "24");
      Type(Form1->Edit2, "24");
      Type(Form1->Edit3, "255");
      Type(edit, value);
      Click(Form1->Button4);
      Press();
      // Emitting the signal directly gives one tick without waiting for the timer's interval.
      Form1->Timer1->timeout({});
      Press();
      EXPECT_TRUE(errors.empty());
      ExpectConsistent();
      EXPECT_LE(Form1->ListBox1->count(), 1);
      // With a highest of 0 the number 1 is still drawn, and 1 < 0 is false, so the button ends
      // disabled; with 24, 1 < 24 leaves it enabled.
      EXPECT_EQ(Form1->Button1->isEnabled(), Form1->ListBox1->count() < MaxNumber);
      EXPECT_FALSE(Form1->Timer1->isActive());
    }
  }
}

// A seeded storm of user actions and timer ticks, some of them arriving inside
// a reveal, with the game's invariants checked after every step.
class Storm {
 public:
  Storm(StressTest& test, uint32_t seed) : test_(test), random_(seed) {}

  void Step() {
    switch (Pick(10)) {
      case 0:
      case 1:
      case 2:
        PressStartStop();
        break;
      case 3:
        test_.Click(Form1->Button3);
        ExpectAfterReset();
        break;
      case 4:
        AcceptRandomSettings();
        break;
      case 5:
        test_.Click(Form1->Button2);
        break;
      case 6:
      case 7:
        if (Form1->Timer1->isActive()) Form1->Timer1->timeout({});
        break;
      default:
        DrawWithActionsInsideTheReveal();
        break;
    }
    ++events_;
    test_.ExpectConsistent();
  }
  int Events() const { return events_; }
  int Draws() const { return draws_; }
  int DeferredCloses() const { return closes_; }

 private:
  // The distribution includes both its ends, hence n - 1; n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  template <size_t N>
  const char* OneOf(const char* const (&choices)[N]) {
    return choices[Pick(static_cast<int>(N))];
  }

  // A press while the balls shuffle stops them, and draws a number whenever
  // one is left to draw.
  void PressStartStop() {
    // A press with the timer idle or the button disabled ends no shuffle, so no draw is expected
    // from it.
    const bool stops = Form1->Timer1->isActive() && Form1->Button1->isEnabled();
    const int before = Form1->ListBox1->count();
    const bool left = SomeNumberLeft();
    test_.Press();
    if (!stops) return;
    EXPECT_EQ(Form1->ListBox1->count(), before + (left ? 1 : 0));
    ExpectAfterDraw();
  }
  void ExpectAfterDraw() {
    ++draws_;
    EXPECT_FALSE(Form1->Timer1->isActive());
    EXPECT_EQ(Form1->Button1->isEnabled(), Form1->ListBox1->count() < MaxNumber);
  }
  // Whether a number from 1 to the highest is not listed yet; a highest of 0
  // draws the number 1, and one below 0 describes no numbers at all.
  static bool SomeNumberLeft() {
    if (MaxNumber < 0) return false;
    // Counting the listed numbers, not walking the range, keeps this quick when the highest is
    // 2147483647.
    std::set<int> listed;
    for (int i = 0; i < Form1->ListBox1->count(); ++i)
      listed.insert(Form1->ListBox1->item(i)->text().toInt());
    const int highest = std::max(MaxNumber, 1);
    int inRange = 0;
    // Accept can lower the highest below numbers already listed: with 5 and 20 listed and a
    // highest of 3, none is in range and 0 < 3 still leaves a number.
    for (const int number : listed) inRange += number >= 1 && number <= highest;
    return inRange < highest;
  }
  void ExpectAfterReset() {
    EXPECT_TRUE(Form1->Button1->isEnabled());
    EXPECT_EQ(Form1->ListBox1->count(), 0);
  }

  void AcceptRandomSettings() {
    static const char* const maxNumbers[] = {"1",  "3",          "5",   "24",  "75",  "0",
                                             "-3", "2147483647", "$10", "abc", "12 ", ""};
    static const char* const ballCounts[] = {"0", "1", "24", "99", "-1", "x", "$"};
    static const char* const colours[] = {"255", "32768", "-1", "$00FF00", "16777216", "- 1"};
    test_.Type(Form1->Edit1, OneOf(maxNumbers));
    test_.Type(Form1->Edit2, OneOf(ballCounts));
    test_.Type(Form1->Edit3, OneOf(colours));
    // Accept stops at the first box it can't read, so one click adds at most one error once older
    // ones are cleared.
    test_.errors.clear();
    test_.Click(Form1->Button4);
    EXPECT_LE(test_.errors.size(), 1u);
  }

  // Runs at the first events the reveal lets through.
  void DrawWithActionsInsideTheReveal() {
    if (!Form1->Timer1->isActive()) test_.Press();
    // Without a number to reveal nothing runs inside the press.
    if (!Form1->Button1->isEnabled() || Form1->ListBox1->count() >= MaxNumber) return;
    // Fewer rows than MaxNumber means some number in range is unlisted, so the press below must
    // draw: 3 rows cannot use up 1 to 5.
    const int countBefore = Form1->ListBox1->count();
    const int actions = 1 + Pick(4);
    bool closeRequested = false;
    for (int i = 0; i < actions; ++i) {
      switch (Pick(6)) {
        case 0:
          // Zero timers wait for the event loop, so they must be queued before the press whose
          // reveal is to run them.
          QTimer::singleShot(0, [this] { test_.Press(); });
          break;
        case 1:
          QTimer::singleShot(0, [this] { test_.Click(Form1->Button3); });
          break;
        case 2:
          QTimer::singleShot(0, [this] { test_.Click(Form1->Button2); });
          break;
        case 3:
          QTimer::singleShot(0, [this] { AcceptRandomSettings(); });
          break;
        case 4:
          closeRequested = true;
          QTimer::singleShot(0, [] { Form1->close(); });
          break;
        default:
          QTimer::singleShot(0, [this] { test_.Press(); });
          break;
      }
    }
    test_.Press();
    // Runs whatever is still queued before the checks, so that it does not spill into the next
    // step.
    QApplication::processEvents();
    ExpectAfterDraw();
    // Presses and Resets inside the reveal were dropped.
    EXPECT_EQ(Form1->ListBox1->count() - countBefore, 1);
    if (closeRequested) {
      // Several closes asked for in one reveal count as one.
      ++closes_;
      EXPECT_FALSE(Form1->isVisible());
      Form1->show();  // carry on as if the program had been started again
    }
    EXPECT_TRUE(Form1->isVisible());
  }

  // Held by reference, so the fixture must outlive the storm.
  StressTest& test_;
  std::mt19937 random_;
  int events_ = 0, draws_ = 0, closes_ = 0;
};

TEST_F(StressTest, ClickStormKeepsTheGameConsistent) {
  Storm storm(*this, 20261215);
  while (storm.Events() < 2500 && !HasFailure()) storm.Step();
  std::printf("storm: %d events, %d draws, %d deferred closes\n", storm.Events(), storm.Draws(),
              storm.DeferredCloses());
  // These floors fail a storm that mostly took the early returns and so tested little.
  EXPECT_GT(storm.Draws(), 200);
  EXPECT_GT(storm.DeferredCloses(), 20);
}

}  // namespace
