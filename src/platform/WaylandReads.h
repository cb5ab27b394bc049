// The Wayland connection's reads, all made before Qt closes it. Qt 6.4's
// Wayland client reads the connection on an event thread, for which the main
// thread prepares each read (libwayland's wl_display_prepare_read) as it
// dispatches what the thread read before. As the application object goes,
// Qt stops that thread, which, stopped after a read was prepared for it but
// before it woke to make it, leaves without making or cancelling it. Qt's
// frame thread, stopped next, then waits in libwayland for that read for
// ever, and Qt waits for the frame thread: the program never ends. Under
// load the event thread is slow enough to wake that the main thread's last
// dispatch in the event loop, a few milliseconds before, is enough.
#pragma once

namespace platform {

// On Wayland, one round trip to the compositor: it ends only once every
// read prepared has been made, the event thread's too, and no other is
// prepared for the thread while no event loop runs. Called once the event
// loop has ended, so that Qt stops a thread with no read pending. Elsewhere
// it does nothing.
void FinishWaylandReads();

}  // namespace platform
