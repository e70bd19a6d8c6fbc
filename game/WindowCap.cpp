// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "WindowCap.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>

WindowSizeHold::WindowSizeHold(const sf::WindowBase& window) : display(glXGetCurrentDisplay()), size(window.getSize())
{
    // Without a current context (none has been made yet) SFML's size is all
    // there is to go by.
    if (display == nullptr)
        return;
    XGrabServer(display);
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display, window.getNativeHandle(), &root, &x, &y, &size.x, &size.y, &border, &depth) == 0)
        size = {0, 0};
}

WindowSizeHold::~WindowSizeHold()
{
    if (display == nullptr)
        return;
    XUngrabServer(display);
    XFlush(display);
}

bool WindowSizeHold::withinCap() const
{
    return size.x > 0 && size.y > 0 && size.x <= maxWindowSide && size.y <= maxWindowSide;
}
