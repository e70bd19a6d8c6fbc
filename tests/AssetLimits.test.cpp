// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Huge files, images larger than the cap and sounds that decode to more
// samples than it are refused before any decoding, and no hostile file makes
// the game hold much more memory than a normal start does, its game over
// drawn.
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

using namespace support;
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t mebibyte = std::uintmax_t{1} << 20U;
constexpr std::uintmax_t gibibyte = std::uintmax_t{1} << 30U;

// A file of zeros of that size, sparse: it takes no room on the disk.
void zeros(const fs::path& path, std::uintmax_t size)
{
    const std::ofstream file(path, std::ios::binary);
    fs::resize_file(path, size);
}

void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8U * static_cast<unsigned>(i))) & 0xffU));
}

// A valid 16-bit mono WAV of silence whose whole file is fileSize bytes.
void silentWav(const fs::path& path, std::uintmax_t fileSize)
{
    constexpr std::uint32_t headerSize = 44;
    const auto dataSize = static_cast<std::uint32_t>(fileSize - headerSize);
    {
        std::ofstream out(path, std::ios::binary);
        out << "RIFF";
        putLittleEndian(out, dataSize + headerSize - 8, 4);
        out << "WAVEfmt ";
        putLittleEndian(out, 16, 4);    // format chunk size
        putLittleEndian(out, 1, 2);     // PCM
        putLittleEndian(out, 1, 2);     // channels
        putLittleEndian(out, 22050, 4); // rate
        putLittleEndian(out, 44100, 4); // bytes per second
        putLittleEndian(out, 2, 2);     // bytes per frame
        putLittleEndian(out, 16, 2);    // bits per sample
        out << "data";
        putLittleEndian(out, dataSize, 4);
    }
    fs::resize_file(path, fileSize);
}

// The shipped font with zeros after it up to fileSize bytes: FreeType reads
// only what the font's tables point at, so it opens as the font.
void paddedFont(const fs::path& path, std::uintmax_t fileSize)
{
    fs::copy_file(shippedAsset("font.ttf"), path);
    fs::resize_file(path, fileSize);
}

struct Hostile {
    const char* what;
    const char* asset;
    std::function<void(const fs::path&)> make;
};

fs::path madeFont(const std::string& name)
{
    return fs::path(GULVANE_MADE_FIXTURES) / "fonts" / (name + ".ttf");
}

fs::path made(const std::string& kind, const std::string& name)
{
    return fs::path(GULVANE_MADE_FIXTURES) / kind / name;
}

// A QOI header claiming side by side pixels, and the stream's end marker:
// 22 bytes.
void qoiHeader(const fs::path& path, std::uint32_t side)
{
    std::ofstream out(path, std::ios::binary);
    out << "qoif";
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.put(static_cast<char>((side >> static_cast<unsigned>(shift)) & 0xffU));
    out.put(4); // RGBA
    out.put(0); // sRGB
    out.write("\0\0\0\0\0\0\0\1", 8);
}

std::function<void(const fs::path&)> copyOf(const fs::path& source)
{
    return [source](const fs::path& path) { fs::copy_file(source, path); };
}

Built buildWith(ScratchDir& dir, const Hostile& hostile)
{
    dir.fixtureAssets({hostile.asset});
    hostile.make(dir.asset(hostile.asset));
    return build();
}

template <std::size_t N> void expectEachRefused(const Hostile (&cases)[N])
{
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        auto [output, game] = buildWith(dir, c);
        EXPECT_EQ(output, "Failed to load " + std::string(c.asset) + "\n");
        EXPECT_FALSE(loaded(*game, c.asset));
    }
}

long peakKibibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs in a process of its own, whose peak is its own: a normal game first,
// then the hostile one; exits 0 when the second added under 512 MiB.
[[noreturn]] void buildWithinMemory(const Hostile& hostile)
{
    {
        ScratchDir dir;
        dir.fixtureAssets();
        static_cast<void>(build());
    }
    const long normal = peakKibibytes();
    {
        ScratchDir dir;
        auto built = buildWith(dir, hostile);
        // The banner's glyphs are made at the first game over.
        GameAccess::gameOver(*built.game) = true;
        static_cast<void>(frame(*built.game));
    }
    constexpr long limitKibibytes = 512L * 1024L;
    const long extra = peakKibibytes() - normal;
    std::cerr << hostile.what << ": peak " << extra / 1024 << " MiB beyond a normal start\n";
    // No exit handlers: a sanitizer's leak report belongs to the parent's run.
    std::_Exit(extra < limitKibibytes ? 0 : 1);
}

} // namespace

TEST(AssetLimits, SoundAndFontFilesOver64MiBAreAFailedLoad)
{
    const Hostile cases[] = {
        {"8 GiB of zeros as the sound", "jump.wav", [](const fs::path& p) { zeros(p, 8 * gibibyte); }},
        {"a valid WAV of silence one byte over 64 MiB", "jump.wav",
         [](const fs::path& p) { silentWav(p, 64 * mebibyte + 2); }},
        {"8 GiB of zeros as the font", "font.ttf", [](const fs::path& p) { zeros(p, 8 * gibibyte); }},
        {"the game's font padded to one byte over 64 MiB", "font.ttf",
         [](const fs::path& p) { paddedFont(p, 64 * mebibyte + 1); }},
    };
    expectEachRefused(cases);
}

TEST(AssetLimits, FontOfExactly64MiBStillLoads)
{
    ScratchDir dir;
    auto [output, game] = buildWith(dir, {"", "font.ttf", [](const fs::path& p) { paddedFont(p, 64 * mebibyte); }});
    EXPECT_EQ(output, "");
    EXPECT_TRUE(loaded(*game, "font.ttf"));
}

TEST(AssetLimits, ImagesLargerThanTheCapAreAFailedLoad)
{
    const Hostile cases[] = {
        {"a QOI header of 22 bytes claiming 16384 by 16384", "bg.png", [](const fs::path& p) { qoiHeader(p, 16384); }},
        // QOI is decoded by SFML, but stb_image cannot tell its size.
        {"a QOI header claiming 16 by 16", "bg.png", [](const fs::path& p) { qoiHeader(p, 16); }},
        {"a 1-bit PNG of 16384 by 16384, 32 KB", "bg.png", copyOf(made("images", "huge_1bit.png"))},
        {"4097 pixels wide", "pipe.png", copyOf(made("images", "side_4097x1.png"))},
        {"4097 pixels tall", "pipedown.png", copyOf(made("images", "side_1x4097.png"))},
        {"3 GiB, sparse", "ground.png", [](const fs::path& p) { zeros(p, 3 * gibibyte); }},
    };
    expectEachRefused(cases);
}

TEST(AssetLimits, ImagesOfTheCapOnEachSideLoad)
{
    const Hostile cases[] = {
        {"4096 pixels wide", "pipe.png", copyOf(made("images", "side_4096x1.png"))},
        {"4096 pixels tall", "pipedown.png", copyOf(made("images", "side_1x4096.png"))},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        auto [output, game] = buildWith(dir, c);
        EXPECT_EQ(output, "");
        EXPECT_TRUE(loaded(*game, c.asset));
    }
}

TEST(AssetLimits, NoHostileFileHoldsMoreThan512MiBBeyondANormalStart)
{
    // Each case in a fresh process of this test binary, so that its peak is
    // measured from a clean start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Hostile cases[] = {
        {"outlines 46 times their size", "font.ttf", copyOf(madeFont("huge_outlines"))},
        {"outlines 46 times their size, 64 units to the em", "font.ttf", copyOf(madeFont("huge_outlines_em_of_64"))},
        {"outlines 46 times their size, 200 units to the em", "font.ttf", copyOf(madeFont("huge_outlines_em_of_200"))},
        {"64 units to the em", "font.ttf", copyOf(madeFont("em_of_64"))},
        {"200 units to the em", "font.ttf", copyOf(madeFont("em_of_200"))},
        {"8 GiB of zeros as the sound", "jump.wav", [](const fs::path& p) { zeros(p, 8 * gibibyte); }},
        {"a valid WAV of silence one byte over 64 MiB", "jump.wav",
         [](const fs::path& p) { silentWav(p, 64 * mebibyte + 2); }},
        {"G and A ligated to a glyph 1400 ems tall", "font.ttf", copyOf(madeFont("pair_ligated_to_tall_glyph"))},
        {"digits hinted 20000 pixels tall", "font.ttf", copyOf(madeFont("digits_hinted_tall"))},
        {"46 KB of FLAC decoding to 46 million samples", "jump.wav",
         copyOf(made("sounds", "silence_flac_8_192000_30"))},
        {"a QOI header claiming 16384 by 16384", "bg.png", [](const fs::path& p) { qoiHeader(p, 16384); }},
        {"a 1-bit PNG of 16384 by 16384", "bg.png", copyOf(made("images", "huge_1bit.png"))},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(buildWithinMemory(c), testing::ExitedWithCode(0), "");
    }
}
