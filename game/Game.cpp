// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Construction: seeds the pipe openings, loads the eight assets and sets up
// the opening scene. A file that fails to load is reported and left empty.
#include "Game.hpp"
#include "SoundHeader.hpp"
#include "SoundServer.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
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

// Sound and font files are refused above these sizes before any decoding: a
// file of zeros that large kept the game black and deaf for 12.8 s per GiB
// before its decoder gave up. The game's jump sound is under 10 KB and its
// font under 20 KB; 64 MiB holds six minutes of CD-quality stereo and more
// than the largest CJK fonts (about 20 MiB), so no real asset comes near it.
constexpr std::uintmax_t maxSoundFileBytes = std::uintmax_t{64} << 20U;
constexpr std::uintmax_t maxFontFileBytes = std::uintmax_t{64} << 20U;

bool withinSize(const std::filesystem::path& path, std::uintmax_t maxBytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size <= maxBytes;
}

// The ink of one character as sf::Text lays it out: shaped by HarfBuzz and
// drawn from the font's glyph texture, the same path that draws the score
// and the banner (Font::getGlyph alone skips the shaping, so a Type 1 font or
// a substitution to an empty glyph would pass it and still draw nothing).
sf::Vector2f inkOf(const sf::Font& font, char c, unsigned characterSize)
{
    const sf::Text text(font, std::string(1, c), characterSize);
    return text.getLocalBounds().size;
}

template <typename Accept> bool everyCharacter(std::string_view characters, Accept accept)
{
    // Blanks have no ink by nature.
    return std::all_of(characters.begin(), characters.end(),
                       [&](char c) { return c == ' ' || c == '\n' || accept(c); });
}

// Glyph bitmaps go into the font's texture at the size they are drawn, so a
// font whose outlines are many ems tall takes gigabytes and seconds at the
// game's sizes before SFML gives up on its texture. At a few pixels the same
// glyphs cost next to nothing and give their proportion away: no digit or
// capital of a real font is anywhere near two ems tall or wide.
constexpr unsigned probeCharacterSize = 4;
constexpr float maxInkPerEm = 2.f;

bool glyphsModest(const sf::Font& font, std::string_view characters)
{
    const float limit = maxInkPerEm * static_cast<float>(probeCharacterSize);
    return everyCharacter(characters, [&](char c) {
        const sf::Vector2f ink = inkOf(font, c, probeCharacterSize);
        return ink.x <= limit && ink.y <= limit;
    });
}

// Each character the texts can show must have visible ink at its text's
// size: a quarter of the size tall, which every digit and capital of a
// readable font is (they are half to three quarters of it), and which glyphs
// shrunk to a dot or flattened onto a line are not. A text's width counts
// the glyph's advance as well as its ink, so only the height tells; a glyph
// flattened onto a vertical line has no ink at all, and no height either.
constexpr float minInkHeightPerSize = 0.25f;

bool glyphsDrawn(const sf::Font& font, std::string_view characters, unsigned characterSize)
{
    const float minHeight = minInkHeightPerSize * static_cast<float>(characterSize);
    return everyCharacter(characters, [&](char c) { return inkOf(font, c, characterSize).y >= minHeight; });
}

// HarfBuzz, which lays out every sf::Text, reads the font's OpenType tables:
// a font without them (Type 1, PCF, BDF, Windows FNT), which FreeType opens
// all the same, shapes to nothing, and HarfBuzz then leaks a FreeType library
// on each layout of a text. Such fonts are refused by their first four bytes,
// the tag of a TrueType or OpenType font, a collection of them, or WOFF.
bool openTypeFile(const std::filesystem::path& path)
{
    constexpr std::array<std::string_view, 7> tags{
        std::string_view("\0\1\0\0", 4), "OTTO", "true", "typ1", "ttcf", "wOFF", "wOF2"};
    std::array<char, 4> start{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(start.data(), start.size()))
        return false;
    const std::string_view tag(start.data(), start.size());
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A font that opens may still be unable to draw the game's texts: one
// without OpenType tables, a bitmap font without those sizes (SFML aborts on a text it cannot size), a font
// with no line metrics, glyphs too large for the glyph texture, or glyphs
// without ink. The cheap checks come first, so that an oversized font is
// refused before any glyph is drawn at the game's sizes.
bool openFont(sf::Font& font, const std::filesystem::path& path)
{
    constexpr std::string_view digits = "0123456789";
    return withinSize(path, maxFontFileBytes) && openTypeFile(path) && font.openFromFile(path) &&
           font.getLineSpacing(scoreCharacterSize) > 0.f && font.getLineSpacing(bannerCharacterSize) > 0.f &&
           font.getLineSpacing(probeCharacterSize) > 0.f && glyphsModest(font, digits) &&
           glyphsModest(font, bannerString) && glyphsDrawn(font, digits, scoreCharacterSize) &&
           glyphsDrawn(font, bannerString, bannerCharacterSize);
}

// SFML's own loader allocates all the samples a header claims before reading
// any, so a few bytes of header could take gigabytes. Reading in chunks makes
// memory follow the samples the file really holds; fewer than claimed is a
// truncated file, which SFML's loader also refuses.
bool loadSound(sf::SoundBuffer& buffer, const std::filesystem::path& path)
{
    if (!withinSize(path, maxSoundFileBytes))
        return false;
    // SFML maps channel layouts up to 7.1 and asserts on any other: a valid
    // sound of 9 to 255 channels would abort the game inside the opener.
    constexpr unsigned maxChannels = 8;
    const std::optional<unsigned> channels = declaredChannelCount(path);
    if (channels && *channels > maxChannels)
        return false;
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

    fontLoaded = loadAsset(font, "font.ttf", [&](const std::filesystem::path& path) { return openFont(font, path); });
    scoreText.emplace(font, "0", scoreCharacterSize);
    scoreText->setFillColor(sf::Color::White);
    scoreText->setPosition(scorePosition);

    resetPipes();

    loadAsset(jumpBuffer, "jump.wav", [&](const std::filesystem::path& path) { return loadSound(jumpBuffer, path); });
    avoidSilentSoundServer(); // the first sound connects the audio back end
    jumpSound.emplace(jumpBuffer);
}
