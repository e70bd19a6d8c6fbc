#pragma once

// Expectations shared by several test files. GoogleTest's macros keep them
// out of the support library, which the benchmarks link too.
#include "GameAccess.hpp"

#include <gtest/gtest.h>

namespace support {

// Whatever failed to load, the record is whole: every single sprite, the
// texts and the sound exist, and four pipe pairs are laid out.
inline void expectComplete(Game& g)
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

} // namespace support
