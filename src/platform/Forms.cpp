#include "platform/Forms.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#if PELLAMO_HAVE_XCB
#include <xcb/xcb.h>

#include <QGuiApplication>
#endif
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Controls.h"
#include "platform/Graphics.h"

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
  constexpr auto held = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
  if (learntFrame_ >= 0 || (windowState() & held) || !isVisible()) return;
  if (frameGeometry().height() <= height()) return;
  learntFrame_ = std::clamp(frameGeometry().width() - width(), 0, kMaxCountedFrame);
}

int TForm::Width() const {
  return width() + CountedFrame();
}

void TForm::SetWidth(int outerWidth) {
  outerWidth_ = outerWidth;
  ApplyWidth();
}

void TForm::ApplyWidth() {
  if (outerWidth_ <= 0) return;
  const int client = outerWidth_ - CountedFrame();
  if (width() != client) setFixedWidth(client);
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OfferOnlyMoveAndClose(*this);
  LearnFrame();
  ApplyWidth();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Moves matter only until the frame is known. After that a move is the
  // user's or the manager's, into fullscreen or maximised and out again;
  // resizing the window then would fight the manager, and some (openbox,
  // fluxbox) would drop the state without giving back the frame or the place.
  if (learntFrame_ >= 0) return;
  LearnFrame();
  ApplyWidth();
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

void MessageWhileOpeningTheDisplay(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
  if (type != QtFatalMsg) {
    g_heldMessages.push_back({type, message});
    return;
  }
  (void)context;
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  QByteArray where =
      display.isEmpty() ? QByteArray("DISPLAY is not set") : "DISPLAY is \"" + display + "\"";
  if (!wayland.isEmpty()) where += ", WAYLAND_DISPLAY is \"" + wayland + "\"";
  std::fprintf(stderr,
               "pellamo: no display could be opened (%s); check that DISPLAY names a running "
               "X server, or WAYLAND_DISPLAY a running Wayland compositor\n",
               where.constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

DisplayGuard::DisplayGuard() {
  g_heldMessages.clear();
  g_handlerBeforeStart = qInstallMessageHandler(MessageWhileOpeningTheDisplay);
}

void DisplayGuard::ReleaseDisplayGuard() {
  qInstallMessageHandler(g_handlerBeforeStart);
  for (const HeldMessage& held : std::exchange(g_heldMessages, {}))
    qt_message_output(held.type, QMessageLogContext(), held.message);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ReleaseDisplayGuard();
  Application = this;
  static const bool accessibility = (QAccessible::installFactory(PlatformAccessibility), true);
  (void)accessibility;
}

TApplication::~TApplication() {
  forms_.clear();
  Application = nullptr;
}

void TApplication::Initialize() {
  // Where the window's face is missing, a Japanese face the system ships.
#ifdef Q_OS_WIN
  // Japanese Windows has the face itself; every Windows since 8 ships Meiryo
  // and Yu Gothic with its Japanese support, Vista and 7 Meiryo.
  QFont::insertSubstitutions(
      kDefaultFontName,
      {QStringLiteral("Meiryo UI"), QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI"),
       QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic")});
#else
  QFont::insertSubstitutions(kDefaultFontName,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic")});
#endif
  const QIcon icon(QStringLiteral(":/MAINICON"));
  if (!icon.isNull()) setWindowIcon(icon);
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

// How much of an error message the box shows: a message that would not fit
// in so many lines of so many pixels is shown as one line with its middle
// elided, and in full, selectable, under the box's details.
constexpr int kMessageLineWidth = 420;
constexpr int kMessageMaxLines = 12;

QString FitMessage(const QString& message, const QFontMetrics& metrics, int lineWidth,
                   int maxLines) {
  bool fits = message.count(u'\n') < maxLines;
  // Shaping a huge text only to cut it down costs seconds; its two ends are
  // all that can be shown anyway.
  constexpr qsizetype kEnd = 1000;
  QString text = message;
  if (text.size() > 2 * kEnd) {
    fits = false;
    qsizetype head = kEnd, tail = text.size() - kEnd;
    if (text[head - 1].isHighSurrogate()) --head;
    if (text[tail].isLowSurrogate()) ++tail;
    text = text.left(head) + u'…' + text.mid(tail);
  }
  // The box wraps long lines, between words or, where a word is too wide,
  // anywhere; only the number of lines can take it past the screen.
  if (fits && metrics.horizontalAdvance(text) > qsizetype{lineWidth} * maxLines) fits = false;
  if (fits) return message;
  text.replace(u'\n', u' ');
  return metrics.elidedText(text, Qt::ElideMiddle, lineWidth);
}

// Qt's message box lets a long word take up to the whole width of a screen
// up to 1,024 pixels wide, and the box, with its icon and margins, then runs
// past the screen's edge. This one narrows itself to the screen.
class ErrorBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QRect screen = this->screen()->availableGeometry();
    const int frame = frameGeometry().width() - width();
    const int room = screen.width() - std::max(frame, 2 * kAssumedFrameSide);
    if (width() <= room || !layout() || !layout()->hasHeightForWidth()) return;
    setFixedSize(room, layout()->totalHeightForWidth(room));
    QPoint centre = parentWidget() ? parentWidget()->frameGeometry().center() : screen.center();
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(centre);
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - placed.height()));
    move(placed.topLeft());
  }

 private:
  // Before the window manager has framed the box its frame is not known.
  static constexpr int kAssumedFrameSide = 8;
};

}  // namespace

void TApplication::ShowException(const Exception& error) {
  QString message = error.Message;
  if (!message.endsWith(u'.')) message += u'.';
  QWidget* owner = activeWindow();
  if (!owner && !forms_.empty()) owner = forms_.front().get();
  ErrorBox box(QMessageBox::Critical, Title, {}, QMessageBox::Ok, owner);
  // The message may quote what the user typed: it is text, never markup.
  box.setTextFormat(Qt::PlainText);
  const QString shown =
      FitMessage(message, QFontMetrics(box.font()), kMessageLineWidth, kMessageMaxLines);
  box.setText(shown);
  if (shown != message) box.setDetailedText(message);
  box.exec();
}

}  // namespace platform
