# Sourced by the scripts that try the program where people use it: on a
# virtual X server, under real window managers and screen readers, under
# Wine. Every function takes what it needs as arguments; what a function
# sets or reads beyond them is named in its part's header:
#
#   lib/checks.sh    the runner: named checks, the count, clean-up, waiting
#   lib/sessions.sh  a private session, Xvfb, window managers, Wine
#   lib/window.sh    a program's window driven from outside
#   lib/pellamo.sh   what Pellamo's window should show
#
# lib/window_states.sh (what a window manager does to the window, asked for
# and withdrawn) is sourced after this by the scripts that need it.
E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_HERE/lib/checks.sh"
source "$E2E_HERE/lib/sessions.sh"
source "$E2E_HERE/lib/window.sh"
source "$E2E_HERE/lib/pellamo.sh"
