// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

// The largest window side the game draws. Software OpenGL (llvmpipe)
// overflows and crashes at 32705 pixels a side, and its frame buffers grow
// with the area: drawn at 8192 a side the game holds some 270 MB more than at
// its start, at 16384 over 1 GB. 8192 leaves room for any screen (8K is 7680
// wide).
inline constexpr unsigned maxWindowSide = 8192;

// Whether the window is, at this moment, no larger than the game draws. The
// X server is asked for the window's size itself: a window manager may have
// resized it at any time, and what SFML reports follows only once the
// resize's event has been read. Asked right before a frame is drawn, since
// the OpenGL driver sizes its buffers from the same answer.
[[nodiscard]] bool withinWindowCap(const sf::RenderWindow& window);
