#include "platform/Forms.h"

#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <utility>

#include "platform/Graphics.h"

namespace platform {

TApplication* Application = nullptr;

TForm::TForm() : QWidget(nullptr) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

int TForm::Width() const {
  return frameGeometry().width();
}

void TForm::SetWidth(int outerWidth) {
  outerWidth_ = outerWidth;
  ApplyWidth();
}

void TForm::ApplyWidth() {
  if (outerWidth_ <= 0) return;
  const int frame = frameGeometry().width() - width();
  if (width() != outerWidth_ - frame) setFixedWidth(outerWidth_ - frame);
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ApplyWidth();
}

void TForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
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

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Application = this;
}

TApplication::~TApplication() {
  forms_.clear();
  Application = nullptr;
}

void TApplication::Initialize() {
  QFont::insertSubstitutions(kDefaultFontName,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic")});
  const QIcon icon(QStringLiteral(":/MAINICON"));
  if (!icon.isNull()) setWindowIcon(icon);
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

void TApplication::ShowException(const Exception& error) {
  QString message = error.Message;
  if (!message.endsWith(u'.')) message += u'.';
  QMessageBox box(QMessageBox::Critical, Title, message, QMessageBox::Ok);
  box.exec();
}

}  // namespace platform
