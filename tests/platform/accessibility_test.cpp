#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "accessibility_recorder.h"
#include "platform/Controls.h"
#include "platform/Disclosure.h"
#include "platform/StandInAccessible.h"

using namespace platform;

namespace {

QAccessibleTextInterface* TextOf(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->textInterface() : nullptr;
}

// Screen readers read a value up to the end of the attribute run they are
// given; a run that stops short cuts the value short.
TEST(EditAccessibility, OneAttributeRunCoversTheWholeValue) {
  for (const QString text : {"", "5", "24", "255", "2147483647", "抽選12"}) {
    SCOPED_TRACE(text.toStdString());
    TEdit edit(text, nullptr);
    QAccessibleTextInterface* read = TextOf(&edit);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->characterCount(), text.size());
    EXPECT_EQ(read->text(0, read->characterCount()), text);
    for (int offset = 0; offset <= text.size(); ++offset) {
      int start = -2, end = -2;
      read->attributes(offset, &start, &end);
      EXPECT_EQ(start, 0) << "at " << offset;
      EXPECT_EQ(end, text.size()) << "at " << offset;
    }
  }
}

// A control character is read as the error box shows it, not as the end of
// the text; the offsets stay those of the edit's own text.
TEST(EditAccessibility, ControlCharactersAreReadAsTheirPictures) {
  TEdit edit(QString::fromUtf16(u"12\0ab\x7f", 6), nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
  EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("12␀ab␡"));
  QAccessibleTextInterface* read = accessible->textInterface();
  EXPECT_EQ(read->characterCount(), 6);
  EXPECT_EQ(read->text(2, 4), QStringLiteral("␀a"));
  int start = 0, end = 0;
  EXPECT_EQ(read->textAtOffset(4, QAccessible::CharBoundary, &start, &end), QStringLiteral("b"));
  EXPECT_EQ(start, 4);
}

TEST(EditAccessibility, SelectionCursorAndEditingReachTheEdit) {
  TEdit edit(QStringLiteral("12345"), nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_TRUE(accessible->state().editable);
  QAccessibleTextInterface* read = accessible->textInterface();
  read->setSelection(0, 1, 3);
  EXPECT_EQ(edit.selectedText(), QStringLiteral("23"));
  int start = 0, end = 0;
  read->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
  read->removeSelection(0);
  EXPECT_EQ(read->selectionCount(), 0);
  read->setCursorPosition(4);
  EXPECT_EQ(edit.cursorPosition(), 4);
  auto* write = static_cast<QAccessibleEditableTextInterface*>(
      accessible->interface_cast(QAccessible::EditableTextInterface));
  ASSERT_NE(write, nullptr);
  write->replaceText(1, 3, QStringLiteral("x"));
  EXPECT_EQ(edit.text(), QStringLiteral("1x45"));
  write->deleteText(0, 1);
  write->insertText(3, QStringLiteral("9"));
  EXPECT_EQ(edit.text(), QStringLiteral("x459"));
  edit.setReadOnly(true);
  write->insertText(0, QStringLiteral("7"));
  EXPECT_EQ(edit.text(), QStringLiteral("x459"));
  EXPECT_TRUE(accessible->state().readOnly);
}

// A screen reader's review by pointer finds each character where it is drawn.
TEST(EditAccessibility, EachCharactersPlaceLeadsBackToIt) {
  TEdit edit(QStringLiteral("2147483647"), nullptr);
  edit.resize(120, 24);
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  edit.setCursorPosition(3);
  QAccessibleTextInterface* read = TextOf(&edit);
  const QRect whole(edit.mapToGlobal(QPoint()), edit.size());
  for (int offset = 0; offset < read->characterCount(); ++offset) {
    const QRect place = read->characterRect(offset);
    EXPECT_TRUE(whole.contains(place.center())) << "offset " << offset;
    EXPECT_EQ(read->offsetAtPoint(place.center() - QPoint(place.width() / 4, 0)), offset)
        << "offset " << offset;
  }
  EXPECT_FALSE(read->characterRect(read->characterCount()).isValid());
}

// Entering a list says which item the focus stands on, as moving in it does.
TEST(ListBoxAccessibility, EnteringTheListNamesTheCurrentItem) {
  QWidget window;
  QPushButton before(&window);
  TListBox list(&window, 20);
  list.addItems({QStringLiteral("24"), QStringLiteral("7")});
  list.setCurrentRow(1);
  list.setCurrentRow(0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  before.setFocus();
  AccessibilityRecorder recorder;
  if (!AccessibilityRecorder::Available())
    GTEST_SKIP() << "no accessibility bridge on this platform";
  // The list's focus events, by the item they name (-1: the list itself).
  const auto focusNamed = [&list] {
    std::vector<int> named;
    for (const auto& event : AccessibilityRecorder::Events())
      if (event.type == QAccessible::Focus && event.object == &list) named.push_back(event.child);
    return named;
  };
  list.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(list.hasFocus());
  // The item is named last: a screen reader keeps the last focus it is told.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(focusNamed(), std::vector<int>({-1, 0}));
  // An empty list has no item to name.
  before.setFocus();
  list.clear();
  AccessibilityRecorder::Events().clear();
  list.setFocus(Qt::TabFocusReason);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(focusNamed(), std::vector<int>({-1}));
}

// A button that shows and hides part of the window is read as a disclosure:
// expandable, then expanded or collapsed as it was last told, through the
// interface Qt had made for it before it was told too; the rest is Qt's own
// button.
// Once Qt has deleted the interface stood for (as a list deletes its items'
// when its rows change), a screen reader asking the stand-in hears of a
// control gone, not of a live one.
TEST(StandInAccessible, AnswersAsGoneOnceWhatItStandsForIs) {
  auto* widget = new QWidget;
  QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(widget);
  ASSERT_NE(inner, nullptr);
  const StandInAccessible standIn(inner);
  EXPECT_TRUE(standIn.isValid());
  EXPECT_FALSE(standIn.state().invalid);
  delete widget;
  EXPECT_FALSE(standIn.isValid());
  EXPECT_TRUE(standIn.state().invalid);
  EXPECT_EQ(standIn.object(), nullptr);
  EXPECT_EQ(standIn.childCount(), 0);
}

TEST(DisclosureAccessibility, ReadsAsExpandedOrCollapsedAndStaysAButton) {
  QPushButton button(QStringLiteral(">>"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
  ASSERT_NE(accessible, nullptr);
  EXPECT_FALSE(accessible->state().expandable);
  EXPECT_FALSE(accessible->state().expanded || accessible->state().collapsed);
  for (const bool expanded : {false, true, true, false}) {
    SCOPED_TRACE(expanded ? "expanded" : "collapsed");
    SetExpanded(&button, expanded);
    ASSERT_EQ(QAccessible::queryAccessibleInterface(&button), accessible);
    const QAccessible::State state = accessible->state();
    EXPECT_TRUE(state.expandable);
    EXPECT_EQ(state.expanded, expanded);
    EXPECT_EQ(state.collapsed, !expanded);
    EXPECT_TRUE(state.focusable);
  }
  EXPECT_EQ(accessible->role(), QAccessible::Button);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral(">>"));
  EXPECT_EQ(button.text(), QStringLiteral(">>"));
  QAccessibleActionInterface* actions = accessible->actionInterface();
  ASSERT_NE(actions, nullptr);
  QSignalSpy clicked(&button, &QPushButton::clicked);
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }));  // released after a moment
}

// Screen readers are told each change, and nothing when the state stays.
TEST(DisclosureAccessibility, EachChangeIsSentOnce) {
  QPushButton button(QStringLiteral(">>"));
  SetExpanded(&button, false);
  AccessibilityRecorder recorder;
  if (!AccessibilityRecorder::Available())
    GTEST_SKIP() << "no accessibility bridge on this platform";
  for (const bool expanded : {true, true, false, false, true}) SetExpanded(&button, expanded);
  int changes = 0;
  for (const auto& event : AccessibilityRecorder::Events())
    if (event.type == QAccessible::StateChanged && event.object == &button) ++changes;
  EXPECT_EQ(changes, 3);
}

}  // namespace

namespace {}  // namespace
