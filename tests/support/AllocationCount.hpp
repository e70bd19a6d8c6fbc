// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Counts every heap allocation of the process, from any thread and any
// library (the game, SFML, libstdc++, Mesa, the audio back end): a program
// that links gulvane_alloc_count (the frame benchmark, the allocation test)
// replaces malloc and its relatives with counting versions that hand the
// work on to glibc's own. A sanitizer brings an allocator of its own, so
// sanitizer builds go without it.
#include <cstdint>

namespace allocations {

struct Counts {
    std::uint64_t all = 0;        // malloc, calloc, realloc, the aligned forms; new goes through malloc
    std::uint64_t mainThread = 0; // of those, made by the thread that called start()
    std::uint64_t cxxNew = 0;     // of those, made through operator new (C++ code)
    std::uint64_t marked = 0;     // of those, made by the main thread while marked() was on
};

// Takes the calling thread as the main thread from now on.
void start();

[[nodiscard]] Counts now();

// Brackets a stretch of the main thread whose allocations are told apart,
// such as one call of the game's draw, or a test's counted region.
void mark(bool on);

inline Counts operator-(const Counts& a, const Counts& b)
{
    return {a.all - b.all, a.mainThread - b.mainThread, a.cxxNew - b.cxxNew, a.marked - b.marked};
}

} // namespace allocations
