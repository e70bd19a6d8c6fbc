// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <SFML/Window/WindowBase.hpp>

// The largest window side the game draws. Software OpenGL (llvmpipe)
// overflows and crashes at 32705 pixels a side, and its buffers grow with the
// area, 8 bytes a pixel for the colour (shared with the X server) and the
// depth and stencil buffer that the window's visual comes with: drawn at
// 6144 a side the game holds some 300 MB more than at its start, at 8192
// 530 MB, at 16384 over 1 GB. 6144 is more than any screen but an 8K one
// gives a window (5K is 5120 wide).
inline constexpr unsigned maxWindowSide = 6144;

// Whether the window is, at this moment, no larger than the game draws. The
// X server is asked for the window's size itself: a window manager may have
// resized it at any time, and what SFML reports follows only once the
// resize's event has been read. Asked right before a frame is drawn, since
// the OpenGL driver sizes its buffers from the same answer; an OpenGL context
// must be current (the window's, or any other of SFML's).
[[nodiscard]] bool withinWindowCap(const sf::WindowBase& window);
