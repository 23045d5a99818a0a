// Linux only. JUCE 7 sets the WM_PROTOCOLS property on every window it creates but asks the X
// server for that atom only if it already exists. A window manager creates it; the bare Xvfb the
// display tests run on has none, and the framework's first window would end the program with an
// X error (BadAtom). Creating the atoms before the framework opens its display, as a window
// manager would have, lets the tests put windows on that display.
#include <X11/Xlib.h>

#include <iterator>

namespace
{
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            if (display != nullptr)
            {
                char* names[] { const_cast<char*> ("WM_PROTOCOLS"), const_cast<char*> ("WM_TAKE_FOCUS"),
                                const_cast<char*> ("WM_DELETE_WINDOW"), const_cast<char*> ("_NET_WM_PING"),
                                const_cast<char*> ("WM_STATE"), const_cast<char*> ("WM_CHANGE_STATE") };
                Atom atoms[std::size (names)];
                XInternAtoms (display, names, (int) std::size (names), False, atoms);
                XSync (display, False);
            }
        }

        // Held open to the end: when its last client leaves, the X server resets and forgets
        // the atoms created since it started.
        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display = XOpenDisplay (nullptr);
    };

    const WindowManagerAtoms windowManagerAtoms;
}
