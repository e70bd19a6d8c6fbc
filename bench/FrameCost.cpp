// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// What a frame of the game costs, beside what its picture alone costs.
//
// One window with the game's own settings, and in it four benchmarks of one
// frame per iteration:
//   a  Bare      the window cleared and displayed at the 60 fps cap
//   b  Picture   the game's draw list (its own textures, sprites and score
//                text, in its order) drawn with no game logic, the scene
//                frozen where play left it
//   c  Playing   the game's frame: events handled by the game, the pilot
//                flaps, update, clear, draw, display
//   d  GameOver  the same frame after a crash: update returns at once and
//                draw adds the banner
// Each run starts with a few unmeasured frames. Run with a fixed number of
// iterations, repetitions and random interleaving (tools/bench does), the
// repetitions of the four are mixed, so that a change in the machine's load
// falls on all of them alike. CPU time is the whole process's (every thread:
// llvmpipe renders on threads of its own); the counters split it by thread
// and count the allocations, all per frame.
//
// Run from the folder that holds assets/, on an X display. It prints
// figures; it judges nothing.
#include "AllocationCount.hpp"
#include "GameAccess.hpp"
#include "Pilot.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Enough play before the picture for two pipe pairs to be on screen, as they
// are for most of a game: the pairs start at x 650 and 950 and move 3 pixels
// a frame.
constexpr int pipesInViewFrames = 150;
constexpr int settleFrames = 30;
// A bird left alone falls from anywhere in play to the ground in well under
// this many frames.
constexpr int fallFrameLimit = 200;

// CPU seconds so far of the main thread, of Mesa's llvmpipe threads and of
// all others (the audio back end's mixer among them), from the scheduler's
// per-thread accounts, which count in nanoseconds. Tells where a difference
// between two modes lies.
struct GroupSeconds {
    double main = 0;
    double llvmpipe = 0;
    double other = 0;
};

GroupSeconds operator-(const GroupSeconds& a, const GroupSeconds& b)
{
    return {a.main - b.main, a.llvmpipe - b.llvmpipe, a.other - b.other};
}

GroupSeconds threadCpuSeconds()
{
    GroupSeconds seconds;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        std::ifstream comm(task.path() / "comm");
        double ns = 0;
        std::string name;
        if (!(stat >> ns) || !std::getline(comm, name))
            continue; // the thread ended meanwhile
        const double taskSeconds = ns * 1e-9;
        if (task.path().filename() == self)
            seconds.main += taskSeconds;
        else if (name.rfind("llvmpipe", 0) == 0)
            seconds.llvmpipe += taskSeconds;
        else
            seconds.other += taskSeconds;
    }
    return seconds;
}

// The window and the game, made once for every run of every benchmark, as
// the game makes them.
struct Stage {
    sf::RenderWindow window{sf::VideoMode({600, 768}, 32), "Gulvane", sf::Style::Default, sf::State::Windowed,
                            sf::ContextSettings{}};
    std::optional<Game> game;
    int crashesInPlay = 0;

    Stage()
    {
        window.setFramerateLimit(60);
        game.emplace(&window);
    }

    // The frame of the game's loop, with the pilot's presses beside a
    // player's. Nothing but the start-up events arrives on this display, and
    // the game handles them itself.
    void gameFrame(bool piloted)
    {
        Game& g = *game;
        while (const std::optional event = window.pollEvent())
            g.handle(*event);
        if (piloted) {
            if (GameAccess::gameOver(g)) {
                // The pilot failed; counted, and play goes on.
                ++crashesInPlay;
                GameAccess::restart(g);
            } else if (support::wantsFlap(g)) {
                GameAccess::flap(g);
            }
        }
        GameAccess::update(g);
        window.clear(sf::Color::Black);
        allocations::mark(true);
        GameAccess::draw(g);
        allocations::mark(false);
        window.display();
    }

    // The game's draw list, in the game's order, from the game's own
    // objects, and nothing of its logic.
    void pictureFrame()
    {
        const Game& g = *game;
        pollEvents();
        window.clear(sf::Color::Black);
        allocations::mark(true);
        window.draw(*GameAccess::background(g));
        for (const auto& pipe : GameAccess::topPipes(g))
            window.draw(pipe);
        for (const auto& pipe : GameAccess::bottomPipes(g))
            window.draw(pipe);
        window.draw(*GameAccess::bird(g));
        window.draw(*GameAccess::groundA(g));
        window.draw(*GameAccess::groundB(g));
        window.draw(*GameAccess::scoreText(g));
        allocations::mark(false);
        window.display();
    }

    void bareFrame()
    {
        pollEvents();
        window.clear(sf::Color::Black);
        window.display();
    }

    // A scene of play with pipes in view: a fresh game if the last one
    // ended, flown on until the pipes are there.
    void intoPlay()
    {
        if (GameAccess::gameOver(*game))
            GameAccess::restart(*game);
        for (int i = 0; i < pipesInViewFrames; ++i)
            gameFrame(true);
    }

    // The pilot lets go and the bird falls to the ground.
    void intoGameOver()
    {
        for (int i = 0; i < fallFrameLimit && !GameAccess::gameOver(*game); ++i)
            gameFrame(false);
    }

private:
    void pollEvents()
    {
        while (const std::optional event = window.pollEvent())
            if (event->is<sf::Event::Closed>())
                window.close();
    }
};

Stage& stage()
{
    static Stage instance;
    return instance;
}

// Brings the stage into the state of the mode, then measures: benchmark
// iterations are frames, and the counters are per frame.
class FrameCost : public benchmark::Fixture {
protected:
    template <typename Frame> void measure(benchmark::State& state, Frame frame)
    {
        for (int i = 0; i < settleFrames; ++i)
            frame();
        // Reading the thread accounts allocates and costs, so it stays
        // outside the stretch that the allocation counts cover.
        const GroupSeconds groupsBefore = threadCpuSeconds();
        const allocations::Counts allocsBefore = allocations::now();
        for ([[maybe_unused]] auto _ : state)
            frame();
        const allocations::Counts allocs = allocations::now() - allocsBefore;
        const GroupSeconds groups = threadCpuSeconds() - groupsBefore;

        const auto perFrame = benchmark::Counter::kAvgIterations;
        state.counters["main_ms"] = benchmark::Counter(groups.main * 1e3, perFrame);
        state.counters["llvmpipe_ms"] = benchmark::Counter(groups.llvmpipe * 1e3, perFrame);
        state.counters["other_ms"] = benchmark::Counter(groups.other * 1e3, perFrame);
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs.all), perFrame);
        state.counters["main_allocs"] = benchmark::Counter(static_cast<double>(allocs.mainThread), perFrame);
        state.counters["new_allocs"] = benchmark::Counter(static_cast<double>(allocs.cxxNew), perFrame);
        state.counters["draw_allocs"] = benchmark::Counter(static_cast<double>(allocs.marked), perFrame);
    }
};

BENCHMARK_DEFINE_F(FrameCost, Bare)(benchmark::State& state)
{
    measure(state, [] { stage().bareFrame(); });
}

BENCHMARK_DEFINE_F(FrameCost, Picture)(benchmark::State& state)
{
    stage().intoPlay();
    measure(state, [] { stage().pictureFrame(); });
}

BENCHMARK_DEFINE_F(FrameCost, Playing)(benchmark::State& state)
{
    stage().intoPlay();
    const int crashesBefore = stage().crashesInPlay;
    measure(state, [] { stage().gameFrame(true); });
    state.counters["crashes"] = stage().crashesInPlay - crashesBefore;
}

BENCHMARK_DEFINE_F(FrameCost, GameOver)(benchmark::State& state)
{
    stage().intoGameOver();
    measure(state, [] { stage().gameFrame(false); });
}

// Real time gives the frame rate; process CPU time (every thread,
// CLOCK_PROCESS_CPUTIME_ID) the cost.
BENCHMARK_REGISTER_F(FrameCost, Bare)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(FrameCost, Picture)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(FrameCost, Playing)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(FrameCost, GameOver)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    allocations::start();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
