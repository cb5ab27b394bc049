// The main window with reveals shortened to a fraction of a millisecond and
// presses that reseed from a counter instead of the clock.
#pragma once

#include <set>
#include <stdexcept>
#include <vector>

#include "form_fixture.h"

class DrawTest : public FormTest {
 public:
  void SetUp() override {
    FormTest::SetUp();
    platform::SetTimeScale(100'000);
    platform::SetRandomizeSource([this] { return ++seed; });
  }
  void TearDown() override {
    platform::SetRandomizeSource(nullptr);
    FormTest::TearDown();
  }

  void Press() { Click(Form1->Button1); }
  // A draw: a press that starts the shuffle, a press that draws. Should the
  // first press not start it, the test ends there (an ASSERT here would only
  // end this helper).
  void Draw() {
    Press();
    if (!Form1->Timer1->isActive())
      throw std::runtime_error("the first press of Start/Stop did not start the shuffle");
    Press();
  }
  void Accept(const QString& maxNumber) {
    Type(Form1->Edit1, maxNumber);
    Click(Form1->Button4);
  }
  std::vector<QString> Listed() const {
    std::vector<QString> items;
    for (int i = 0; i < Form1->ListBox1->count(); ++i)
      items.push_back(Form1->ListBox1->item(i)->text());
    return items;
  }
  void List(std::initializer_list<const char*> numbers) {
    for (const char* number : numbers) Form1->ListBox1->addItem(number);
  }
  QString Count() const { return Form1->StatusBar1->Panel(0)->text(); }

  // No number listed twice, and the count shows the list's length.
  void ExpectConsistent() const {
    const auto items = Listed();
    EXPECT_EQ(std::set<QString>(items.begin(), items.end()).size(), items.size());
    EXPECT_EQ(Count(), QString::number(items.size()));
  }

  uint32_t seed = 0;
};
