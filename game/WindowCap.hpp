// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <SFML/Window/WindowBase.hpp>

// Xlib's connection, declared as Xlib does: its header's macros (None,
// Status, ...) stay out of the game's sources.
struct _XDisplay; // NOLINT(bugprone-reserved-identifier)

// The largest window side the game draws. Software OpenGL (llvmpipe)
// overflows and crashes at 32705 pixels a side, and its buffers grow with the
// area, 8 bytes a pixel for the colour (shared with the X server) and the
// depth and stencil buffer that the window's visual comes with: drawn at
// 6144 a side the game holds some 300 MB more than at its start, at 8192
// 530 MB, at 16384 over 1 GB. 6144 is more than any screen but an 8K one
// gives a window (5K is 5120 wide).
inline constexpr unsigned maxWindowSide = 6144;

// The window's size held still: from construction to destruction no other
// client of the X server (a window manager among them) is served, so the
// size read here is the size the OpenGL driver reads when it next sizes its
// buffers (at the context's first use, at the first drawing after a frame
// was shown), provided that happens while the hold lasts. What SFML reports
// follows a resize only once its event has been read; the X server is asked
// itself. An OpenGL context of SFML's must be current (the window's, or any
// other): its connection is the one asked, and no other is opened. Held for
// the few requests of a frame's start, never across a wait.
class WindowSizeHold {
public:
    explicit WindowSizeHold(const sf::WindowBase& window);
    ~WindowSizeHold();
    WindowSizeHold(const WindowSizeHold&) = delete;
    WindowSizeHold& operator=(const WindowSizeHold&) = delete;
    WindowSizeHold(WindowSizeHold&&) = delete;
    WindowSizeHold& operator=(WindowSizeHold&&) = delete;

    // Whether the window is no larger than the game draws.
    [[nodiscard]] bool withinCap() const;

private:
    _XDisplay* display;
    sf::Vector2u size;
};
