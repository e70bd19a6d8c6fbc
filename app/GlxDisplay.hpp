// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>

// Why the X display named by DISPLAY cannot give the game its OpenGL window,
// or nothing when it can. SFML does not report these cases: it aborts without
// a display, crashes without GLX, and its window creation fails with an X
// error on a screen too shallow for 8 bits per colour. The connection made
// for asking is closed again before the answer is returned.
std::optional<std::string> glxDisplayProblem();
