// Construction: seeds the pipe openings, loads the eight assets and sets up
// the opening scene. A file that fails to load is reported and left empty.
#include "Game.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr sf::Vector2f backgroundPosition{0.f, -250.f};
constexpr sf::Vector2f scorePosition{280.f, 40.f};

// Runs the loader on assets/<name> and reports a failure on standard output.
// Anything but a regular file counts as failed without asking the loader:
// SFML's sound loader reads a directory forever. A loader that throws (out
// of memory) has failed too, and a failed resource is emptied so it keeps
// nothing a half-done load took.
template <typename Resource, typename Loader> bool loadAsset(Resource& resource, const char* name, Loader load)
{
    const std::filesystem::path path = std::filesystem::path("assets") / name;
    std::error_code error;
    bool loaded = false;
    try {
        loaded = std::filesystem::is_regular_file(path, error) && load(path);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        resource = Resource();
        std::cout << "Failed to load " << name << "\n";
    }
    return loaded;
}

void loadTexture(sf::Texture& texture, const char* name)
{
    loadAsset(texture, name, [&](const std::filesystem::path& path) { return texture.loadFromFile(path, false, {}); });
}

// A font that opens may still be unable to draw the game's texts: a bitmap
// font without those sizes (SFML aborts on a text it cannot size), or one
// cut short whose glyphs have no ink. Each character the texts can show
// must have ink at its text's size (blanks have none by nature).
bool glyphsDrawn(const sf::Font& font, std::string_view characters, unsigned characterSize)
{
    return std::all_of(characters.begin(), characters.end(), [&](char c) {
        if (c == ' ' || c == '\n')
            return true;
        const sf::Vector2f ink = font.getGlyph(static_cast<unsigned char>(c), characterSize, false).bounds.size;
        return ink.x > 0.f && ink.y > 0.f;
    });
}

bool openFont(sf::Font& font, const std::filesystem::path& path)
{
    return font.openFromFile(path) && font.getLineSpacing(scoreCharacterSize) > 0.f &&
           font.getLineSpacing(bannerCharacterSize) > 0.f && glyphsDrawn(font, "0123456789", scoreCharacterSize) &&
           glyphsDrawn(font, bannerString, bannerCharacterSize);
}

// SFML's own loader allocates all the samples a header claims before reading
// any, so a few bytes of header could take gigabytes. Reading in chunks makes
// memory follow the samples the file really holds; fewer than claimed is a
// truncated file, which SFML's loader also refuses.
bool loadSound(sf::SoundBuffer& buffer, const std::filesystem::path& path)
{
    sf::InputSoundFile file;
    if (!file.openFromFile(path))
        return false;
    constexpr std::size_t chunkSamples = 16384;
    std::vector<std::int16_t> chunk(chunkSamples);
    std::vector<std::int16_t> samples;
    while (samples.size() < file.getSampleCount()) {
        const auto read = static_cast<std::ptrdiff_t>(file.read(chunk.data(), chunk.size()));
        if (read == 0)
            break;
        samples.insert(samples.end(), chunk.begin(), std::next(chunk.begin(), read));
    }
    if (samples.size() != file.getSampleCount())
        return false;
    // An empty sound is a sound SFML's loader accepts; it plays nothing.
    if (samples.empty())
        return true;
    return buffer.loadFromSamples(samples.data(), samples.size(), file.getChannelCount(), file.getSampleRate(),
                                  file.getChannelMap());
}

} // namespace

Game::Game(sf::RenderWindow* target) : window(target)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    loadTexture(backgroundTexture, "bg.png");
    background.emplace(backgroundTexture);
    background->setScale({spriteScale, spriteScale});
    background->setPosition(backgroundPosition);

    loadTexture(groundTexture, "ground.png");
    groundA.emplace(groundTexture);
    groundB.emplace(groundTexture);
    groundA->setScale({spriteScale, spriteScale});
    groundB->setScale({spriteScale, spriteScale});
    groundA->setPosition({0.f, groundLineY});
    groundB->setPosition({groundA->getGlobalBounds().size.x + groundA->getPosition().x, groundLineY});

    loadTexture(birdTexture1, "bird1.png");
    loadTexture(birdTexture2, "bird2.png");
    bird.emplace(birdTexture1);
    bird->setScale({spriteScale, spriteScale});
    bird->setPosition(birdStart);

    loadTexture(topPipeTexture, "pipedown.png");
    loadTexture(bottomPipeTexture, "pipe.png");

    if (loadAsset(font, "font.ttf", [&](const std::filesystem::path& path) { return openFont(font, path); }))
        fontLoaded = true;
    scoreText.emplace(font, "0", scoreCharacterSize);
    scoreText->setFillColor(sf::Color::White);
    scoreText->setPosition(scorePosition);

    resetPipes();

    loadAsset(jumpBuffer, "jump.wav", [&](const std::filesystem::path& path) { return loadSound(jumpBuffer, path); });
    jumpSound.emplace(jumpBuffer);
}
