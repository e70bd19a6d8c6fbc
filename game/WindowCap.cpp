// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "WindowCap.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>

bool withinWindowCap(const sf::WindowBase& window)
{
    // SFML's own connection to the X server, which its window's OpenGL
    // context was made on and which is current while the game draws: the
    // question takes no connection of its own. Without a current context
    // (none has drawn yet), SFML's size is all there is to go by.
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        const sf::Vector2u size = window.getSize();
        return size.x <= maxWindowSide && size.y <= maxWindowSide;
    }
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display, window.getNativeHandle(), &root, &x, &y, &width, &height, &border, &depth) == 0)
        return false;
    return width <= maxWindowSide && height <= maxWindowSide;
}
