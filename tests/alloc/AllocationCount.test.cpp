// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The allocation counter itself: each allocation function of the C library
// and operator new counts once, new as such too, on the thread that started
// the count, and as marked only while marking is on. The allocation test and
// the frame benchmark trust these counts.
#include "AllocationCount.hpp"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// Each block passes through here, so the compiler cannot drop an allocation
// and its release as having no effect.
void* volatile seen = nullptr;

void* keep(void* block)
{
    seen = block;
    return seen;
}

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the allocation functions are the point
void viaMalloc()
{
    std::free(keep(std::malloc(8)));
}

void viaCalloc()
{
    std::free(keep(std::calloc(4, 8)));
}

void viaRealloc()
{
    void* const block = keep(std::malloc(8));
    std::free(keep(std::realloc(block, 4096)));
}

void viaPosixMemalign()
{
    void* block = nullptr;
    if (posix_memalign(&block, 64, 100) == 0)
        std::free(keep(block));
}

void viaAlignedAlloc()
{
    std::free(keep(std::aligned_alloc(64, 128)));
}

void viaMemalign()
{
    std::free(keep(memalign(64, 100)));
}

void viaNew()
{
    delete static_cast<int*>(keep(new int(1)));
}

void viaArrayNew()
{
    delete[] static_cast<int*>(keep(new int[16]));
}

void viaNothrowNew()
{
    delete static_cast<int*>(keep(new (std::nothrow) int(1)));
}
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

struct Allocation {
    const char* what;
    void (*allocate)();
    std::uint64_t calls;      // allocation functions it calls
    std::uint64_t throughNew; // of those, operator new
};

// Where and how an allocation is made, and which counts it must reach
// besides the count of all allocations and the count of those through new.
struct Setting {
    const char* what;
    bool marking;
    bool onAnotherThread;
    bool countsAsMainThread;
    bool countsAsMarked;
};

// The counts that the allocation made: the main thread waits in join while
// the other thread runs, allocating nothing itself, and no other thread of
// this program allocates.
allocations::Counts countsOf(const Allocation& allocation, const Setting& setting)
{
    allocations::mark(setting.marking);
    const allocations::Counts before = allocations::now();
    if (setting.onAnotherThread) {
        allocations::Counts after;
        std::thread([&] {
            const allocations::Counts start = allocations::now();
            allocation.allocate();
            after = allocations::now() - start;
        }).join();
        allocations::mark(false);
        return after;
    }
    allocation.allocate();
    const allocations::Counts made = allocations::now() - before;
    allocations::mark(false);
    return made;
}

} // namespace

TEST(AllocationCount, EachAllocationCountsOnceWhereItIsMade)
{
    const Allocation allocationCases[] = {
        {"malloc", viaMalloc, 1, 0},
        {"calloc", viaCalloc, 1, 0},
        {"malloc, then realloc of its block", viaRealloc, 2, 0},
        {"posix_memalign", viaPosixMemalign, 1, 0},
        {"aligned_alloc", viaAlignedAlloc, 1, 0},
        {"memalign", viaMemalign, 1, 0},
        {"new", viaNew, 1, 1},
        {"new[]", viaArrayNew, 1, 1},
        {"nothrow new", viaNothrowNew, 1, 1},
    };
    const Setting settings[] = {
        {"on the main thread, marked", true, false, true, true},
        {"on the main thread, marking off", false, false, true, false},
        {"on another thread, while the main thread is marked", true, true, false, false},
    };
    allocations::start();
    for (const auto& setting : settings)
        for (const auto& allocation : allocationCases) {
            SCOPED_TRACE(::testing::Message() << allocation.what << ", " << setting.what);
            const allocations::Counts made = countsOf(allocation, setting);
            EXPECT_EQ(made.all, allocation.calls);
            EXPECT_EQ(made.cxxNew, allocation.throughNew);
            EXPECT_EQ(made.mainThread, setting.countsAsMainThread ? allocation.calls : 0u);
            EXPECT_EQ(made.marked, setting.countsAsMarked ? allocation.calls : 0u);
        }
}
