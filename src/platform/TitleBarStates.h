// What Qt's own title bar asks of a Wayland compositor for a window that
// does not offer it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace platform {

// Where the compositor draws no frame (mutter), Qt 6.4 draws the title bar
// itself, with minimise and maximise boxes whatever the window's flags say.
// Watching a top-level widget of fixed size, on Wayland only: a maximised
// state the window does not offer is handed back, and the window then
// stands where it stood; a modal window that is minimised, which would leave
// the windows it blocks taking nothing with nothing in sight, is shown
// again; and each state the compositor configures is drawn at once.
class TitleBarStates : public QObject {
 public:
  explicit TitleBarStates(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch();
  void HandBackMaximised();
  void ShowAgain();
  QWidget& window_;
  QPointer<QWindow> watched_;
};

}  // namespace platform
