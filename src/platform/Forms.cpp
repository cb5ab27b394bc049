#include "platform/Forms.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTimer>
#if PELLAMO_HAVE_XCB
#include <xcb/xcb.h>

#include <QGuiApplication>
#endif
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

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
  learntFrame_ = CountedFrame();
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
  if (held("could not connect to display") || held("Failed to create wl_display")) {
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
    QString reason = plugin ? *plugin : message.section(u'\n', 0, 0);
    reason = reason.simplified();
    std::fprintf(stderr, "pellamo: the window system could not be started: %s\n",
                 reason.toLocal8Bit().constData());
  }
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
// in so many lines of so many pixels, or holds a run of text that cannot be
// wrapped and is wider than a line, is shown as one line with its middle
// elided, and in full, selectable, under the box's details.
constexpr int kMessageLineWidth = 420;
constexpr int kMessageMaxLines = 12;
// Shaping a huge text only to cut it down costs seconds; a message longer
// than this never fits anyway.
constexpr qsizetype kMessageLongest = 2000;

constexpr QChar kPopIsolate(0x2069), kFirstStrongIsolate(0x2068);

// Every character a text layout may break a line at, by Unicode's rules.
bool IsLineBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B:  // vertical tab
    case 0x0C:  // form feed
    case 0x85:  // next line
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

int CountLines(QStringView text) {
  int lines = 1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsLineBreak(text[i])) continue;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    ++lines;
  }
  return lines;
}

// The widest piece of the text between two places where it may wrap.
int WidestUnbreakable(const QString& text, const QFontMetrics& metrics) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  int widest = 0;
  qsizetype start = 0;
  for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
    // Blanks at the end of a line hang past it.
    widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, at - start).trimmed()));
    start = at;
  }
  return widest;
}

bool OpensIsolate(QChar c) {
  return c.direction() == QChar::DirLRI || c.direction() == QChar::DirRLI ||
         c.direction() == QChar::DirFSI;
}

// head, an ellipsis and tail, with the isolates that head leaves open closed
// before the ellipsis, and those tail closes opened after it: a cut through
// an isolated text then cannot turn the words around it.
QString JoinAtEllipsis(QStringView head, QStringView tail) {
  int open = 0, unopened = 0;
  for (const QChar c : head) {
    if (OpensIsolate(c)) ++open;
    if (c == kPopIsolate && open > 0) --open;
  }
  int depth = 0;
  for (const QChar c : tail) {
    if (OpensIsolate(c)) ++depth;
    if (c == kPopIsolate) depth > 0 ? --depth : ++unopened;
  }
  return head.toString() + QString(open, kPopIsolate) + u'…' +
         QString(unopened, kFirstStrongIsolate) + tail.toString();
}

// The text cut down to one line of the given width by taking out its middle,
// between whole characters (never inside a surrogate pair or a combining
// sequence).
QString ElideMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (text.size() <= kMessageLongest && metrics.horizontalAdvance(text) <= width) return text;
  const std::vector<qsizetype> bounds = CharacterBoundaries(text);
  const qsizetype characters = static_cast<qsizetype>(bounds.size()) - 1;
  auto keeping = [&](qsizetype each) {
    return JoinAtEllipsis(QStringView(text).left(bounds[each]),
                          QStringView(text).mid(bounds[characters - each]));
  };
  // The most characters kept at each end that still fit; a line never holds
  // a thousand of them.
  qsizetype low = 0, high = std::min<qsizetype>((characters - 1) / 2, kMessageLongest / 2);
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(keeping(middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return keeping(low);
}

QString FitMessage(const QString& message, const QFontMetrics& metrics, int lineWidth,
                   int maxLines) {
  const bool fits = message.size() <= kMessageLongest && CountLines(message) <= maxLines &&
                    metrics.horizontalAdvance(message) <= qsizetype{lineWidth} * maxLines &&
                    WidestUnbreakable(message, metrics) <= lineWidth;
  if (fits) return message;
  QString line = message;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (QChar& c : line)
    if (IsLineBreak(c)) c = u' ';
  return ElideMiddle(line, metrics, lineWidth);
}

// The text as screen readers are to hear it: a control character, which the
// screen shows as a box, becomes its visible symbol (U+2400 and on), where a
// NUL would otherwise end the text on its way to the screen reader.
QString WithControlPictures(QString text) {
  for (QChar& c : text) {
    if (c.category() != QChar::Other_Control || c == u'\t' || IsLineBreak(c)) continue;
    if (c.unicode() < 0x20)
      c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7F)
      c = QChar(0x2421);
  }
  return text;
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
  // The program's sentences read left to right whatever the quoted text holds.
  // A selectable label lays its text out as a document, which takes each
  // paragraph's direction from its first strong letter even inside an
  // isolate; a plain one takes it from the whole text, isolates kept apart.
  // (The box still copies its text with Ctrl+C.)
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label) label->setTextInteractionFlags(Qt::NoTextInteraction);
  const QString shown =
      FitMessage(message, QFontMetrics(box.font()), kMessageLineWidth, kMessageMaxLines);
  box.setText(shown);
  if (const QString spoken = WithControlPictures(shown); label && spoken != shown)
    label->setAccessibleName(spoken);
  if (shown != message) {
    box.setDetailedText(message);
    if (auto* details = box.findChild<QTextEdit*>()) {
      QTextOption option = details->document()->defaultTextOption();
      option.setTextDirection(Qt::LeftToRight);
      details->document()->setDefaultTextOption(option);
    }
  }
  box.exec();
}

}  // namespace platform
