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
#if PELLAMO_HAVE_XCB
#include <xcb/xcb.h>

#endif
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

namespace platform {

TApplication* Application = nullptr;

namespace {

// Qt tells an X11 window manager, through the Motif hints, that a window with
// only a close box may still be resized, and some managers then offer to
// minimise, maximise or resize it. This says move and close only, before the
// window is first mapped. Elsewhere (Wayland, Windows, no display) the
// window flags alone tell.
void OfferOnlyMoveAndClose(QWidget& window) {
#if PELLAMO_HAVE_XCB
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !window.windowHandle() || QGuiApplication::platformName() != u"xcb") return;
  xcb_connection_t* connection = x11->connection();
  if (!connection) return;
  static constexpr char kName[] = "_MOTIF_WM_HINTS";
  const auto cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return;
  enum : uint32_t {
    kFunctionsGiven = 1 << 0,
    kDecorationsGiven = 1 << 1,
    kMove = 1 << 2,
    kClose = 1 << 5,
    kBorder = 1 << 1,
    kTitle = 1 << 3,
    kMenu = 1 << 4,
  };
  // flags, functions, decorations, input mode, status
  const uint32_t hints[5] = {kFunctionsGiven | kDecorationsGiven, kMove | kClose,
                             kBorder | kTitle | kMenu, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      reply->atom, reply->atom, 32, 5, hints);
  xcb_flush(connection);
  std::free(reply);
#else
  (void)window;
#endif
}

// States in which the window manager, not the window, decides its size.
constexpr auto kHeldStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// Whether the window manager holds the window fullscreen or maximised. On
// X11 the window's _NET_WM_STATE is read: Qt's idea of the state can lag
// behind it or, under some managers (fluxbox), stay maximised after a
// restore. Elsewhere Qt's idea is all there is.
#if PELLAMO_HAVE_XCB
// The window state property and the states in it by which a manager holds a
// window, looked up once per connection to the X server.
struct HoldingAtoms {
  xcb_connection_t* connection = nullptr;
  xcb_atom_t state = XCB_ATOM_NONE;
  std::array<xcb_atom_t, 3> holding{};
};
const HoldingAtoms& HoldingAtomsOf(xcb_connection_t* connection) {
  static HoldingAtoms atoms;
  if (atoms.connection == connection) return atoms;
  static constexpr const char* kNames[] = {"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
                                           "_NET_WM_STATE_MAXIMIZED_VERT",
                                           "_NET_WM_STATE_MAXIMIZED_HORZ"};
  std::array<xcb_intern_atom_cookie_t, std::size(kNames)> cookies{};
  for (size_t i = 0; i < cookies.size(); ++i)
    cookies[i] =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
  std::array<xcb_atom_t, std::size(kNames)> found{};
  for (size_t i = 0; i < cookies.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
  }
  atoms = {connection, found[0], {found[1], found[2], found[3]}};
  return atoms;
}
#endif

bool HeldByManager(const QWidget& window) {
#if PELLAMO_HAVE_XCB
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && window.windowHandle() &&
      QGuiApplication::platformName() == u"xcb") {
    xcb_connection_t* connection = x11->connection();
    const HoldingAtoms& known = HoldingAtomsOf(connection);
    const xcb_atom_t state = known.state;
    const auto& holding = known.holding;
    const auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                                         state, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
      found = std::find(std::begin(holding), std::end(holding), atoms[i]) != std::end(holding);
    std::free(reply);
    return found;
  }
#endif
  return window.windowState() & kHeldStates;
}

// Where the window's client area stands on the screen as the display server
// has it now, where that can be asked (X11).
std::optional<QPoint> PlaceOnScreen(const QWidget& window) {
#if PELLAMO_HAVE_XCB
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection() && window.windowHandle() &&
      QGuiApplication::platformName() == u"xcb") {
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    const auto cookie = xcb_translate_coordinates(connection, id, screen->root, 0, 0);
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (!reply) return std::nullopt;
    const QPoint place(reply->dst_x, reply->dst_y);
    std::free(reply);
    // Qt's positions are in device-independent pixels.
    const qreal ratio = window.windowHandle()->devicePixelRatio();
    return QPoint(qRound(place.x() / ratio), qRound(place.y() / ratio));
  }
#else
  (void)window;
#endif
  return std::nullopt;
}

}  // namespace

TForm::TForm() : QWidget(nullptr) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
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
  // The frame may carry the window past the screen's edge.
  KeepWithinScreen();
}

int TForm::Width() const {
  // While the manager holds the window (some stretch it over the screen),
  // and until a width set meanwhile has been taken, the window's width is
  // the one it was given.
  if (widthPending_ || (outerWidth_ > 0 && isVisible() && HeldByManager(*this))) return outerWidth_;
  return width() + CountedFrame();
}

void TForm::SetWidth(int outerWidth) {
  outerWidth_ = outerWidth;
  ApplyWidth();
}

void TForm::ApplyWidth() {
  if (outerWidth_ <= 0) return;
  // Resizing a window the manager holds fullscreen or maximised makes most
  // managers drop the state and the window's place with it (openbox and
  // fluxbox put it at the screen's corner); the width waits until let go.
  widthPending_ = isVisible() && HeldByManager(*this);
  if (widthPending_) {
    heldPlace_ = PlaceOnScreen(*this);
    return;
  }
  const int client = outerWidth_ - CountedFrame();
  if (width() == client) return;
  const bool wider = client > width();
  setFixedWidth(client);
  if (wider) KeepWithinScreen();
}

void TForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) TakePendingWidth();
}

void TForm::TakePendingWidth() {
  if (!widthPending_ || HeldByManager(*this)) return;
  // Once let go, a manager gives the window back its own height (fluxbox
  // stretches it) and its frame (openbox takes it off) only after a while;
  // resizing it before then would keep theirs, or the held place. Nothing
  // may tell the window when that is done, so it looks again a few times,
  // and then takes the width all the same.
  // The manager is done once the window has its own height and frame back,
  // has left the place it held it at, and has stood still between two looks.
  const std::optional<QPoint> place = PlaceOnScreen(*this);
  const bool settled = height() == maximumHeight() &&
                       (learntFrame_ < 0 || frameGeometry().height() > height()) &&
                       settleChecks_ > 0 && place == lastPlace_ && (!place || place != heldPlace_);
  lastPlace_ = place;
  if (!settled && settleChecks_ < kSettleChecks) {
    ++settleChecks_;
    QTimer::singleShot(kSettleInterval, this, [this] { TakePendingWidth(); });
    return;
  }
  settleChecks_ = 0;
  // Qt asks for the new size at the place it last knew, which may still be
  // the held one: it is told where the window stands now.
  if (place && windowHandle()) windowHandle()->setPosition(*place);
  ApplyWidth();
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OfferOnlyMoveAndClose(*this);
  LearnFrame();
  ApplyWidth();
  KeepWithinScreen();
}

void TForm::KeepWithinScreen() {
  if (!isVisible() || isMinimized() || !screen() || HeldByManager(*this)) return;
  // The fixed place suits an ordinary screen at scale 1; a small screen or a
  // large scale could leave part of the window, and its controls, off it.
  const QRect room = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  QPoint shift;
  if (frame.right() > room.right()) shift.rx() = room.right() - frame.right();
  if (frame.left() + shift.x() < room.left()) shift.rx() = room.left() - frame.left();
  if (frame.bottom() > room.bottom()) shift.ry() = room.bottom() - frame.bottom();
  if (frame.top() + shift.y() < room.top()) shift.ry() = room.top() - frame.top();
  if (!shift.isNull()) move(pos() + shift);
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A manager letting the window go moves it back, which Qt may report as
  // the only change.
  TakePendingWidth();
  // Moves matter only until the frame is known. After that a move is the
  // user's or the manager's, into fullscreen or maximised and out again;
  // resizing the window then would fight the manager, and some (openbox,
  // fluxbox) would drop the state without giving back the frame or the place.
  if (learntFrame_ >= 0) return;
  LearnFrame();
  ApplyWidth();
}

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
#if PELLAMO_HAVE_XCB
  // A manager may change _NET_WM_STATE after it has moved the window back,
  // and Qt does not always report that as a change of state.
  constexpr uint8_t kPropertyNotify = 28;
  if (widthPending_ && eventType == "xcb_generic_event_t" &&
      (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F) == kPropertyNotify)
    QMetaObject::invokeMethod(
        this, [this] { TakePendingWidth(); }, Qt::QueuedConnection);
#endif
  return QWidget::nativeEvent(eventType, message, result);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  TakePendingWidth();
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
