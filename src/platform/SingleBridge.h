// Keeps the program's one entry in the accessibility registry: Qt's own.
#pragma once

namespace platform {

// Stands before QApplication. On GNOME Qt loads its GTK platform theme,
// which starts GTK, and GTK's accessibility bridge would register the
// program a second time, with nothing in it: a screen reader listing
// applications would show a dead one beside the real. GTK draws nothing of
// the program, so its bridge is turned off; Qt's is not affected.
class SingleBridge {
 protected:
  SingleBridge();
};

}  // namespace platform
