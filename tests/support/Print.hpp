// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Readable SFML values in GoogleTest's failure messages. GoogleTest finds
// these by argument-dependent lookup, so they live in SFML's namespace.
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <ostream>

namespace sf {
void PrintTo(const Vector2f& v, std::ostream* os);
void PrintTo(const Vector2i& v, std::ostream* os);
void PrintTo(const Vector2u& v, std::ostream* os);
void PrintTo(const FloatRect& r, std::ostream* os);
void PrintTo(const IntRect& r, std::ostream* os);
void PrintTo(const Color& c, std::ostream* os);
} // namespace sf
