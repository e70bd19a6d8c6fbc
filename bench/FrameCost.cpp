// What a frame of the game costs, beside what its picture alone costs.
//
// One window with the game's own settings, and in it, round after round:
//   a  bare      the window cleared and displayed at the 60 fps cap
//   b  picture   the game's draw list (its own textures, sprites and score
//                text, in its order) drawn with no game logic, the scene
//                frozen where play left it
//   c  playing   the game's frame: events polled, the pilot flaps, update,
//                clear, draw, display, through the game's own operations
//   d  game over the same frame after a crash: update returns at once and
//                draw adds the banner
// Each mode runs a fixed number of frames per round, after a few unmeasured
// ones; the modes alternate (a b c d a b c d ...) so that a change in the
// machine's load falls on all of them alike. CPU time is the whole
// process's (every thread: llvmpipe renders on threads of its own).
//
// Usage: gulvane_frame_bench [--rounds N] [--frames N], from the folder that
// holds assets/, on an X display. It prints figures; it judges nothing.
#include "AllocationCount.hpp"
#include "GameAccess.hpp"
#include "Pilot.hpp"

#include <ctime>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Mode { bare, picture, playing, gameOver };
constexpr std::array<Mode, 4> modes{Mode::bare, Mode::picture, Mode::playing, Mode::gameOver};
constexpr std::array<const char*, 4> modeNames{"a bare", "b picture", "c playing", "d game over"};

// Enough play before the picture round for two pipe pairs to be on screen,
// as they are for most of a game: the pairs start at x 650 and 950 and move
// 3 pixels a frame.
constexpr int pipesInViewFrames = 150;
constexpr int settleFrames = 30;
// A bird left alone falls from anywhere in play to the ground in well under
// this many frames.
constexpr int fallFrameLimit = 200;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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

struct Sample {
    double cpuSeconds = 0;
    GroupSeconds groupSeconds;
    double wallSeconds = 0;
    int frames = 0;
    allocations::Counts allocs;

    [[nodiscard]] double cpuPerSecond() const { return cpuSeconds / wallSeconds; }
    [[nodiscard]] double cpuMsPerFrame() const { return cpuSeconds * 1e3 / frames; }
    [[nodiscard]] double perFrame(std::uint64_t n) const { return static_cast<double>(n) / frames; }
    [[nodiscard]] double msPerFrame(double seconds) const { return seconds * 1e3 / frames; }
};

class Bench {
public:
    Bench()
        : window(sf::VideoMode({600, 768}, 32), "Gulvane", sf::Style::Default, sf::State::Windowed,
                 sf::ContextSettings{})
    {
        window.setFramerateLimit(60);
        game.emplace(&window);
    }

    Sample run(Mode mode, int frames)
    {
        prepare(mode);
        for (int i = 0; i < settleFrames; ++i)
            frame(mode);
        Sample s;
        s.frames = frames;
        // Reading the thread accounts allocates and costs, so it stays
        // outside the stretch that the other figures cover.
        const GroupSeconds groupsBefore = threadCpuSeconds();
        const auto allocsBefore = allocations::now();
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            frame(mode);
        s.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        s.cpuSeconds = processCpuSeconds() - cpuBefore;
        s.allocs = allocations::now() - allocsBefore;
        s.groupSeconds = threadCpuSeconds() - groupsBefore;
        return s;
    }

    [[nodiscard]] bool open() const { return window.isOpen(); }
    [[nodiscard]] int crashes() const { return crashesInPlay; }

private:
    Game& g() { return *game; }

    // Brings the game into the state the mode needs, in frames of its own
    // that are not measured.
    void prepare(Mode mode)
    {
        if (mode == Mode::picture) {
            // The picture shows a scene of play: a fresh game, flown until
            // pipes are in view, then frozen for the picture and the play
            // round after it.
            if (GameAccess::gameOver(g()))
                GameAccess::restart(g());
            for (int i = 0; i < pipesInViewFrames; ++i)
                frame(Mode::playing);
        } else if (mode == Mode::gameOver) {
            // The pilot lets go and the bird falls to the ground.
            for (int i = 0; i < fallFrameLimit && !GameAccess::gameOver(g()); ++i)
                gameFrame(false);
        }
    }

    void frame(Mode mode)
    {
        switch (mode) {
        case Mode::bare:
            pollEvents();
            window.clear(sf::Color::Black);
            window.display();
            break;
        case Mode::picture:
            pollEvents();
            window.clear(sf::Color::Black);
            drawList();
            window.display();
            break;
        case Mode::playing:
            gameFrame(true);
            break;
        case Mode::gameOver:
            gameFrame(false);
            break;
        }
    }

    // The frame of the game's loop, with the pilot's presses in place of a
    // player's. Nothing but the start-up events arrives on this display, and
    // the game's own reading of them is used.
    void gameFrame(bool piloted)
    {
        while (const std::optional event = window.pollEvent()) {
            const Input input = Game::inputOf(*event);
            if (input == Input::Quit)
                window.close();
            else if (input == Input::Press)
                GameAccess::gameOver(g()) ? GameAccess::restart(g()) : GameAccess::flap(g());
        }
        if (piloted) {
            if (GameAccess::gameOver(g())) {
                // The pilot failed; counted, and play goes on.
                ++crashesInPlay;
                GameAccess::restart(g());
            } else if (support::wantsFlap(g())) {
                GameAccess::flap(g());
            }
        }
        GameAccess::update(g());
        window.clear(sf::Color::Black);
        allocations::mark(true);
        GameAccess::draw(g());
        allocations::mark(false);
        window.display();
    }

    // The game's draw list, in the game's order, from the game's own objects.
    void drawList()
    {
        allocations::mark(true);
        window.draw(*GameAccess::background(g()));
        for (const auto& pipe : GameAccess::topPipes(g()))
            window.draw(pipe);
        for (const auto& pipe : GameAccess::bottomPipes(g()))
            window.draw(pipe);
        window.draw(*GameAccess::bird(g()));
        window.draw(*GameAccess::groundA(g()));
        window.draw(*GameAccess::groundB(g()));
        window.draw(*GameAccess::scoreText(g()));
        allocations::mark(false);
    }

    void pollEvents()
    {
        while (const std::optional event = window.pollEvent())
            if (event->is<sf::Event::Closed>())
                window.close();
    }

    sf::RenderWindow window;
    std::optional<Game> game;
    int crashesInPlay = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The number that follows name among the arguments (at least 1).
int argument(const std::vector<std::string>& args, const std::string& name, int fallback)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name)
            return std::max(1, std::atoi(args[i + 1].c_str()));
    return fallback;
}

// One line of figures: CPU per second and per frame, where the CPU went,
// and the allocations per frame.
struct Row {
    double fps, cpuPerSecond, cpuMs, mainMs, llvmpipeMs, otherMs, all, mainThread, cxxNew, marked;
};

Row row(const Sample& s)
{
    return {s.frames / s.wallSeconds,
            s.cpuPerSecond(),
            s.cpuMsPerFrame(),
            s.msPerFrame(s.groupSeconds.main),
            s.msPerFrame(s.groupSeconds.llvmpipe),
            s.msPerFrame(s.groupSeconds.other),
            s.perFrame(s.allocs.all),
            s.perFrame(s.allocs.mainThread),
            s.perFrame(s.allocs.cxxNew),
            s.perFrame(s.allocs.marked)};
}

void printHeader(const char* first)
{
    std::printf("%-6s %-12s %6s %8s %9s | %7s %8s %7s | %7s %7s %6s %6s\n", first, "mode", "fps", "CPU s/s", "CPU ms/f",
                "main", "llvmpipe", "other", "allocs", "main", "new", "draw");
}

void printRow(const char* first, const char* mode, const Row& r)
{
    std::printf("%-6s %-12s %6.1f %8.3f %9.3f | %7.3f %8.3f %7.3f | %7.1f %7.1f %6.1f %6.1f\n", first, mode, r.fps,
                r.cpuPerSecond, r.cpuMs, r.mainMs, r.llvmpipeMs, r.otherMs, r.all, r.mainThread, r.cxxNew, r.marked);
}

} // namespace

int main(int argc, char** argv)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): main's array of arguments
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int rounds = argument(args, "--rounds", 7);
    const int frames = argument(args, "--frames", 240);

    allocations::start();
    Bench bench;
    std::vector<std::array<Row, 4>> results;

    std::printf("Frame cost: %d rounds, each mode %d frames per round after %d unmeasured; 600x768, 60 fps cap.\n",
                rounds, frames, settleFrames);
    std::printf("CPU: process CPU time (all threads) per wall second and per frame, then per frame by thread:\n"
                "the main thread, Mesa's llvmpipe threads, the others (audio mixer). Allocations per frame:\n"
                "all, on the main thread, through operator new, and inside the draw step.\n\n");
    printHeader("round");
    for (int r = 0; r < rounds && bench.open(); ++r) {
        std::array<Row, 4> round{};
        for (std::size_t m = 0; m < modes.size(); ++m) {
            round[m] = row(bench.run(modes[m], frames));
            printRow(std::to_string(r + 1).c_str(), modeNames[m], round[m]);
            std::fflush(stdout);
        }
        results.push_back(round);
    }
    if (results.empty())
        return 1;

    std::printf("\nMedians over %zu rounds (each column on its own)\n", results.size());
    printHeader("");
    std::array<Row, 4> medians{};
    for (std::size_t m = 0; m < modes.size(); ++m) {
        auto column = [&](double Row::* field) {
            std::vector<double> v;
            v.reserve(results.size());
            for (const auto& round : results)
                v.push_back(round[m].*field);
            return median(v);
        };
        medians[m] = {column(&Row::fps),    column(&Row::cpuPerSecond), column(&Row::cpuMs),
                      column(&Row::mainMs), column(&Row::llvmpipeMs),   column(&Row::otherMs),
                      column(&Row::all),    column(&Row::mainThread),   column(&Row::cxxNew),
                      column(&Row::marked)};
        printRow("", modeNames[m], medians[m]);
    }

    // Per round as well: b, c and d of one round ran within seconds of each
    // other, so their ratio is the steadier figure on a busy machine. The
    // main thread's share leaves out llvmpipe's rendering, the noisiest part.
    std::printf("\nRatios of CPU per frame      of the medians   median of per-round ratios (min-max)\n");
    for (auto [field, what] : {std::pair{&Row::cpuMs, "process"}, std::pair{&Row::mainMs, "main thread"}}) {
        for (const std::size_t m : {std::size_t{2}, std::size_t{3}}) {
            std::vector<double> ratios;
            ratios.reserve(results.size());
            for (const auto& round : results)
                ratios.push_back(round[m].*field / round[1].*field);
            const double middle = median(ratios);
            std::sort(ratios.begin(), ratios.end());
            std::printf("%s/b %-11s %-12s %8.3f %18.3f (%.3f-%.3f)\n", m == 2 ? "c" : "d",
                        m == 2 ? "playing" : "game over", what, medians[m].*field / medians[1].*field, middle,
                        ratios.front(), ratios.back());
        }
    }
    std::printf("\nAllocations per frame inside draw, game over minus playing (the banner's): %.1f\n",
                medians[3].marked - medians[2].marked);
    std::printf("\nGames the pilot lost in play frames (restarted and flown on): %d\n", bench.crashes());
    return 0;
}
