// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Real X events for a window, sent through the X server as a keyboard, a
// mouse or a window manager would deliver them, so that the game's own
// frame loop reads them from its queue. Xlib stays inside the .cpp: its
// macros (None, Bool, Status) would clash with the game's names.
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/WindowBase.hpp>

#include <string>
#include <vector>

namespace support {

struct XInput {
    // Named apart from Xlib's KeyPress, ButtonPress... macros.
    enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, CloseRequest };
    Kind kind;
    std::string keysym; // X keysym name for keys: "space", "Escape", "a"
    unsigned button;    // X button number for buttons: 1 left, 2 middle, 3 right
};

[[nodiscard]] XInput keyPress(std::string keysym);
[[nodiscard]] XInput keyRelease(std::string keysym);
[[nodiscard]] XInput buttonPress(unsigned button);
[[nodiscard]] XInput buttonRelease(unsigned button);
// What a window manager sends for the close button (WM_DELETE_WINDOW).
[[nodiscard]] XInput closeRequest();

// Sends the events in order and returns once the server has handed them to
// the window's connection: the window's next pollEvent calls find them all.
// Throws when there is no display or a keysym has no key.
void send(const sf::WindowBase& window, const std::vector<XInput>& events);

// What the window shows on the X server: the picture its last display put
// there. Read on the connection that its GL context draws through, so the
// server has taken every frame displayed before.
[[nodiscard]] sf::Image shownFrame(sf::RenderWindow& window);

} // namespace support
