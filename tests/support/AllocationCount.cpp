// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Counting malloc and operator new. Defined in the executable, these take
// the place of glibc's for every shared library too (Mesa's drivers are
// loaded later and still bind to them), and they forward to glibc's
// __libc_* entry points, so the heap itself is glibc's as ever and a block
// may be freed by either side.
#include "AllocationCount.hpp"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own entry points to its allocator, under the names it gives them
// (the root .clang-tidy allows these reserved names).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

// The allocation functions below have no other place to keep these.
std::atomic<std::uint64_t> allCount{0};
std::atomic<std::uint64_t> mainCount{0};
std::atomic<std::uint64_t> newCount{0};
std::atomic<std::uint64_t> markedCount{0};
std::atomic<bool> started{false};
std::atomic<bool> marking{false};
pthread_t mainThread;

void count()
{
    allCount.fetch_add(1, std::memory_order_relaxed);
    // pthread_self allocates nothing, so it is safe in here.
    if (started.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), mainThread) != 0) {
        mainCount.fetch_add(1, std::memory_order_relaxed);
        if (marking.load(std::memory_order_relaxed))
            markedCount.fetch_add(1, std::memory_order_relaxed);
    }
}

// What operator new does with a null result.
void* orThrow(void* block)
{
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

} // namespace

namespace allocations {

void start()
{
    mainThread = pthread_self();
    started.store(true);
}

Counts now()
{
    return {allCount.load(), mainCount.load(), newCount.load(), markedCount.load()};
}

void mark(bool on)
{
    marking.store(on);
}

} // namespace allocations

// The replacements, with the C library's signatures. Their parameters are
// named as this file reads best: glibc's headers give them reserved names.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

void* malloc(std::size_t size) noexcept
{
    count();
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept
{
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* block, std::size_t size) noexcept
{
    count();
    return __libc_realloc(block, size);
}

void free(void* block) noexcept
{
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    count();
    void* const block = __libc_memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

} // extern "C"

// libstdc++'s other forms of new (arrays, nothrow) call this one. It counts
// as malloc does and takes glibc's heap directly.
void* operator new(std::size_t size)
{
    newCount.fetch_add(1, std::memory_order_relaxed);
    count();
    return orThrow(__libc_malloc(size == 0 ? 1 : size));
}

void operator delete(void* block) noexcept
{
    __libc_free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept
{
    __libc_free(block);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
