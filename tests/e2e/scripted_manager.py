#!/usr/bin/env python3
"""A window manager of a few lines, which can be told to refuse a request,
to lose one, or to tell a frame late.

It frames each window it is asked to map (a title bar's height on top, thin
sides, told in _NET_FRAME_EXTENTS), grants the window's configure requests
(by its gravity: the place asked for is its client area's with static
gravity, its frame's otherwise), and holds it fullscreen and lets it go
when asked (_NET_WM_STATE).

    scripted_manager.py [--client-where-asked] ARM_FILE

Where ARM_FILE exists as the manager lets a window go, it removes the file
and refuses the window's next request to move or resize it: the window
stays where it was put, and is told so, as a manager that refuses a request
tells it (a synthetic ConfigureNotify). It plays fluxbox on a busy
machine, which left a window it let go of where it had put it while Qt
believed the window stood where it had asked: Qt's widget takes the
geometry it asks for as its own at once, and the answer, being where Qt's
window already stood, changes nothing of that. Each refusal is said on the output ("refused
WINDOW X Y WIDTH HEIGHT", what was asked), as is each request ("asked") and
each place the manager gives the client area ("placed").

Late and lost answers, made on purpose, through properties set on the root
window (xprop -root -f NAME 8s -set NAME 1), each said on the output:
- _SCRIPTED_WITHHOLD_EXTENTS: while it is set, a window the manager frames
  is told nothing of its frame's extents, as a busy manager tells them some
  time after the map; once it is removed they are told ("told").
- _SCRIPTED_DROP_NEXT: the next request to move or resize a window is lost
  without a word, as a busy manager may lose one ("dropped"); the manager
  then removes the property.
- _SCRIPTED_SHIFT_NEXT (PIXELS, COUNT): the next COUNT requests to move a
  window are granted PIXELS to the right of where they asked, as a manager
  that snaps windows or keeps them off its panels may ("shifted"); the
  manager then removes the property.
- _SCRIPTED_INVISIBLE_BORDER (PIXELS): while it is set, a window the
  manager frames gets a frame window PIXELS past the frame it tells on
  every side, borders it leaves out of the extents, as mutter and metacity
  do (none while it holds the window fullscreen).
- _SCRIPTED_STATE_FIRST: the next time the manager lets a window go, it
  tells the window's state at once and puts the window back only at the
  window's next request to move or resize it ("state first", then "put
  back"), as mutter tells the state before it puts the frame back and a busy
  window reads it in between; the manager then removes the property.
With --client-where-asked the manager puts a window's client area where it
asks whatever its gravity, and the title bar above it, as KWin on Xwayland
does.
"""
import os
import sys

from Xlib import X, Xatom, Xutil, display, error, protocol

# left, right, top, bottom: unequal, as fluxbox's are.
LEFT, RIGHT, TOP, BOTTOM = 1, 1, 20, 1

arguments = sys.argv[1:]
client_where_asked = "--client-where-asked" in arguments
arm_file = [argument for argument in arguments if not argument.startswith("--")][0]
d = display.Display()
screen = d.screen()
root = screen.root
atom = d.intern_atom
EXTENTS, STATE = atom("_NET_FRAME_EXTENTS"), atom("_NET_WM_STATE")
FULLSCREEN = atom("_NET_WM_STATE_FULLSCREEN")
REQUEST_EXTENTS = atom("_NET_REQUEST_FRAME_EXTENTS")
WM_STATE = atom("WM_STATE")
WITHHOLD_EXTENTS, DROP_NEXT = atom("_SCRIPTED_WITHHOLD_EXTENTS"), atom("_SCRIPTED_DROP_NEXT")
SHIFT_NEXT = atom("_SCRIPTED_SHIFT_NEXT")
INVISIBLE_BORDER, STATE_FIRST = atom("_SCRIPTED_INVISIBLE_BORDER"), atom("_SCRIPTED_STATE_FIRST")

caught = error.CatchError(error.BadAccess)
root.change_attributes(
    event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask | X.PropertyChangeMask,
    onerror=caught)
d.sync()
if caught.get_error():
    sys.exit("another window manager runs on this display")


class Client:
    def __init__(self, window, frame, rect):
        self.window, self.frame = window, frame
        self.rect = rect  # the client area on the screen: x, y, width, height
        self.normal = rect  # where it stood before the manager held it
        self.fullscreen = False
        self.back_at_request = False
        self.refuse_next = False
        self.invisible = (root_numbers(INVISIBLE_BORDER) or [0])[0]
        self.extents_told = not root_has(WITHHOLD_EXTENTS)
        self.told_sides = None

    def sides(self):
        return (0, 0, 0, 0) if self.fullscreen else (LEFT, RIGHT, TOP, BOTTOM)

    def place(self, rect):
        """Puts the client area at rect, its frame around it, and tells the
        window its place on the screen, which moving its frame alone does not."""
        left, right, top, bottom = self.sides()
        border = 0 if self.fullscreen else self.invisible
        x, y, width, height = rect
        self.frame.configure(
            x=x - left - border, y=y - top - border, width=width + left + right + 2 * border,
            height=height + top + bottom + 2 * border)
        self.window.configure(x=left + border, y=top + border, width=width, height=height)
        self.rect = rect
        print("placed %d %d %d %d" % rect, "fullscreen" if self.fullscreen else "", flush=True)
        self.tell_extents()
        self.tell()

    def tell_extents(self):
        """Sets the frame's extents where they changed, as managers do: a
        window moved within the same frame hears nothing of it."""
        if self.extents_told and self.sides() != self.told_sides:
            self.told_sides = self.sides()
            self.window.change_property(EXTENTS, Xatom.CARDINAL, 32, self.sides())

    def tell(self):
        """Tells the window where it stands on the screen, as a manager does
        where it moved the window's frame alone or refused its request."""
        x, y, width, height = self.rect
        self.window.send_event(
            protocol.event.ConfigureNotify(
                window=self.window, event=self.window, x=x, y=y, width=width, height=height,
                border_width=0, above_sibling=X.NONE, override=False),
            event_mask=X.StructureNotifyMask)


def root_has(name):
    return root.get_full_property(name, X.AnyPropertyType) is not None


def root_numbers(name):
    prop = root.get_full_property(name, X.AnyPropertyType)
    return [int(value) for value in prop.value] if prop is not None else []


clients = {}
check = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
check.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"scripted")
root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
root.change_property(
    atom("_NET_SUPPORTED"), Xatom.ATOM, 32, [STATE, FULLSCREEN, EXTENTS, REQUEST_EXTENTS])
d.sync()
print("managing", flush=True)


def offset(window, sides):
    """How far the client area stands from the place a window asks for: not
    at all with static gravity; with north-west gravity (the default, and
    Qt's for a window placed by its frame), the place is its frame's."""
    if client_where_asked:
        return 0, 0
    hints = window.get_wm_normal_hints()
    if hints and hints.flags & Xutil.PWinGravity and hints.win_gravity == X.StaticGravity:
        return 0, 0
    left, _, top, _ = sides
    return left, top


def manage(window):
    geometry = window.get_geometry()
    dx, dy = offset(window, (LEFT, RIGHT, TOP, BOTTOM))
    rect = (geometry.x + dx, geometry.y + dy, geometry.width, geometry.height)
    frame = root.create_window(
        rect[0] - LEFT, rect[1] - TOP, rect[2] + LEFT + RIGHT, rect[3] + TOP + BOTTOM, 0,
        X.CopyFromParent, background_pixel=screen.white_pixel,
        event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    window.change_save_set(X.SetModeInsert)
    window.reparent(frame, LEFT, TOP)
    client = clients[window.id] = Client(window, frame, rect)
    window.change_property(WM_STATE, WM_STATE, 32, [1, X.NONE])
    window.map()
    frame.map()
    client.place(rect)
    window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)


def configure_request(event):
    client = clients.get(event.window.id)
    mask = event.value_mask
    if client is None:
        # Not mapped yet: as asked.
        fields = ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"), (X.CWHeight, "height"),
                  (X.CWBorderWidth, "border_width"))
        values = {name: getattr(event, name) for bit, name in fields if mask & bit}
        event.window.configure(**values)
        return
    if client.back_at_request:
        # Put back, and the request taken, in one step as the window sees it.
        client.back_at_request = False
        client.fullscreen = False
        d.grab_server()
        client.place(client.normal)
        print("put back 0x%x" % event.window.id, flush=True)
        configure_request(event)
        d.ungrab_server()
        return
    x, y, width, height = client.rect
    if mask & (X.CWX | X.CWY):
        dx, dy = offset(client.window, client.sides())
        x = event.x + dx if mask & X.CWX else x
        y = event.y + dy if mask & X.CWY else y
    width = event.width if mask & X.CWWidth else width
    height = event.height if mask & X.CWHeight else height
    wanted = (x, y, width, height)
    print("asked 0x%x %d %d %d %d" % ((event.window.id,) + wanted), flush=True)
    if wanted != client.rect and root_has(DROP_NEXT):
        root.delete_property(DROP_NEXT)
        print("dropped 0x%x %d %d %d %d" % ((event.window.id,) + wanted), flush=True)
        return
    if client.refuse_next and wanted != client.rect:
        client.refuse_next = False
        print("refused 0x%x %d %d %d %d" % ((event.window.id,) + wanted), flush=True)
        client.tell()
        return
    shift = root_numbers(SHIFT_NEXT) if mask & X.CWX else []
    if len(shift) == 2 and wanted != client.rect:
        pixels, count = shift
        if count > 1:
            root.change_property(SHIFT_NEXT, Xatom.CARDINAL, 32, [pixels, count - 1])
        else:
            root.delete_property(SHIFT_NEXT)
        wanted = (x + pixels, y, width, height)
        print("shifted 0x%x %d %d %d %d" % ((event.window.id,) + wanted), flush=True)
    # A window held fullscreen stays so; it is told where it stands.
    client.place(client.rect if client.fullscreen else wanted)


def set_fullscreen(client, on):
    if on == client.fullscreen:
        return
    # One step, as a client sees it: the server takes no request of the
    # window's between the place and the state.
    d.grab_server()
    if on:
        client.normal = client.rect
        client.fullscreen = True
        client.place((0, 0, screen.width_in_pixels, screen.height_in_pixels))
        client.window.change_property(STATE, Xatom.ATOM, 32, [FULLSCREEN])
    elif root_has(STATE_FIRST):
        root.delete_property(STATE_FIRST)
        client.window.change_property(STATE, Xatom.ATOM, 32, [])
        client.back_at_request = True
        print("state first 0x%x" % client.window.id, flush=True)
    else:
        client.fullscreen = False
        client.place(client.normal)
        client.window.change_property(STATE, Xatom.ATOM, 32, [])
        if os.path.exists(arm_file):
            os.remove(arm_file)
            client.refuse_next = True
    d.ungrab_server()


def client_message(event):
    if event.client_type == REQUEST_EXTENTS:
        if not root_has(WITHHOLD_EXTENTS):
            event.window.change_property(EXTENTS, Xatom.CARDINAL, 32, [LEFT, RIGHT, TOP, BOTTOM])
        return
    client = clients.get(event.window.id)
    if client is None or event.client_type != STATE:
        return
    action, first, second = event.data[1][:3]
    if FULLSCREEN in (first, second):
        toggled = not client.fullscreen
        set_fullscreen(client, {0: False, 1: True, 2: toggled}.get(action, client.fullscreen))


def root_property(event):
    if event.atom != WITHHOLD_EXTENTS or event.state != X.PropertyDelete:
        return
    for client in clients.values():
        if not client.extents_told:
            client.extents_told = True
            client.tell_extents()
            print("told 0x%x" % client.window.id, flush=True)


def forget(window):
    client = clients.pop(window.id, None)
    if client is not None:
        client.frame.destroy()


while True:
    event = d.next_event()
    try:
        if event.type == X.MapRequest:
            if event.window.id in clients:
                event.window.map()
            else:
                manage(event.window)
        elif event.type == X.ConfigureRequest:
            configure_request(event)
        elif event.type == X.ClientMessage:
            client_message(event)
        elif event.type == X.PropertyNotify and event.window.id == root.id:
            root_property(event)
        elif event.type == X.DestroyNotify:
            forget(event.window)
        d.flush()
    except error.XError as failure:
        # A window may go before its request is answered.
        print("X error:", failure, flush=True)
