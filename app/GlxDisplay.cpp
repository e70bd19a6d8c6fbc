// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "GlxDisplay.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <memory>

namespace {

using Connection = std::unique_ptr<Display, decltype(&XCloseDisplay)>;
using Visuals = std::unique_ptr<XVisualInfo[], decltype(&XFree)>;

int glxAttribute(Display* display, XVisualInfo* visual, int attribute)
{
    int value = 0;
    return glXGetConfig(display, visual, attribute, &value) == 0 ? value : 0;
}

// What SFML's window needs of a visual: OpenGL on it, double-buffered RGBA
// with 8 bits per colour. It must also have the screen's own depth: SFML
// creates its window without a border pixel, which the X server refuses on
// a visual of another depth, and it takes a deeper one (a compositor's
// 32-bit visual) whenever the screen's own visuals are shallower.
bool fitsTheWindow(Display* display, XVisualInfo* visual)
{
    const int colourBits = 8;
    return (visual->c_class == TrueColor || visual->c_class == DirectColor) &&
           glxAttribute(display, visual, GLX_USE_GL) != 0 && glxAttribute(display, visual, GLX_RGBA) != 0 &&
           glxAttribute(display, visual, GLX_DOUBLEBUFFER) != 0 &&
           glxAttribute(display, visual, GLX_RED_SIZE) >= colourBits &&
           glxAttribute(display, visual, GLX_GREEN_SIZE) >= colourBits &&
           glxAttribute(display, visual, GLX_BLUE_SIZE) >= colourBits;
}

} // namespace

std::optional<std::string> glxDisplayProblem()
{
    // XDisplayName gives DISPLAY's value, the empty string when it is unset.
    const std::string name = XDisplayName(nullptr);
    if (name.empty())
        return "DISPLAY is not set";
    const Connection connection(XOpenDisplay(nullptr), XCloseDisplay);
    if (!connection)
        return "cannot connect to the X server on " + name;
    Display* display = connection.get();
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase) == False)
        return "the X server on " + name + " has no GLX extension";

    const int screen = DefaultScreen(display);
    const int depth = DefaultDepth(display, screen);
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.depth = depth;
    int count = 0;
    const Visuals visuals(XGetVisualInfo(display, VisualScreenMask | VisualDepthMask, &wanted, &count), XFree);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        if (fitsTheWindow(display, &visuals[i]))
            return std::nullopt;
    }
    return "the X server on " + name + " offers no 24-bit true-colour visual with OpenGL (its screen is " +
           std::to_string(depth) + " bits deep)";
}
