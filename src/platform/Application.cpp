#include "platform/Application.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTimer>
#include <utility>

#include "platform/Accessibility.h"
#include "platform/BlockedClose.h"
#include "platform/Edit.h"
#include "platform/ErrorBox.h"
#include "platform/Graphics.h"
#include "platform/ProgramIcon.h"
#include "platform/SilentBusGuard.h"
#include "platform/UnicodeText.h"
#include "platform/WaylandReads.h"
#include "platform/X11Window.h"

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ReleaseDisplayGuard();
  Application = this;
  // The window is laid out by fixed places, left to right; a right-to-left
  // language would mirror only its Qt-managed parts (status bar, list, the
  // boxes' buttons). Set once, Qt keeps it when a translation is loaded.
  setLayoutDirection(Qt::LeftToRight);
  // Before the first widget, whose accessible name starts Qt's bridge.
  GuardAgainstSilentBus();
  InstallAccessibility();
  TakeBlockedCloseRequests();
  installEventFilter(this);
}

TApplication::~TApplication() {
  forms_.clear();
  Application = nullptr;
}

void TApplication::Initialize() {
#ifdef Q_OS_WIN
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
#else
  // The sizes are made by the build. Under X11 each window is given them
  // once before it is mapped (eventFilter): Qt would make every size again
  // and send them all twice.
  if (platformName() != u"xcb") setWindowIcon(ProgramQIcon());
#endif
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
  const int status = exec();
  // Before the application object goes, which stops Qt's Wayland threads.
  FinishWaylandReads();
  return status;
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

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
#ifndef Q_OS_WIN
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    // Menus and tooltips are windows too, but carry no icon.
    if (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog) {
      IconWords words(ProgramIconRuns());
      x11::SendIcon(*widget, [&words](std::span<uint32_t> out) { return words.Next(out); });
    }
  }
#endif
  if (event->type() == QEvent::Close && InHandler())
    if (auto* form = dynamic_cast<TForm*>(watched)) {
      deferredCloses_.emplace_back(form);
      event->ignore();
      return true;
    }
  return QApplication::eventFilter(watched, event);
}

bool TApplication::event(QEvent* event) {
  if (event->type() == TInputCutEvent::Kind()) {
    const QString message = static_cast<TInputCutEvent*>(event)->Message;
    Dispatch([&message] { throw Exception(message); });
    return true;
  }
  return QApplication::event(event);
}

void TApplication::HandleException(const Exception& error) {
  if (OnException)
    OnException(error);
  else
    ShowException(error);
}

void TApplication::ShowException(const Exception& error) {
  QString message = error.Message;
  if (!message.endsWith(u'.')) message += u'.';
  // Nothing in the message may be invisible: the box would quote a text
  // other than the one typed.
  message = WithVisibleSigns(message);
  QWidget* owner = activeWindow();
  if (!owner && !forms_.empty()) owner = forms_.front().get();
  ShowErrorBox(Title, message, owner);
}

}  // namespace platform
