// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Print.hpp"

namespace {

// One body serves the float, int and unsigned overloads below, so {3, 4} prints as "(3, 4)" for
// each of them; printRect calls it for both halves of a rectangle.
template <typename T> void printVector(const sf::Vector2<T>& v, std::ostream& os)
{
    os << "(" << v.x << ", " << v.y << ")";
}

template <typename T> void printRect(const sf::Rect<T>& r, std::ostream& os)
{
    os << "{pos ";
    printVector(r.position, os);
    os << ", size ";
    printVector(r.size, os);
    os << "}";
}

} // namespace

namespace sf {

void PrintTo(const Vector2f& v, std::ostream* os)
{
    printVector(v, *os);
}

void PrintTo(const Vector2i& v, std::ostream* os)
{
    printVector(v, *os);
}

void PrintTo(const Vector2u& v, std::ostream* os)
{
    printVector(v, *os);
}

void PrintTo(const FloatRect& r, std::ostream* os)
{
    printRect(r, *os);
}

void PrintTo(const IntRect& r, std::ostream* os)
{
    printRect(r, *os);
}

// A stream prints 8-bit integers as characters, so each channel is widened to int first: opaque
// black reads "rgba(0, 0, 0, 255)".
void PrintTo(const Color& c, std::ostream* os)
{
    *os << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

} // namespace sf
