// A fresh main window for each test, shown on the offscreen screen, with
// errors collected instead of shown in a box.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "main.h"

class FormTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform::Application->OnException = [this](const platform::Exception& error) {
      errors.push_back(error.Message);
    };
    platform::Application->CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
  }
  void TearDown() override {
    platform::SetTimeScale(1);
    platform::Application->OnException = nullptr;
    platform::Application->FreeForms();
    Form1 = nullptr;
  }

  // Types into an edit box as a user would (replacing its text).
  static void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, text);
  }
  static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QColor PixelAt(int x, int y) const { return Form1->Image1->Bitmap().pixelColor(x, y); }

  std::vector<QString> errors;
};
