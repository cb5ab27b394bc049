// Close requests for a window that a modal box blocks.
#pragma once

namespace platform {

// Qt drops a close request for a window that a modal box blocks before any
// event reaches the window, and the program would go on after the user
// asked it to end. On X11 the form takes the manager's request itself, as
// it arrives; on Wayland the close boxes Qt draws itself (under mutter)
// hand their request straight to Qt. This takes those from Qt's event
// queue, before Qt drops them, and closes the window as any close would:
// the program then ends once the handler that opened the box has returned.
// Installed once; does nothing where Qt was built without its private
// headers.
void TakeBlockedCloseRequests();

}  // namespace platform
