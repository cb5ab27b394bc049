// The application object of the stand-in platform: it owns the forms, runs
// the event loop and the paced wait, dispatches the forms' event handlers and
// shows what they raise in the default error display, and defers a form's
// close until its handlers return. At start it gives the program its face
// on the desktop: the windows' icon, the desktop entry's name and Qt's own
// words in the locale's language.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DisplayGuard.h"
#include "platform/Form.h"
#include "platform/SingleBridge.h"
#include "platform/SysUtils.h"

namespace platform {

// The sizes of the windows' icon, as desktops ask for them (set by the build,
// which gives the icon theme the same).
inline constexpr int kIconSizes[] = {PELLAMO_ICON_SIZES};

class TApplication : private DisplayGuard, private SingleBridge, public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Gives the windows the program's icon, names the desktop entry, and loads
  // Qt's own translation for the system's locale.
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

 protected:
  // Shows an edit box's report of a cut input (TInputCutEvent).
  bool event(QEvent* event) override;
  // A close request that reaches a form while an event handler is still
  // running (inside a paced wait) only marks the program to end: the form
  // closes once the handlers have returned, and closing the main form that
  // way is what ends the program.
  bool eventFilter(QObject* watched, QEvent* event) override;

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
