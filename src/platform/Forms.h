// The application object and the window base class of the stand-in platform.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/X11Window.h"

namespace platform {

// A top-level window that the user cannot resize, with a close box and no
// minimise or maximise box. Widths are outer widths, frame included, but of
// the side frames the window manager draws only kMaxCountedFrame pixels are
// counted: a window set to an outer width then keeps at least that width less
// kMaxCountedFrame for its client area, and a thicker frame makes it wider on
// screen instead of cutting into what it shows.
class TForm : public QWidget {
 public:
  TForm();

  int Width() const;
  void SetWidth(int outerWidth);
  void SetClientSize(int width, int height);

  // Run once the form is built, before it is first shown.
  std::function<void()> OnCreate;

 protected:
  // A close request that arrives while an event handler is still running
  // (inside a paced wait) only marks the program to end; the window closes
  // when that handler returns.
  void closeEvent(QCloseEvent* event) override;
  // The frame's thickness is known only once the window is on screen; the
  // outer width asked for before then is kept and taken up here.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void ApplyWidth();
  // The window as the display server has it now, or as Qt has it where the
  // server cannot be asked.
  x11::Standing StandingNow() const;
  // Notes where the window stands at its own size, or, with a width pending
  // and the manager done holding the window, asks for that width there.
  void FollowManager();
  // The same, once the events now pending have been handled.
  void FollowSoon();
  // Moves the window just enough to lie within the screen's free area.
  void KeepWithinScreen();
  int CountedFrame() const;
  void LearnFrame();
  int outerWidth_ = 0;
  // The side frame, once the window manager has framed the window in its
  // normal state; a frame that vanishes later (fullscreen) is not learnt.
  int learntFrame_ = -1;
  // The frame the manager gives the window in its normal state, learnt with
  // the side frame, and where the client area last stood at the window's
  // own size in that frame, not held by the manager.
  std::optional<QMargins> ownFrame_;
  std::optional<QPoint> ownPlace_;
  // A width set while the manager held the window, not taken yet, and how
  // often it has been asked for since the manager let the window go.
  bool widthPending_ = false;
  int placeRequests_ = 0;
  bool followQueued_ = false;
  // Looks again after a request that no event has answered.
  QTimer answerWait_;
  static constexpr int kMaxPlaceRequests = 8;
  static constexpr std::chrono::milliseconds kAnswerWait{500};
};

// Stands before QApplication while it opens the display. Where no display
// can be opened Qt aborts, dumping core and advising a reinstall; this says
// what is wrong in one line instead and ends the program with status 1.
// Qt's other messages from that time are passed on once the display is open.
class DisplayGuard {
 protected:
  DisplayGuard();
  void ReleaseDisplayGuard();
};

// The sizes of the windows' icon, as desktops ask for them.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The most frame a form counts in its outer width: the narrow layout's 207
// pixels leave 7 beside its 200-pixel picture.
inline constexpr int kMaxCountedFrame = 7;

class TApplication : private DisplayGuard, public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Registers the substitute for the platform's default face, loads the
  // MAINICON resource as the windows' icon, names the desktop entry, and
  // loads Qt's own translation for the system's locale.
  void Initialize();

  // Puts Qt's own words (edit menus, message-box buttons) in the locale's
  // language, from a translations folder beside the program or else Qt's;
  // replaces the translation loaded before. False where there is none (the
  // words then stay English).
  bool LoadQtTranslation(const QLocale& locale);

  // Shown on error boxes and given to the desktop as the program's name.
  QString Title;

  // Creates the form, stores it in reference, then runs its OnCreate. The
  // first form created is the main form; the application owns it.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>();
    reference = form.get();
    forms_.push_back(std::move(form));
    if (reference->OnCreate) Dispatch(reference->OnCreate);
  }
  // Destroys every form (tests create a fresh one for each case).
  void FreeForms();

  int Run();

  void ProcessMessages();
  // Dispatches pending events, then sleeps until the next event or until the
  // deadline on the platform clock, whichever comes first.
  void HandleMessagesUntil(TClock::time_point deadline);

  // Runs an event handler. An exception it raises goes to HandleException
  // instead of unwinding through Qt.
  void Dispatch(const std::function<void()>& handler);

  // When set, errors go here instead of to the error box.
  std::function<void(const Exception&)> OnException;
  void HandleException(const Exception& error);
  // The default display: an error box titled with Title, stop icon, OK only,
  // the message ending in a full stop, shown as plain text over the active
  // window.
  void ShowException(const Exception& error);

  bool InHandler() const { return handlerDepth_ > 0; }
  // Closes the window once the running handlers have returned; closing the
  // main form that way is what ends the program.
  void DeferClose(QWidget* window);

 private:
  std::vector<std::unique_ptr<TForm>> forms_;
  std::vector<QPointer<QWidget>> deferredCloses_;
  std::unique_ptr<QTranslator> qtTranslation_;
  int handlerDepth_ = 0;
};

// The one application object, set while a TApplication exists.
extern TApplication* Application;

// Binds a form's handler to a signal of one of its components through
// TApplication::Dispatch.
template <class Sender, class Signal, class Form>
void Bind(Sender* sender, Signal signal, Form* form, void (Form::*handler)()) {
  QObject::connect(sender, signal, form, [form, handler] {
    Application->Dispatch([form, handler] { (form->*handler)(); });
  });
}

}  // namespace platform
