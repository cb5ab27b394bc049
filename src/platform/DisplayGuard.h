// The start-up guard: what the program says, in one line, when the window
// system cannot be started; and standard descriptors closed at start opened
// on /dev/null, so that no file takes their place.
#pragma once

namespace platform {

// Stands before QApplication while it opens the display. Where no display
// can be opened Qt aborts, dumping core and advising a reinstall; this says
// what is wrong in one line instead and ends the program with status 1.
// A display too shallow to draw in (an 8-bit X server) is told the same way.
// Qt's other messages from that time are passed on once the display is open.
class DisplayGuard {
 protected:
  DisplayGuard();
  void ReleaseDisplayGuard();
};

}  // namespace platform
