// The status bar: panels along the bottom of a window.
#pragma once

#include <QEvent>
#include <QFont>
#include <QWidget>
#include <vector>

#include "platform/StatusPanel.h"

namespace platform {

// A bar docked to the bottom of its parent across the whole width, made of
// panels; the last panel runs to the right end. It keeps the system's font,
// made smaller where a line of it would be taller than the panels' insides
// (a large desktop font), so that the text stays whole within the height;
// what the system's face lacks is drawn in the program's face.
class TStatusBar : public QWidget {
 public:
  TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths);

  TStatusPanel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
  int PanelCount() const { return static_cast<int>(panels_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dock();
  std::vector<TStatusPanel*> panels_;
};

// The font, where a line of it is no taller than height pixels; otherwise the
// largest pixel size of it at which a line is.
QFont FitToHeight(const QFont& font, int height);

}  // namespace platform
