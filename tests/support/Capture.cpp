// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Capture.hpp"

#include <iostream>

namespace support {

CoutCapture::CoutCapture() : saved(std::cout.rdbuf(captured.rdbuf())) {}

CoutCapture::~CoutCapture()
{
    std::cout.rdbuf(saved);
}

std::string CoutCapture::text() const
{
    return captured.str();
}

} // namespace support
