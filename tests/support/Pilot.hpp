// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A simple controller that keeps the shipped game alive, reading only what
// the pipes and the bird show.
#include "GameAccess.hpp"

namespace support {

// Whether to flap before this frame's update: yes when the next move would
// take the bird's bottom too close to the next opening's lower edge.
[[nodiscard]] bool wantsFlap(const Game& game);

} // namespace support
