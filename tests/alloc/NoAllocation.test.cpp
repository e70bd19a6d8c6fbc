// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// A playing frame of the game asks nothing of the heap. This program links
// the allocation counter (gulvane_alloc_count), whose malloc and operator new
// replace the C library's for the whole process and count the calls made on
// the main thread while a region is marked.
//
// The counted region is the game's own per-frame work: update, and flap as
// a press calls it (which plays the jump sound through SFML). Drawing, the
// clear and the display are left out on purpose: they allocate inside Mesa,
// under SFML's draw calls, as many times as a bare draw list of the same
// sprites does, which is no code of the game's. Frames that change the score
// are left out too: a new score builds its text.
#include "AllocationCount.hpp"
#include "Pilot.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

// Counts the allocations the main thread makes while it lives (SFML's audio
// thread allocates on its own).
class Counting {
public:
    Counting() : start(allocations::now().marked) { allocations::mark(true); }
    ~Counting() { allocations::mark(false); }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    Counting(Counting&&) = delete;
    Counting& operator=(Counting&&) = delete;
    [[nodiscard]] std::uint64_t made() const { return allocations::now().marked - start; }

private:
    std::uint64_t start;
};

class NoAllocation : public ::testing::Test {
protected:
    // The thread that runs the test is the one counted.
    void SetUp() override { allocations::start(); }
};

} // namespace

using namespace support;

// The counter itself must see what it is meant to see.
TEST_F(NoAllocation, TheCounterSeesNewAndMalloc)
{
    std::uint64_t made = 0;
    {
        const Counting count;
        delete new int(1);
        std::free(std::malloc(8)); // NOLINT(cppcoreguidelines-no-malloc): the point
        made = count.made();
    }
    EXPECT_EQ(made, 2u);
}

TEST_F(NoAllocation, PlayingUpdatesAndFlapsAllocateNothing)
{
    // Every asset, so the flaps play a real sound.
    Scene scene({});
    Game& g = scene.game;
    std::srand(1); // the same openings in every run
    constexpr int rounds = 4;
    // Under the 184 updates after which a new game scores its first point.
    constexpr int updatesPerRound = 150;
    std::uint64_t inUpdate = 0;
    std::uint64_t inFlap = 0;
    int updates = 0;
    int flaps = 0;
    for (int round = 0; round < rounds; ++round) {
        GameAccess::restart(g);
        // A pair far off to the left, so the first update recycles it, as
        // happens in play once a pair has passed.
        placePair(g, 0, -400.f, 350.f);
        for (int i = 0; i < updatesPerRound; ++i) {
            // Now and then the wings are due to beat.
            if (i % 50 == 0)
                std::this_thread::sleep_for(pastWingInterval);
            if (wantsFlap(g)) {
                const Counting count;
                GameAccess::flap(g);
                inFlap += count.made();
                ++flaps;
            }
            const Counting count;
            GameAccess::update(g);
            inUpdate += count.made();
            ++updates;
        }
        ASSERT_FALSE(GameAccess::gameOver(g)) << "round " << round << " ended: not all its frames were playing";
        ASSERT_EQ(GameAccess::score(g), 0) << "round " << round << " scored";
    }
    EXPECT_EQ(updates, 600);
    EXPECT_GE(flaps, 8); // a bird left alone lands within 30 frames
    EXPECT_EQ(inUpdate, 0u) << "allocations in " << updates << " updates";
    EXPECT_EQ(inFlap, 0u) << "allocations in " << flaps << " flaps";
}
