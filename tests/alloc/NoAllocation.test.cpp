// A playing frame of the game asks nothing of the heap. This program
// replaces the global allocation functions (operator new and delete, malloc
// and its kin) with ones that count the calls made on the main thread while
// counting is on, and forward to the C library's allocator.
//
// The counted region is the game's own per-frame work: update, and flap as
// a press calls it (which plays the jump sound through SFML). Drawing, the
// clear and the display are left out on purpose: they allocate inside Mesa,
// under SFML's draw calls, as many times as a bare draw list of the same
// sprites does, which is no code of the game's. Frames that change the score
// are left out too: a new score builds its text.
#include "Pilot.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <thread>

// glibc's own entry points to its allocator, under the names it gives them.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

// Only the main thread counts: SFML's audio thread allocates on its own.
// The allocation functions below have no other place to keep these.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
thread_local bool counting = false;
std::size_t allocations = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void* counted(void* pointer)
{
    if (counting)
        ++allocations;
    return pointer;
}

// What operator new does with a null result.
void* orThrow(void* pointer)
{
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}

void* newOrThrow(std::size_t size)
{
    return orThrow(counted(__libc_malloc(size == 0 ? 1 : size)));
}

void* alignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    return orThrow(counted(__libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)));
}

// Counts the allocations made while it lives.
class Counting {
public:
    Counting() : start(allocations) { counting = true; }
    ~Counting() { counting = false; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    Counting(Counting&&) = delete;
    Counting& operator=(Counting&&) = delete;
    [[nodiscard]] std::size_t made() const { return allocations - start; }

private:
    std::size_t start;
};

} // namespace

// The replacements, with the C library's signatures. Their parameters are
// named as this file reads best, not as glibc's headers name them.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {
void* malloc(std::size_t size) noexcept
{
    return counted(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    return counted(__libc_calloc(count, size));
}
void* realloc(void* pointer, std::size_t size) noexcept
{
    return counted(__libc_realloc(pointer, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}
void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    void* const pointer = counted(__libc_memalign(alignment, size));
    if (pointer == nullptr)
        return ENOMEM;
    *result = pointer;
    return 0;
}
void free(void* pointer) noexcept
{
    __libc_free(pointer);
}
}

void* operator new(std::size_t size)
{
    return newOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return newOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    return counted(__libc_malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    return counted(__libc_malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return alignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return alignedOrThrow(size, alignment);
}
void operator delete(void* pointer) noexcept
{
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept
{
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept
{
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept
{
    __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t /*alignment*/) noexcept
{
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t /*alignment*/) noexcept
{
    __libc_free(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
    __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
    __libc_free(pointer);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)

using namespace support;

// The counter itself must see what it is meant to see.
TEST(NoAllocation, TheCounterSeesNewAndMalloc)
{
    std::size_t made = 0;
    {
        const Counting count;
        delete new int(1);
        std::free(std::malloc(8)); // NOLINT(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the point
        made = count.made();
    }
    EXPECT_EQ(made, 2u);
}

TEST(NoAllocation, PlayingUpdatesAndFlapsAllocateNothing)
{
    // Every asset, so the flaps play a real sound.
    Scene scene({});
    Game& g = scene.game;
    std::srand(1); // the same openings in every run
    constexpr int rounds = 4;
    // Under the 184 updates after which a new game scores its first point.
    constexpr int updatesPerRound = 150;
    std::size_t inUpdate = 0;
    std::size_t inFlap = 0;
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
