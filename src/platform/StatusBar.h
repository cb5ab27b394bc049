// The status bar: panels along the bottom of a window.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <vector>

namespace platform {

// A bar docked to the bottom of its parent across the whole width, made of
// panels; the last panel runs to the right end. It keeps the system's font.
class TStatusBar : public QWidget {
 public:
  TStatusBar(QWidget* parent, int height, const std::vector<int>& panelWidths);

  QLabel* Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
  int PanelCount() const { return static_cast<int>(panels_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dock();
  std::vector<QLabel*> panels_;
};

}  // namespace platform
