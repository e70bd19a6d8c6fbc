// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Expectations shared by several test files. GoogleTest's macros keep them
// out of the support library, which the benchmarks link too.
#include "GameAccess.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace support {

// Whatever failed to load, the record is whole: every single sprite, the
// texts and the sound exist, and four pipe pairs are laid out.
inline void expectComplete(const Game& g)
{
    EXPECT_TRUE(GameAccess::background(g).has_value());
    EXPECT_TRUE(GameAccess::groundA(g).has_value());
    EXPECT_TRUE(GameAccess::groundB(g).has_value());
    EXPECT_TRUE(GameAccess::bird(g).has_value());
    EXPECT_TRUE(GameAccess::scoreText(g).has_value());
    EXPECT_TRUE(GameAccess::jumpSound(g).has_value());
    EXPECT_EQ(GameAccess::topPipes(g).size(), 4u);
    EXPECT_EQ(GameAccess::bottomPipes(g).size(), 4u);
}

// Expects the clock to have been restarted at or after the moment: it then
// shows no more than the time since, however slowly the machine ran. One
// left running from before shows more (the tests sleep past the wing
// interval first). sf::Clock counts on the steady clock too.
inline void expectRestartedSince(const sf::Clock& clock, std::chrono::steady_clock::time_point moment)
{
    const auto shown = clock.getElapsedTime().toDuration();
    const auto since = std::chrono::steady_clock::now() - moment;
    EXPECT_LE(shown, since) << "the clock was not restarted";
}

} // namespace support
