// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Nanoseconds per call of the game's per-frame operations, on the shipped
// assets, in a window with no frame limit. Run from the folder that holds
// assets/, on an X display (textures live in a GL context).
//
// How each one stays in play across iterations:
// - update: the pilot of the tests looks before every call and, when it
//   would press, velocity is set to the flap's -8 (flap itself would also
//   restart the jump sound, which is not update's cost). The pilot's look is
//   timed with update; PilotLook alone shows how much of it is the pilot's.
//   Should the pilot still crash, restart is called and counted.
// - flap: it moves nothing, so repeating it changes nothing.
// - updatePipes, checkCollision: the pipe field scrolls and recycles itself
//   forever, and checkCollision changes nothing, so neither needs help.
// - draw: the scene is frozen mid-play (or after a crash, for the banner);
//   draw alone queues the drawing, Frame also clears and displays it.
#include "GameAccess.hpp"
#include "Pilot.hpp"

#include <benchmark/benchmark.h>

namespace {

// Frames flown before timing starts, so that two pipe pairs are in view.
constexpr int pipesInViewFrames = 150;
constexpr float flapVelocity = -8.f;

sf::RenderWindow& window()
{
    static sf::RenderWindow instance(sf::VideoMode({600, 768}, 32), "Gulvane");
    return instance;
}

// One game for all the benchmarks; each brings it into the state it needs.
Game& game()
{
    static Game instance(&window());
    return instance;
}

// Counts the pilot's crashes so a report can show them.
int steer(Game& g)
{
    if (GameAccess::gameOver(g)) {
        GameAccess::restart(g);
        return 1;
    }
    if (support::wantsFlap(g))
        GameAccess::velocity(g) = flapVelocity;
    return 0;
}

Game& inPlay()
{
    Game& g = game();
    GameAccess::restart(g);
    for (int i = 0; i < pipesInViewFrames; ++i) {
        steer(g);
        GameAccess::update(g);
    }
    return g;
}

Game& afterCrash()
{
    Game& g = game();
    while (!GameAccess::gameOver(g))
        GameAccess::update(g);
    return g;
}

void update(benchmark::State& state)
{
    Game& g = inPlay();
    int crashes = 0;
    for ([[maybe_unused]] auto _ : state) {
        crashes += steer(g);
        GameAccess::update(g);
    }
    state.counters["crashes"] = crashes;
    state.counters["score"] = GameAccess::score(g);
}
BENCHMARK(update)->Name("Update");

void pilotLook(benchmark::State& state)
{
    const Game& g = inPlay();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(support::wantsFlap(g));
}
BENCHMARK(pilotLook)->Name("PilotLook");

// The press itself: the speed set and the jump sound started again from its
// beginning. Nothing moves, so the game stays as it is.
void flap(benchmark::State& state)
{
    Game& g = inPlay();
    for ([[maybe_unused]] auto _ : state)
        GameAccess::flap(g);
}
BENCHMARK(flap)->Name("Flap");

void updatePipes(benchmark::State& state)
{
    Game& g = inPlay();
    for ([[maybe_unused]] auto _ : state) {
        GameAccess::updatePipes(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(updatePipes)->Name("UpdatePipes");

// In play no pipe touches the bird, so every call looks at all eight pipes:
// the whole cost of a frame's check.
void checkCollision(benchmark::State& state)
{
    const Game& g = inPlay();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(GameAccess::checkCollision(g));
    if (GameAccess::checkCollision(g))
        state.SkipWithError("the scene in play has a contact");
}
BENCHMARK(checkCollision)->Name("CheckCollision");

// The draw calls reach Mesa's llvmpipe, which renders on threads of its
// own, so process CPU time is what counts here.
void draw(benchmark::State& state, Game& (*scene)())
{
    Game& g = scene();
    window().setFramerateLimit(0);
    for ([[maybe_unused]] auto _ : state) {
        window().clear(sf::Color::Black);
        GameAccess::draw(g);
    }
    window().display();
}
BENCHMARK_CAPTURE(draw, playing, inPlay)->Name("Draw/playing")->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(draw, gameOver, afterCrash)->Name("Draw/gameOver")->MeasureProcessCPUTime();

void frame(benchmark::State& state, Game& (*scene)())
{
    Game& g = scene();
    window().setFramerateLimit(0);
    for ([[maybe_unused]] auto _ : state) {
        window().clear(sf::Color::Black);
        GameAccess::draw(g);
        window().display();
    }
}
BENCHMARK_CAPTURE(frame, playing, inPlay)
    ->Name("Frame/playing")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, gameOver, afterCrash)
    ->Name("Frame/gameOver")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
