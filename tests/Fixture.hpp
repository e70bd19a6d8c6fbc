#pragma once

// Shared helpers of the unit tests: one real window per test process, a
// scratch working directory holding the assets a test chooses, a Game built
// there with its standard output captured, and a few ways to read the scene.
#include "GameAccess.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Readable values in the failure messages of GoogleTest.
namespace sf {
template <typename T>
void PrintTo(const Vector2<T>& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}
template <typename T>
void PrintTo(const Rect<T>& r, std::ostream* os)
{
    *os << "{pos (" << r.position.x << ", " << r.position.y << "), size (" << r.size.x << ", " << r.size.y << ")}";
}
inline void PrintTo(const Color& c, std::ostream* os)
{
    *os << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}
} // namespace sf

namespace fixture {

namespace fs = std::filesystem;

inline constexpr sf::Vector2u windowSize{600, 768};

// Comfortably over the 0.1 s wing interval, yet short.
inline constexpr auto pastWingInterval = std::chrono::milliseconds(120);

// The game loads its textures into a GL context and draws into this window.
inline sf::RenderWindow& window()
{
    static sf::RenderWindow instance(sf::VideoMode(windowSize), "Gulvane tests");
    return instance;
}

// The eight assets, in the order construction loads them.
inline constexpr std::array<const char*, 8> assetNames{"bg.png",       "ground.png", "bird1.png", "bird2.png",
                                                       "pipedown.png", "pipe.png",   "font.ttf",  "jump.wav"};

inline std::string failureLine(std::string_view name)
{
    return "Failed to load " + std::string(name) + "\n";
}

// Solid images of distinct sizes and colours: sizes give exact geometry and
// colours make the draw order readable from the pixels. bird2 differs in size
// from bird1 on purpose, the lower pipe is wider than the upper one, and the
// ground tile (601.5 on screen) is no multiple of the 3-pixel scroll.
struct SolidImage {
    const char* name;
    sf::Vector2u size;
    sf::Color colour;
};
inline constexpr std::array<SolidImage, 6> fixtureImages{{
    {"bg.png", {400, 680}, {20, 40, 120}},
    {"ground.png", {401, 130}, {140, 90, 30}},
    {"bird1.png", {34, 24}, {250, 220, 0}},
    {"bird2.png", {20, 30}, {230, 60, 60}},
    {"pipedown.png", {52, 320}, {0, 170, 0}},
    {"pipe.png", {80, 320}, {0, 100, 60}},
}};

inline const SolidImage& fixtureImage(std::string_view name)
{
    for (const auto& solid : fixtureImages)
        if (name == solid.name)
            return solid;
    throw std::invalid_argument("no fixture image " + std::string(name));
}

// On screen every sprite is 1.5 times its image.
inline sf::Vector2f screenSize(const SolidImage& solid)
{
    return {static_cast<float>(solid.size.x) * spriteScale, static_cast<float>(solid.size.y) * spriteScale};
}

inline fs::path shippedAsset(std::string_view name)
{
    return fs::path(GULVANE_ASSETS_DIR) / name;
}

// A fresh working directory with an empty assets/ folder, entered for the
// lifetime of the object. Declare it before the Game: the font file must stay
// readable while the game uses it.
class WorkDir {
public:
    WorkDir() : previous(fs::current_path()), root(uniqueRoot())
    {
        fs::create_directories(root / "assets");
        fs::current_path(root);
    }
    ~WorkDir()
    {
        std::error_code ignored;
        fs::current_path(previous, ignored);
        fs::remove_all(root, ignored);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    [[nodiscard]] fs::path asset(std::string_view name) const { return root / "assets" / name; }
    void removeAssetsFolder() const { fs::remove_all(root / "assets"); }

    void image(const SolidImage& solid) const
    {
        if (!sf::Image(solid.size, solid.colour).saveToFile(asset(solid.name)))
            throw std::runtime_error(std::string("cannot write ") + solid.name);
    }

    void shipped(std::string_view name) const
    {
        fs::copy_file(shippedAsset(name), asset(name), fs::copy_options::overwrite_existing);
    }

    // Half a second of square wave: a valid WAV file, long enough to still
    // be playing when a test looks.
    void chirp(std::string_view name) const
    {
        constexpr unsigned sampleRate = 22050;
        std::vector<std::int16_t> samples(sampleRate / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(i % 64 < 32 ? 6000 : -6000);
        sf::SoundBuffer buffer;
        if (!buffer.loadFromSamples(samples.data(), samples.size(), 1, sampleRate, {sf::SoundChannel::Mono}) ||
            !buffer.saveToFile(asset(name)))
            throw std::runtime_error("cannot write " + std::string(name));
    }

    // The test's own version of one asset: a fixture image, a chirp, or the
    // shipped font (a font cannot be made here).
    void fixtureAsset(std::string_view name) const
    {
        if (name == "font.ttf")
            shipped(name);
        else if (name == "jump.wav")
            chirp(name);
        else
            image(fixtureImage(name));
    }

    void fixtureAssets(std::initializer_list<std::string_view> leftOut = {}) const
    {
        for (const char* name : assetNames) {
            bool skipped = false;
            for (std::string_view omitted : leftOut)
                skipped = skipped || omitted == name;
            if (!skipped)
                fixtureAsset(name);
        }
    }

    void shippedAssets() const
    {
        for (const char* name : assetNames)
            shipped(name);
    }

private:
    static fs::path uniqueRoot()
    {
        static int made = 0;
        return fs::temp_directory_path() /
               ("gulvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    }

    fs::path previous;
    fs::path root;
};

// Swaps std::cout's buffer for a string stream while it lives.
class CoutCapture {
public:
    CoutCapture() : saved(std::cout.rdbuf(captured.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(saved); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    [[nodiscard]] std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* saved;
};

struct Built {
    std::string output; // what construction wrote to standard output
    std::unique_ptr<Game> game;
};

// Builds a Game from the current working directory's assets.
inline Built build()
{
    CoutCapture capture;
    auto game = std::make_unique<Game>(&window());
    return {capture.text(), std::move(game)};
}

// A game built in a scratch directory on the fixture assets, all but the
// ones left out. Tests of the game's logic leave out the font, which only
// the shipped set has and which they do not need.
struct Scene {
    WorkDir dir;
    Built built;
    Game& game;

    explicit Scene(std::initializer_list<std::string_view> leftOut) : built(buildIn(dir, leftOut)), game(*built.game)
    {
    }

private:
    static Built buildIn(const WorkDir& dir, std::initializer_list<std::string_view> leftOut)
    {
        dir.fixtureAssets(leftOut);
        return build();
    }
};

inline float rightEdge(const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    return bounds.position.x + bounds.size.x;
}

inline float bottomEdge(const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    return bounds.position.y + bounds.size.y;
}

inline constexpr float gapHalf = 95.f;

// The opening of pair i as the two pipes show it: upper pipe's bottom edge
// and lower pipe's top edge.
struct Opening {
    float top;
    float bottom;
};
inline Opening opening(Game& game, std::size_t i)
{
    return {bottomEdge(GameAccess::topPipes(game)[i]), GameAccess::bottomPipes(game)[i].getPosition().y};
}

inline float centreOf(Game& game, std::size_t i)
{
    return opening(game, i).top + gapHalf;
}

// The opening centres that the seed yields, in the order they are drawn.
inline std::vector<float> centresFromSeed(unsigned seed, std::size_t count)
{
    std::srand(seed);
    std::vector<float> centres;
    for (std::size_t i = 0; i < count; ++i)
        centres.push_back(static_cast<float>(230 + std::rand() % 250));
    return centres;
}

// Puts pair i at x with its opening centred on centre, as the layout would.
inline void placePair(Game& game, std::size_t i, float x, float centre)
{
    sf::Sprite& top = GameAccess::topPipes(game)[i];
    top.setPosition({x, centre - gapHalf - top.getGlobalBounds().size.y});
    GameAccess::bottomPipes(game)[i].setPosition({x, centre + gapHalf});
}

// Brings the bird back to its start at rest and centres every opening on it,
// leaving every x alone, so a long run of update never ends in contact and
// the horizontal logic runs exactly as in play.
inline void keepAlive(Game& game)
{
    GameAccess::bird(game)->setPosition(birdStart);
    GameAccess::velocity(game) = 0.f;
    const float centre = birdStart.y + GameAccess::bird(game)->getGlobalBounds().size.y / 2.f;
    for (std::size_t i = 0; i < GameAccess::topPipes(game).size(); ++i)
        placePair(game, i, GameAccess::topPipes(game)[i].getPosition().x, centre);
}

// Clears the window as the frame loop does, draws the game and reads the
// pixels back.
inline sf::Image frame(Game& game)
{
    window().clear(sf::Color::Black);
    GameAccess::draw(game);
    sf::Texture copy(window().getSize());
    copy.update(window());
    return copy.copyToImage();
}

} // namespace fixture
