#include "platform/ErrorBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/LastFrame.h"
#include "platform/MessageText.h"
#include "platform/TitleBarStates.h"
#include "platform/X11Window.h"

namespace platform {

namespace {

// How much of an error message the box shows: a message that, laid out at the
// label's width, takes more than so many lines or more height than the
// screen leaves, or holds a run of text that cannot be wrapped and is wider
// than a line, is shown as one line with its middle elided, and in full under
// the box's details.
constexpr int kMessageLineWidth = 420;
constexpr int kMessageMaxLines = 12;
// Before the box is laid out, the room its icon, margins, buttons and frame
// take beside and below the label is not known; this is more than they take
// in the styles Qt ships. Once shown, the box measures itself exactly.
constexpr int kAssumedChromeHeight = 160;

// Puts the shown text on the label, what screen readers hear of it, and
// the whole message under the details where the text is not all of it.
void ShowText(QMessageBox& box, QLabel* label, const QString& shown, const QString& message) {
  box.setText(shown);
  if (label) label->setAccessibleName(shown);
  // Details only where the text shown is not all of the message: a fit made
  // again at the box's real size may find that all of it fits after all.
  if (shown == message) {
    if (!box.detailedText().isEmpty()) box.setDetailedText({});
    return;
  }
  if (!box.detailedText().isEmpty()) return;
  box.setDetailedText(message);
  if (auto* details = box.findChild<QTextEdit*>()) {
    QTextOption option = details->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    details->document()->setDefaultTextOption(option);
    // Qt's details take no focus and have no caret, so a screen reader's
    // user, who moves by Tab and reads by moving the caret, could neither
    // reach the whole message nor read it line by line.
    details->setFocusPolicy(Qt::StrongFocus);
    details->setTabChangesFocus(true);
    details->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  }
}

// Qt's message box lets a long word take up to the whole width of a screen
// up to 1,024 pixels wide, and the box, with its icon and margins, then runs
// past the screen's edge; and a label of many lines in a tall script can run
// past its foot. This one narrows itself to the screen, fits its message to
// the label's real width and the height the screen leaves it, and stands
// over its window.
class ErrorBox : public QMessageBox {
 public:
  ErrorBox(const QString& title, const QString& message, QWidget* parent)
      : QMessageBox(QMessageBox::Critical, title, {}, QMessageBox::Ok, parent), message_(message) {
    // Qt's own title bar on Wayland offers minimising and maximising, which
    // the box does not.
    new TitleBarStates(*this);
  }

  // Dismissed once the compositor has answered the box's last frame
  // (LastFrameAnswered).
  void setVisible(bool visible) override {
    if (visible || !isVisible()) return QMessageBox::setVisible(visible);
    const LastFrameAnswered answered(*this);
    QMessageBox::setVisible(false);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QRect screen = this->screen()->availableGeometry();
    const QSize frame = FrameSize();
    const int room = screen.width() - frame.width();
    if (width() > room && layout() && layout()->hasHeightForWidth())
      setFixedSize(room, layout()->totalHeightForWidth(room));
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label && layout()) {
      const int chrome = height() - label->height();
      const int maxHeight = screen.height() - frame.height() - chrome;
      const int labelWidth = label->contentsRect().width();
      const int besideLabel = width() - labelWidth;
      QString shown =
          FitMessage(message_, label->font(), {labelWidth, kMessageMaxLines, maxHeight});
      // Qt wraps a label at half the width of a small screen; a cut line is
      // given a line's width, or what the screen leaves beside the icon and
      // margins, so that it stays one line and keeps the program's words.
      int lineWidth = labelWidth;
      if (shown != message_) {
        lineWidth = std::max(labelWidth, std::min(kMessageLineWidth, room - besideLabel));
        if (lineWidth > labelWidth) {
          shown = FitMessage(message_, label->font(), {lineWidth, kMessageMaxLines, maxHeight});
          label->setMinimumWidth(lineWidth + label->width() - labelWidth);
        }
      }
      if (shown != text() || lineWidth > labelWidth) {
        ShowText(*this, label, shown, message_);
        layout()->activate();
        // Qt sizes a box again for new text only once it is visible.
        const int boxWidth = std::min(room, std::max(width(), besideLabel + lineWidth));
        setFixedSize(boxWidth, layout()->hasHeightForWidth()
                                   ? layout()->totalHeightForWidth(boxWidth)
                                   : sizeHint().height());
      }
    }
    PlaceOverOwner(screen, frame);
  }

  // The box is placed before it is framed, by the place of its frame. A
  // manager that puts the client area there instead, and the title bar
  // above it (KWin on Xwayland), leaves the box a title bar's height above
  // centre. Once the box has the focus, and so stands where the manager put
  // it, and the manager has told the frame (on X11), the client area is
  // asked for where the frame then stands at the place.
  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::WindowActivate && !activated_) {
      activated_ = true;
      CheckFramePlace();
    }
    return handled;
  }
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override {
    if (activated_ && !framePlaceChecked_ && x11::ChangesProperty(eventType, message))
      QMetaObject::invokeMethod(
          this, [this] { CheckFramePlace(); }, Qt::QueuedConnection);
    return QMessageBox::nativeEvent(eventType, message, result);
  }

  // Qt copies a message box's text with Ctrl+C on Windows only; here it
  // copies the whole message everywhere.
  void keyPressEvent(QKeyEvent* event) override {
    if (event == QKeySequence::Copy) {
      QGuiApplication::clipboard()->setText(message_);
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  // Frame over frame, centred over the window (Qt's own placing differs by
  // platform: under Windows it leaves the box up and to the left), and then
  // moved within the screen, top left first where it is larger. Until the
  // box is framed, its frame is taken to be like its window's; `frame`, the
  // most it may be, keeps it on the screen.
  void PlaceOverOwner(const QRect& screen, const QSize& frame) {
    const QWidget* owner = parentWidget();
    QSize likely = frameGeometry().size() - size();
    if (likely.isNull() && owner) likely = owner->frameGeometry().size() - owner->size();
    QRect placed(QPoint(), size() + likely);
    placed.moveCenter(owner ? owner->frameGeometry().center() : screen.center());
    const QSize most = size() + frame;
    placed.moveLeft(
        std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - most.width())));
    placed.moveTop(
        std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - most.height())));
    askedFrameAt_ = placed.topLeft();
    move(askedFrameAt_);
  }

  void CheckFramePlace() {
    if (framePlaceChecked_) return;
    const std::optional<x11::Standing> standing = x11::StandingOf(*this);
    if (!standing || standing->frame.isNull()) return;
    framePlaceChecked_ = true;
    const QPoint frameOffset(standing->frame.left(), standing->frame.top());
    if (standing->client.topLeft() - frameOffset != askedFrameAt_)
      x11::AskForGeometry(*this, QRect(askedFrameAt_ + frameOffset, standing->client.size()));
  }

  // The window manager's frame, or before it has framed the box, a
  // generous guess at one.
  QSize FrameSize() const {
    const QSize frame = frameGeometry().size() - size();
    return {std::max(frame.width(), 2 * kAssumedFrameSide),
            std::max(frame.height(), kAssumedTitleBar)};
  }
  static constexpr int kAssumedFrameSide = 8;
  static constexpr int kAssumedTitleBar = 40;

  QString message_;
  QPoint askedFrameAt_;
  bool activated_ = false;
  bool framePlaceChecked_ = false;
};

}  // namespace

void ShowErrorBox(const QString& title, const QString& message, QWidget* owner) {
  ErrorBox box(title, message, owner);
  // The message may quote what the user typed: it is text, never markup.
  box.setTextFormat(Qt::PlainText);
  // The program's sentences read left to right whatever the quoted text holds.
  // A selectable label lays its text out as a document, which takes each
  // paragraph's direction from its first strong letter even inside an
  // isolate; a plain one takes it from the whole text, isolates kept apart.
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label) label->setTextInteractionFlags(Qt::NoTextInteraction);
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const int height = screen ? screen->availableGeometry().height() : 0;
  ShowText(box, label,
           FitMessage(message, box.font(),
                      {kMessageLineWidth, kMessageMaxLines, height - kAssumedChromeHeight}),
           message);
  box.exec();
}

}  // namespace platform
