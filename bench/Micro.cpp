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

// Google Benchmark's loop, for (auto _ : state), runs the body once per
// iteration and never reads its variable; the analyzer takes that for a dead
// store in every benchmark below.
// NOLINTBEGIN(clang-analyzer-deadcode.DeadStores)

void Update(benchmark::State& state)
{
    Game& g = inPlay();
    int crashes = 0;
    for (auto _ : state) {
        crashes += steer(g);
        GameAccess::update(g);
    }
    state.counters["crashes"] = crashes;
    state.counters["score"] = GameAccess::score(g);
}
BENCHMARK(Update);

void PilotLook(benchmark::State& state)
{
    Game& g = inPlay();
    for (auto _ : state)
        benchmark::DoNotOptimize(support::wantsFlap(g));
}
BENCHMARK(PilotLook);

// The press itself: the speed set and the jump sound started again from its
// beginning. Nothing moves, so the game stays as it is.
void Flap(benchmark::State& state)
{
    Game& g = inPlay();
    for (auto _ : state)
        GameAccess::flap(g);
}
BENCHMARK(Flap);

void UpdatePipes(benchmark::State& state)
{
    Game& g = inPlay();
    for (auto _ : state) {
        GameAccess::updatePipes(g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(UpdatePipes);

// In play no pipe touches the bird, so every call looks at all eight pipes:
// the whole cost of a frame's check.
void CheckCollision(benchmark::State& state)
{
    const Game& g = inPlay();
    for (auto _ : state)
        benchmark::DoNotOptimize(GameAccess::checkCollision(g));
    if (GameAccess::checkCollision(g))
        state.SkipWithError("the scene in play has a contact");
}
BENCHMARK(CheckCollision);

// The draw calls reach Mesa's llvmpipe, which renders on threads of its
// own, so process CPU time is what counts here.
void Draw(benchmark::State& state, Game& (*scene)())
{
    Game& g = scene();
    window().setFramerateLimit(0);
    for (auto _ : state) {
        window().clear(sf::Color::Black);
        GameAccess::draw(g);
    }
    window().display();
}
BENCHMARK_CAPTURE(Draw, playing, inPlay)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(Draw, gameOver, afterCrash)->MeasureProcessCPUTime();

void Frame(benchmark::State& state, Game& (*scene)())
{
    Game& g = scene();
    window().setFramerateLimit(0);
    for (auto _ : state) {
        window().clear(sf::Color::Black);
        GameAccess::draw(g);
        window().display();
    }
}
BENCHMARK_CAPTURE(Frame, playing, inPlay)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, gameOver, afterCrash)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// NOLINTEND(clang-analyzer-deadcode.DeadStores)

} // namespace

BENCHMARK_MAIN();
