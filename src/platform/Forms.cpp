#include "platform/Forms.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/Graphics.h"
#include "platform/MessageText.h"
#include "platform/X11Window.h"

namespace platform {

TApplication* Application = nullptr;

namespace {

// States in which the window manager, not the window, decides its size.
constexpr auto kHeldStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// How far a frame must move to lie within room: not at all where it does,
// otherwise just enough, its top left corner kept in sight first.
QPoint ShiftWithin(const QRect& frame, const QRect& room) {
  QPoint shift;
  if (frame.right() > room.right()) shift.rx() = room.right() - frame.right();
  if (frame.left() + shift.x() < room.left()) shift.rx() = room.left() - frame.left();
  if (frame.bottom() > room.bottom()) shift.ry() = room.bottom() - frame.bottom();
  if (frame.top() + shift.y() < room.top()) shift.ry() = room.top() - frame.top();
  return shift;
}

}  // namespace

TForm::TForm() : QWidget(nullptr) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  answerWait_.setSingleShot(true);
  answerWait_.setInterval(kAnswerWait);
  connect(&answerWait_, &QTimer::timeout, this, [this] { FollowManager(); });
}

x11::Standing TForm::StandingNow() const {
  if (std::optional<x11::Standing> standing = x11::StandingOf(*this)) return *standing;
  const QRect frame = frameGeometry(), client = geometry();
  return {client,
          QMargins(client.left() - frame.left(), client.top() - frame.top(),
                   frame.right() - client.right(), frame.bottom() - client.bottom()),
          bool(windowState() & kHeldStates)};
}

int TForm::CountedFrame() const {
  if (learntFrame_ >= 0) return learntFrame_;
  return std::clamp(frameGeometry().width() - width(), 0, kMaxCountedFrame);
}

void TForm::LearnFrame() {
  // A frame with a title bar is the manager's frame for the normal state; a
  // fullscreen window has none, and a maximised one may lose its sides.
  // (Qt's idea of the state may lag behind or, under some managers, stay
  // maximised after a restore; it only keeps a frame from being learnt.)
  if (learntFrame_ >= 0 || (windowState() & (kHeldStates | Qt::WindowMinimized)) || !isVisible())
    return;
  if (frameGeometry().height() <= height()) return;
  learntFrame_ = CountedFrame();
  ownFrame_ = StandingNow().frame;
  // The frame may carry the window past the screen's edge.
  KeepWithinScreen();
}

int TForm::Width() const {
  // While the manager holds the window (some stretch it over the screen),
  // and until a width set meanwhile has been taken, the window's width is
  // the one it was given.
  if (widthPending_ || (outerWidth_ > 0 && isVisible() && StandingNow().held)) return outerWidth_;
  return width() + CountedFrame();
}

void TForm::SetWidth(int outerWidth) {
  outerWidth_ = outerWidth;
  ApplyWidth();
}

void TForm::ApplyWidth() {
  if (outerWidth_ <= 0) return;
  // Resizing a window the manager holds fullscreen or maximised makes most
  // managers drop the state and the window's place with it; the width
  // waits until the manager lets the window go, and is then taken where the
  // window stood before.
  if (widthPending_ || (isVisible() && StandingNow().held)) {
    widthPending_ = true;
    placeRequests_ = 0;
    FollowManager();
    return;
  }
  const int client = outerWidth_ - CountedFrame();
  if (width() == client) return;
  const bool wider = client > width();
  setFixedWidth(client);
  if (wider) KeepWithinScreen();
}

void TForm::FollowSoon() {
  if (followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        FollowManager();
      },
      Qt::QueuedConnection);
}

void TForm::FollowManager() {
  if (!isVisible() || isMinimized()) return;
  const x11::Standing now = StandingNow();
  if (!widthPending_) {
    // Where the window stands at its own size, in its own frame and not
    // held, is its own place. A manager taking hold of it changes its frame,
    // size and state one step at a time (fluxbox takes the frame's sides off
    // and moves it into the corner before it stretches it and says so).
    if (!now.held && now.client.size() == minimumSize() && ownFrame_ && now.frame == *ownFrame_)
      ownPlace_ = now.client.topLeft();
    return;
  }
  if (now.held) {
    answerWait_.stop();
    placeRequests_ = 0;
    return;
  }
  // Let go: the width is taken at the window's own place, asked for with
  // the size in one request. Whatever the manager does in answer (fluxbox
  // moves a resized window to its corner) or did on letting go, the window
  // asks again until it stands there, a bounded number of times.
  QRect wanted(ownPlace_.value_or(now.client.topLeft()),
               QSize(outerWidth_ - CountedFrame(), minimumHeight()));
  if (screen())
    wanted.translate(ShiftWithin(wanted.marginsAdded(ownFrame_.value_or(QMargins())),
                                 screen()->availableGeometry()));
  if (now.client == wanted || placeRequests_ >= kMaxPlaceRequests) {
    widthPending_ = false;
    placeRequests_ = 0;
    answerWait_.stop();
    if (now.client == wanted) ownPlace_ = wanted.topLeft();
    return;
  }
  ++placeRequests_;
  // Qt would ask for a new size at the place it last knew, which may still
  // be the held one; the size limits are opened to let both sizes through
  // the one request, and closed again on the new one.
  setMinimumWidth(std::min(width(), wanted.width()));
  setMaximumWidth(std::max(width(), wanted.width()));
  setGeometry(wanted);
  setFixedSize(wanted.size());
  // A manager need not answer a request that changes nothing it shows.
  answerWait_.start();
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  x11::OfferOnlyMoveAndClose(*this);
  LearnFrame();
  ApplyWidth();
  KeepWithinScreen();
}

void TForm::KeepWithinScreen() {
  if (!isVisible() || isMinimized() || !screen() || StandingNow().held) return;
  // The fixed place suits an ordinary screen at scale 1; a small screen or a
  // large scale could leave part of the window, and its controls, off it.
  const QPoint shift = ShiftWithin(frameGeometry(), screen()->availableGeometry());
  if (!shift.isNull()) move(pos() + shift);
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FollowSoon();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FollowSoon();
  // Moves matter only until the frame is known. After that a move is the
  // user's or the manager's, into fullscreen or maximised and out again;
  // resizing the window then would fight the manager, and some (openbox,
  // fluxbox) would drop the state without giving back the frame or the place.
  if (learntFrame_ >= 0) return;
  LearnFrame();
  ApplyWidth();
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FollowSoon();
}

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // A manager may change the window's state after it has moved it back, or
  // move it where Qt sees no change; Qt does not report every such step.
  if (x11::ChangesStateOrGeometry(eventType, message)) FollowSoon();
  return QWidget::nativeEvent(eventType, message, result);
}

void TForm::SetClientSize(int width, int height) {
  setFixedSize(width, height);
}

void TForm::closeEvent(QCloseEvent* event) {
  if (Application && Application->InHandler()) {
    Application->DeferClose(this);
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

namespace {

struct HeldMessage {
  QtMsgType type;
  QString message;
};
QtMessageHandler g_handlerBeforeStart = nullptr;
std::vector<HeldMessage> g_heldMessages;

[[noreturn]] void CannotStart(QString reason) {
  std::fprintf(stderr, "pellamo: the window system could not be started: %s\n",
               reason.simplified().toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

void MessageWhileOpeningTheDisplay(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
  (void)context;
  if (type != QtFatalMsg) {
    g_heldMessages.push_back({type, message});
    return;
  }
  auto held = [](const char* words) -> const QString* {
    for (const HeldMessage& m : g_heldMessages)
      if (m.message.contains(QLatin1String(words), Qt::CaseInsensitive)) return &m.message;
    return nullptr;
  };
  if (held("Failed to create wl_display")) {
    // Wayland was asked for (QT_QPA_PLATFORM), and no compositor answered.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray where = wayland.isEmpty() ? QByteArray("WAYLAND_DISPLAY is not set")
                                               : "WAYLAND_DISPLAY is \"" + wayland + "\"";
    std::fprintf(stderr,
                 "pellamo: no Wayland compositor could be reached (%s); check that one is "
                 "running, or leave QT_QPA_PLATFORM unset to use X11\n",
                 where.constData());
  } else if (held("could not connect to display")) {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray where =
        display.isEmpty() ? QByteArray("DISPLAY is not set") : "DISPLAY is \"" + display + "\"";
    if (!wayland.isEmpty()) where += ", WAYLAND_DISPLAY is \"" + wayland + "\"";
    std::fprintf(stderr,
                 "pellamo: no display could be opened (%s); check that DISPLAY names a running "
                 "X server, or WAYLAND_DISPLAY a running Wayland compositor\n",
                 where.constData());
  } else {
    // Another reason, such as a platform plugin that cannot be found: Qt's
    // own word on it, in one line.
    const QString* plugin = held("Qt platform plugin");
    CannotStart(plugin ? *plugin : message.section(u'\n', 0, 0));
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

DisplayGuard::DisplayGuard() {
#ifdef Q_OS_UNIX
  // A standard descriptor closed at start would be taken by the first file
  // opened, the display's connection among them, and Qt's first warning would
  // then be written into it. Each is opened on /dev/null instead (open takes
  // the lowest free number).
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)open("/dev/null", O_RDWR);
#endif
  g_heldMessages.clear();
  g_handlerBeforeStart = qInstallMessageHandler(MessageWhileOpeningTheDisplay);
}

void DisplayGuard::ReleaseDisplayGuard() {
  // A platform that started without a screen (linuxfb with no framebuffer)
  // would abort on the first window, dumping core.
  if (!QGuiApplication::primaryScreen()) {
    QStringList said;
    for (const HeldMessage& held : g_heldMessages) said << held.message.simplified();
    CannotStart(
        QStringLiteral("the \"%1\" platform has no screen%2")
            .arg(QGuiApplication::platformName(),
                 said.isEmpty() ? QString() : " (" + said.join(QStringLiteral("; ")) + ")"));
  }
  qInstallMessageHandler(g_handlerBeforeStart);
  for (const HeldMessage& held : std::exchange(g_heldMessages, {}))
    qt_message_output(held.type, QMessageLogContext(), held.message);
}

namespace {
// A form is a frame with a title, so that screen readers find the window.
QAccessibleInterface* FormAccessibility(const QString&, QObject* object) {
  if (auto* form = dynamic_cast<TForm*>(object))
    return new QAccessibleWidget(form, QAccessible::Window);
  return nullptr;
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ReleaseDisplayGuard();
  Application = this;
  // The window is laid out by fixed places, left to right; a right-to-left
  // language would mirror only its Qt-managed parts (status bar, list, the
  // boxes' buttons). Set once, Qt keeps it when a translation is loaded.
  setLayoutDirection(Qt::LeftToRight);
  static const bool accessibility = (QAccessible::installFactory(FormAccessibility), true);
  (void)accessibility;
}

TApplication::~TApplication() {
  forms_.clear();
  Application = nullptr;
}

void TApplication::Initialize() {
  // Where the window's face is missing, a Japanese face the system ships.
#ifdef Q_OS_WIN
  // Japanese Windows has the face itself; elsewhere which Japanese faces are
  // there depends on the edition and the optional fonts installed.
  QFont::insertSubstitutions(
      kDefaultFontName,
      {QStringLiteral("Meiryo UI"), QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI"),
       QStringLiteral("MS UI Gothic"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic")});
#else
  QFont::insertSubstitutions(kDefaultFontName,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic")});
#endif
  // The picture is 32 x 32; task bars and window switchers ask for other
  // sizes, which they would otherwise scale it to themselves, blurred. Larger
  // ones are whole multiples of its pixels; smaller ones are smoothed.
  const QImage picture(QStringLiteral(":/MAINICON"));
  if (!picture.isNull()) {
    QIcon icon;
    for (const int size : kIconSizes)
      icon.addPixmap(QPixmap::fromImage(picture.scaled(
          size, size, Qt::IgnoreAspectRatio,
          size < picture.width() ? Qt::SmoothTransformation : Qt::FastTransformation)));
    setWindowIcon(icon);
  }
  // Wayland compositors find the icon and name through the desktop entry.
  setDesktopFileName(QStringLiteral("pellamo"));
  LoadQtTranslation(QLocale::system());
}

bool TApplication::LoadQtTranslation(const QLocale& locale) {
  if (qtTranslation_) removeTranslator(qtTranslation_.get());
  qtTranslation_.reset();
  auto translation = std::make_unique<QTranslator>();
  const QString folders[] = {applicationDirPath() + QStringLiteral("/translations"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  for (const QString& folder : folders) {
    if (translation->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      installTranslator(translation.get());
      qtTranslation_ = std::move(translation);
      return true;
    }
  }
  return false;
}

void TApplication::FreeForms() {
  forms_.clear();
}

int TApplication::Run() {
  if (!Title.isEmpty()) setApplicationDisplayName(Title);
  if (forms_.empty()) return 0;
  forms_.front()->show();
  return exec();
}

void TApplication::ProcessMessages() {
  processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessagesUntil(TClock::time_point deadline) {
  ProcessMessages();
  const auto remaining = deadline - Now();
  if (remaining <= TClock::duration::zero()) return;
  // A precise timer: a coarse one may fire early, and the wait for events
  // below would then have nothing left to wake it.
  const auto real = std::chrono::ceil<std::chrono::milliseconds>(remaining / TimeScale());
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.setSingleShot(true);
  wake.start(real);
  processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  ++handlerDepth_;
  try {
    handler();
  } catch (const Exception& error) {
    HandleException(error);
  } catch (const std::exception& error) {
    HandleException(Exception(QString::fromUtf8(error.what())));
  } catch (...) {
    HandleException(Exception(QStringLiteral("不明なエラーが発生しました")));
  }
  --handlerDepth_;
  if (handlerDepth_ > 0) return;
  for (auto pending = std::exchange(deferredCloses_, {}); QWidget * window : pending)
    if (window) window->close();
}

void TApplication::DeferClose(QWidget* window) {
  deferredCloses_.emplace_back(window);
}

void TApplication::HandleException(const Exception& error) {
  if (OnException)
    OnException(error);
  else
    ShowException(error);
}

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
  if (shown == message || !box.detailedText().isEmpty()) return;
  box.setDetailedText(message);
  if (auto* details = box.findChild<QTextEdit*>()) {
    QTextOption option = details->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    details->document()->setDefaultTextOption(option);
    // Qt's details take no focus, so a screen reader's user, who moves by
    // Tab, could never reach the whole message.
    details->setFocusPolicy(Qt::StrongFocus);
    details->setTabChangesFocus(true);
  }
}

// Qt's message box lets a long word take up to the whole width of a screen
// up to 1,024 pixels wide, and the box, with its icon and margins, then runs
// past the screen's edge; and a label of many lines in a tall script can run
// past its foot. This one narrows itself to the screen, then fits its message
// to the label's real width and the height the screen leaves it.
class ErrorBox : public QMessageBox {
 public:
  ErrorBox(const QString& title, const QString& message, QWidget* parent)
      : QMessageBox(QMessageBox::Critical, title, {}, QMessageBox::Ok, parent), message_(message) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QRect screen = this->screen()->availableGeometry();
    const QSize frame = FrameSize();
    const int room = screen.width() - frame.width();
    bool resized = false;
    if (width() > room && layout() && layout()->hasHeightForWidth()) {
      setFixedSize(room, layout()->totalHeightForWidth(room));
      resized = true;
    }
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label && layout()) {
      const int chrome = height() - label->height();
      const QString shown = FitMessage(message_, label->font(),
                                       {label->contentsRect().width(), kMessageMaxLines,
                                        screen.height() - frame.height() - chrome});
      if (shown != text()) {
        ShowText(*this, label, shown, message_);
        layout()->activate();
        setFixedSize(width(), layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                            : sizeHint().height());
        resized = true;
      }
    }
    // Qt placed the box for the size it had; a new size is placed again,
    // over the window and within the screen.
    if (!resized) return;
    QPoint centre = parentWidget() ? parentWidget()->frameGeometry().center() : screen.center();
    QRect placed(QPoint(), size() + frame);
    placed.moveCenter(centre);
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
    move(placed.topLeft());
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
};

}  // namespace

void TApplication::ShowException(const Exception& error) {
  QString message = error.Message;
  if (!message.endsWith(u'.')) message += u'.';
  // Nothing in the message may be invisible: the box would quote a text
  // other than the one typed.
  message = WithVisibleSigns(message);
  QWidget* owner = activeWindow();
  if (!owner && !forms_.empty()) owner = forms_.front().get();
  ErrorBox box(Title, message, owner);
  // The message may quote what the user typed: it is text, never markup.
  box.setTextFormat(Qt::PlainText);
  // The program's sentences read left to right whatever the quoted text holds.
  // A selectable label lays its text out as a document, which takes each
  // paragraph's direction from its first strong letter even inside an
  // isolate; a plain one takes it from the whole text, isolates kept apart.
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label) label->setTextInteractionFlags(Qt::NoTextInteraction);
  const QScreen* screen = owner ? owner->screen() : primaryScreen();
  const int height = screen ? screen->availableGeometry().height() : 0;
  ShowText(box, label,
           FitMessage(message, box.font(),
                      {kMessageLineWidth, kMessageMaxLines, height - kAssumedChromeHeight}),
           message);
  box.exec();
}

}  // namespace platform
