// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "XEvents.hpp"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

namespace support {

namespace {

// A point inside the window for the pointer's position.
constexpr int pointerX = 300;
// Both coordinates lie inside windowSize, 600 by 768, and every key and button event carries them.
constexpr int pointerY = 400;

using Connection = std::unique_ptr<Display, int (*)(Display*)>;

// Xlib hands events over as a C union of every kind.
XEvent keyEvent(Display* display, ::Window target, const XInput& input)
{
    const KeySym keysym = XStringToKeysym(input.keysym.c_str());
    // XKeysymToKeycode must not run on NoSymbol, so an unknown name and a keysym missing from the
    // keyboard map both end as 0, which is no valid keycode.
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        throw std::invalid_argument("no key for keysym " + input.keysym);
    // Zeroing leaves the state field at 0, so no modifier is held. A keycode names a key, not a
    // character: "A" and "a" give the same event where they share a key.
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = input.kind == XInput::Kind::KeyDown ? KeyPress : KeyRelease;
    key.display = display;
    key.window = target;
    key.root = DefaultRootWindow(display);
    key.time = CurrentTime;
    key.x = pointerX;
    key.y = pointerY;
    key.keycode = keycode;
    key.same_screen = True;
    return event;
}

XEvent buttonEvent(Display* display, ::Window target, const XInput& input)
{
    XEvent event{};
    XButtonEvent& button = event.xbutton;
    button.type = input.kind == XInput::Kind::ButtonDown ? ButtonPress : ButtonRelease;
    button.display = display;
    button.window = target;
    button.root = DefaultRootWindow(display);
    button.time = CurrentTime;
    button.x = pointerX;
    button.y = pointerY;
    button.button = input.button;
    button.same_screen = True;
    return event;
}

XEvent closeEvent(Display* display, ::Window target)
{
    XEvent event{};
    XClientMessageEvent& message = event.xclient;
    message.type = ClientMessage;
    message.display = display;
    message.window = target;
    // False makes the server create the atom if it does not exist yet, so the result is a usable
    // atom.
    message.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects the data.l member, whose items are C longs even where a long has 64 bits.
    message.format = 32;
    message.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.data.l[1] = CurrentTime;
    return event;
}

} // namespace

XInput keyPress(std::string keysym)
{
    return {XInput::Kind::KeyDown, std::move(keysym), 0};
}

XInput keyRelease(std::string keysym)
{
    return {XInput::Kind::KeyUp, std::move(keysym), 0};
}

XInput buttonPress(unsigned button)
{
    return {XInput::Kind::ButtonDown, {}, button};
}

XInput buttonRelease(unsigned button)
{
    return {XInput::Kind::ButtonUp, {}, button};
}

XInput closeRequest()
{
    return {XInput::Kind::CloseRequest, {}, 0};
}

// If a keysym has no key, the throw comes midway through the list. The events before it still go
// out, because XCloseDisplay flushes the connection as it unwinds.
void send(const sf::WindowBase& window, const std::vector<XInput>& events)
{
    // This connection is separate from the window's own and lasts for one call. The window id
    // below is valid on both, since ids belong to the server.
    const Connection display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        throw std::runtime_error("cannot open the X display");
    const ::Window target = window.getNativeHandle();
    for (const XInput& input : events) {
        XEvent event{};
        // The mask has to match the event's type, because the server delivers to the clients that
        // selected one of its bits on the window.
        long mask = NoEventMask;
        switch (input.kind) {
        case XInput::Kind::KeyDown:
        case XInput::Kind::KeyUp:
            event = keyEvent(display.get(), target, input);
            mask = input.kind == XInput::Kind::KeyDown ? KeyPressMask : KeyReleaseMask;
            break;
        case XInput::Kind::ButtonDown:
        case XInput::Kind::ButtonUp:
            event = buttonEvent(display.get(), target, input);
            mask = input.kind == XInput::Kind::ButtonDown ? ButtonPressMask : ButtonReleaseMask;
            break;
        case XInput::Kind::CloseRequest:
            // A client message reaches the window's owner with no mask.
            event = closeEvent(display.get(), target);
            break;
        }
        if (XSendEvent(display.get(), target, False, mask, &event) == 0)
            throw std::runtime_error("XSendEvent failed");
    }
    // The server writes every client's pending output together, so once the
    // reply to this round trip is here, the window's connection has the
    // events as well.
    XSync(display.get(), False);
}

sf::Image shownFrame(sf::RenderWindow& window)
{
    // glXGetCurrentDisplay answers for the context current on this thread, so the window's context
    // has to be made current first.
    if (!window.setActive(true))
        throw std::runtime_error("cannot activate the window's GL context");
    // The connection belongs to the GL context and is only borrowed, so it is not closed here.
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr)
        throw std::runtime_error("the window's GL context has no X display");
    const sf::Vector2u size = window.getSize();
    // XDestroyImage is a macro, so the deleter calls it.
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display, window.getNativeHandle(), 0, 0, size.x, size.y, AllPlanes, ZPixmap), destroy);
    if (!image)
        throw std::runtime_error("XGetImage failed on the window");
    // Each channel where the visual's mask puts it, scaled to 8 bits.
    struct Channel {
        unsigned shift = 0;
        unsigned bits = 0;
        explicit Channel(unsigned long mask)
        {
            // The first loop counts the zeros below the mask and the second its run of ones:
            // 0xf800 gives shift 11 and bits 5. A zero mask gives 0 for both, and the test for 0
            // keeps the first loop from running forever.
            for (; mask != 0 && (mask & 1u) == 0; mask >>= 1u)
                ++shift;
            for (; (mask & 1u) != 0; mask >>= 1u)
                ++bits;
        }
        [[nodiscard]] std::uint8_t of(unsigned long pixel) const
        {
            const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
            // Wide channels lose their low bits and narrow ones are shifted up: 1023 in 10 bits
            // becomes 255, while 31 in 5 bits becomes 248, so full white can read slightly below
            // 255.
            return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
        }
    };
    const Channel red(image->red_mask);
    const Channel green(image->green_mask);
    const Channel blue(image->blue_mask);
    sf::Image picture(size);
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x) {
            // XGetPixel allows for the image's byte order and pixel size, so the masks apply
            // directly to its result.
            const unsigned long pixel = XGetPixel(image.get(), static_cast<int>(x), static_cast<int>(y));
            picture.setPixel({x, y}, {red.of(pixel), green.of(pixel), blue.of(pixel)});
        }
    return picture;
}

} // namespace support
