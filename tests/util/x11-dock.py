#!/usr/bin/python3
"""A desktop's settings on the X server of a run (tests/util/run-on-x11.sh): the screen's density
in the X resources, as a desktop's settings write Xft.dpi, and a dock along one edge that reserves
its room the way a taskbar does (_NET_WM_STRUT_PARTIAL on a _NET_WM_WINDOW_TYPE_DOCK window), so
that the window manager leaves it out of the work area.

Usage: x11-dock.py [--dpi DPI] [EDGE:THICKNESS], EDGE one of bottom, top, left, right.
Prints "ready X Y WIDTH HEIGHT", the work area, once the window manager has taken the dock into
it, and stays until it is ended; the dock goes with it.
"""

import argparse
import sys
import time

try:
    from Xlib import X, Xatom, Xutil, display as xdisplay
except ImportError:
    print("skipped: the Python X library is not installed (Debian package python3-xlib)")
    sys.exit(77)


def set_density(display, root, dpi):
    """Replaces the Xft.dpi line of the X resources, keeping the others."""
    current = root.get_full_property(Xatom.RESOURCE_MANAGER, Xatom.STRING)
    text = current.value.decode() if current else ""
    lines = [line for line in text.splitlines() if line and not line.startswith("Xft.dpi:")]
    lines.append("Xft.dpi:\t%d" % dpi)
    root.change_property(Xatom.RESOURCE_MANAGER, Xatom.STRING, 8, ("\n".join(lines) + "\n").encode())


def work_area(display, root):
    area = root.get_full_property(display.intern_atom("_NET_WORKAREA"), Xatom.CARDINAL)
    return tuple(area.value[:4]) if area and len(area.value) >= 4 else None


def map_dock(display, screen, edge, thickness):
    width, height = screen.width_in_pixels, screen.height_in_pixels
    place = {
        "bottom": (0, height - thickness, width, thickness),
        "top": (0, 0, width, thickness),
        "left": (0, 0, thickness, height),
        "right": (width - thickness, 0, thickness, height),
    }[edge]
    dock = screen.root.create_window(*place, 0, screen.root_depth, X.InputOutput,
                                     X.CopyFromParent, background_pixel=0x3a3f44)
    # Left, right, top, bottom, then the extents along each edge.
    strut = {
        "left": [thickness, 0, 0, 0, 0, height - 1, 0, 0, 0, 0, 0, 0],
        "right": [0, thickness, 0, 0, 0, 0, 0, height - 1, 0, 0, 0, 0],
        "top": [0, 0, thickness, 0, 0, 0, 0, 0, 0, width - 1, 0, 0],
        "bottom": [0, 0, 0, thickness, 0, 0, 0, 0, 0, 0, 0, width - 1],
    }[edge]
    atom = display.intern_atom
    dock.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                         [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    dock.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32, strut)
    dock.change_property(atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, strut[:4])
    dock.set_wm_name("dock")
    # Placed where it asks, as a panel is, not where the window manager would put a window.
    dock.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize | Xutil.PPosition | Xutil.PSize,
                             x=place[0], y=place[1], width=place[2], height=place[3])
    dock.map()
    width_left = width - (thickness if edge in ("left", "right") else 0)
    height_left = height - (thickness if edge in ("top", "bottom") else 0)
    return width_left, height_left


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dpi", type=int)
    parser.add_argument("dock", nargs="?")
    arguments = parser.parse_args()
    display = xdisplay.Display()
    screen = display.screen()
    if arguments.dpi:
        set_density(display, screen.root, arguments.dpi)
    expected = None
    if arguments.dock:
        edge, thickness = arguments.dock.split(":")
        expected = map_dock(display, screen, edge, int(thickness))
    display.sync()

    # The window manager takes the dock into the work area when it has managed it.
    deadline = time.monotonic() + 20
    area = work_area(display, screen.root)
    while expected and (not area or tuple(area[2:]) != expected):
        if time.monotonic() > deadline:
            print("the window manager left the dock out of the work area: %s" % (area,),
                  file=sys.stderr)
            return 1
        time.sleep(0.05)
        area = work_area(display, screen.root)
    if not area:
        area = (0, 0, screen.width_in_pixels, screen.height_in_pixels)
    print("ready %d %d %d %d" % tuple(area), flush=True)
    while True:
        display.next_event()


if __name__ == "__main__":
    sys.exit(main())
