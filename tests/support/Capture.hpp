// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What the code under test writes to standard output.
#include <sstream>
#include <streambuf>
#include <string>

namespace support {

// Swaps std::cout's buffer for a string stream while it lives.
class CoutCapture {
public:
    CoutCapture();
    ~CoutCapture();
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    CoutCapture(CoutCapture&&) = delete;
    CoutCapture& operator=(CoutCapture&&) = delete;

    [[nodiscard]] std::string text() const;

private:
    std::ostringstream captured;
    std::streambuf* saved;
};

} // namespace support
