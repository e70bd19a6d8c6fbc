// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Whatever the assets folder holds, the game reports what it could not load,
// keeps nothing of it, and plays on: every subset of missing files, and every
// asset in every broken form, hostile ones included (a font that opens but
// cannot draw the game's sizes, a font cut inside its naming table, a sound
// header that claims gigabytes).
#include "Capture.hpp"
#include "Expect.hpp"
#include "Print.hpp"
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace support;
namespace fs = std::filesystem;

namespace {

// One folder of good assets, made once per process; each case copies from
// it what it needs, so 256 games do not encode 256 sets of images.
ScratchDir& pool()
{
    static ScratchDir instance;
    static const bool filled = (instance.fixtureAssets(), true);
    static_cast<void>(filled);
    return instance;
}

void copyGood(ScratchDir& dir, std::string_view name)
{
    fs::copy_file(pool().asset(name), dir.asset(name));
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A bitmap font in BDF, FreeType's text format for them: one strike of
// pixelSize pixels, a solid block for every printable ASCII glyph. It opens
// and names its family, yet has no other size than its own.
std::string bdfFont(unsigned pixelSize)
{
    const std::string size = std::to_string(pixelSize);
    std::ostringstream bdf;
    bdf << "STARTFONT 2.1\nFONT -gulvane-block-medium-r-normal--" << size << "-" << pixelSize * 10
        << "-75-75-c-80-iso10646-1\nSIZE " << size << " 75 75\nFONTBOUNDINGBOX 8 " << size
        << " 0 0\nSTARTPROPERTIES 6\nFAMILY_NAME \"Block\"\nPIXEL_SIZE " << size << "\nFONT_ASCENT " << size
        << "\nFONT_DESCENT 0\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
    constexpr int first = 32;
    constexpr int last = 126;
    bdf << "CHARS " << last - first + 1 << "\n";
    for (int c = first; c <= last; ++c) {
        bdf << "STARTCHAR c" << c << "\nENCODING " << c << "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 " << size
            << " 0 0\nBITMAP\n";
        for (unsigned row = 0; row < pixelSize; ++row)
            bdf << "FF\n";
        bdf << "ENDCHAR\n";
    }
    bdf << "ENDFONT\n";
    return bdf.str();
}

fs::path fixture(std::string_view name)
{
    return fs::path(GULVANE_TEST_FIXTURES) / name;
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// The shipped font, cut in the middle of its naming table: the table
// directory at the head of the file says where 'name' lies.
std::string fontCutInNames()
{
    const std::string font = readFile(shippedAsset("font.ttf"));
    const std::size_t tables = bigEndian32(font, 4) >> 16;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (font.compare(entry, 4, "name") == 0)
            return font.substr(0, bigEndian32(font, entry + 8) + bigEndian32(font, entry + 12) / 2);
    }
    throw std::runtime_error("the shipped font has no naming table");
}

// A bare 44-byte WAV header, 16-bit mono PCM, whose data chunk claims
// 0xFFFFFFF0 bytes: some 2.1 billion samples, and not one follows.
std::string wavClaimingGigabytes()
{
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i) & 0xffu);
        return out;
    };
    constexpr std::uint32_t claimed = 0xFFFFFFF0u;
    return "RIFF" + le(claimed + 36u, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4) + le(88200, 4) +
           le(2, 2) + le(16, 2) + "data" + le(claimed, 4);
}

// A figure of this process from /proc/self/status ("VmHWM:", the peak of
// resident memory so far; "VmSize:", the address space mapped), in bytes.
long statusBytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size())) * 1024L;
    throw std::runtime_error("no " + std::string(field) + " in /proc/self/status");
}

void paint(Game& g)
{
    window().clear(sf::Color::Black);
    GameAccess::draw(g);
}

struct Frames {
    sf::Image playing;
    sf::Image over;
};

// Plays as the frame loop does: a few frames with a flap, then no input
// until the bird lands and the game ends, a frame of the game-over scene,
// then a restart and a few frames of the next game. The painted frames of
// play and of game over are handed back when asked for.
Frames playOn(Game& g, bool readBack)
{
    Frames frames;
    constexpr int firstFrames = 3;
    for (int i = 0; i < firstFrames; ++i) {
        if (i == 1)
            GameAccess::flap(g);
        GameAccess::update(g);
        paint(g);
    }
    if (readBack)
        frames.playing = screenshot();
    // From 300 the bird falls to the ground well within this.
    constexpr int enoughToLand = 200;
    for (int i = 0; i < enoughToLand && !GameAccess::gameOver(g); ++i)
        GameAccess::update(g);
    EXPECT_TRUE(GameAccess::gameOver(g)) << "the bird never landed";
    GameAccess::update(g);
    paint(g);
    if (readBack)
        frames.over = screenshot();
    GameAccess::restart(g);
    for (int i = 0; i < firstFrames; ++i) {
        GameAccess::update(g);
        paint(g);
    }
    EXPECT_FALSE(GameAccess::gameOver(g));
    return frames;
}

} // namespace

// Every combination of present and missing files, 256 of them.
TEST(Reliability, EverySubsetOfMissingAssetsReportsItsLinesInLoadOrderAndPlays)
{
    pool();
    constexpr unsigned subsets = 1u << assetNames.size();
    for (unsigned missing = 0; missing < subsets; ++missing) {
        std::string expected;
        std::string trace = "missing:";
        ScratchDir dir;
        for (std::size_t i = 0; i < assetNames.size(); ++i) {
            if ((missing & 1u << i) != 0) {
                expected += failureLine(assetNames[i]);
                trace += std::string(" ") + assetNames[i];
            } else {
                copyGood(dir, assetNames[i]);
            }
        }
        SCOPED_TRACE(trace);
        auto [output, game] = build();
        EXPECT_EQ(output, expected);
        expectComplete(*game);
        playOn(*game, false);
        if (HasFailure())
            return; // one subset's report is enough to go on
    }
}

namespace {

enum class Outcome { Fails, Loads };

// One broken form an asset can take at its path. make writes it and says
// whether the form can be had here (a file without read permission still
// reads for root).
struct Form {
    const char* name;
    bool (*applies)(std::string_view asset);
    bool (*make)(const fs::path& path, std::string_view asset);
    Outcome outcome;
};

bool any(std::string_view /*asset*/)
{
    return true;
}
bool fontOnly(std::string_view asset)
{
    return asset == "font.ttf";
}
bool soundOnly(std::string_view asset)
{
    return asset == "jump.wav";
}

const Form forms[] = {
    {"empty file", any, [](const fs::path& path, std::string_view) { return writeFile(path, ""), true; },
     Outcome::Fails},
    {"random bytes", any,
     [](const fs::path& path, std::string_view) {
         std::mt19937 bytes(20240611);
         std::string noise(4096, '\0');
         for (char& c : noise)
             c = static_cast<char>(bytes() & 0xffu);
         return writeFile(path, noise), true;
     },
     Outcome::Fails},
    // Cut inside its body: the PNG's pixel data, the WAV's samples, the
    // font's glyph table.
    {"truncated", any,
     [](const fs::path& path, std::string_view asset) {
         const std::string good = readFile(pool().asset(asset));
         return writeFile(path, good.substr(0, good.size() / 2)), true;
     },
     Outcome::Fails},
    {"directory", any, [](const fs::path& path, std::string_view) { return fs::create_directory(path); },
     Outcome::Fails},
    {"named pipe", any, [](const fs::path& path, std::string_view) { return ::mkfifo(path.c_str(), 0600) == 0; },
     Outcome::Fails},
    {"dangling symlink", any,
     [](const fs::path& path, std::string_view) { return fs::create_symlink("nowhere.bin", path), true; },
     Outcome::Fails},
    {"no read permission", any,
     [](const fs::path& path, std::string_view asset) {
         fs::copy_file(pool().asset(asset), path);
         fs::permissions(path, fs::perms::none);
         return ::access(path.c_str(), R_OK) != 0;
     },
     Outcome::Fails},
    // A good file of another asset's kind: a sound for an image, an image
    // for the font and for the sound.
    {"valid file of another format", any,
     [](const fs::path& path, std::string_view asset) {
         const bool image = asset != "font.ttf" && asset != "jump.wav";
         fs::copy_file(pool().asset(image ? "jump.wav" : "bg.png"), path);
         return true;
     },
     Outcome::Fails},
    // The same in the other bitmap formats FreeType reads, made by
    // fixtures/make_bitmap_fonts.py.
    {"bitmap font of 16 px only (OTB)", fontOnly,
     [](const fs::path& path, std::string_view) { return fs::copy_file(fixture("block16.otb"), path); },
     Outcome::Fails},
    {"bitmap font of 16 px only (PCF)", fontOnly,
     [](const fs::path& path, std::string_view) { return fs::copy_file(fixture("block16.pcf"), path); },
     Outcome::Fails},
    {"bitmap font of 16 px only (gzipped PCF)", fontOnly,
     [](const fs::path& path, std::string_view) { return fs::copy_file(fixture("block16.pcf.gz"), path); },
     Outcome::Fails},
    {"bitmap font of 16 px only (BDF)", fontOnly,
     [](const fs::path& path, std::string_view) { return writeFile(path, bdfFont(16)), true; }, Outcome::Fails},
    // The score's size but not the banner's: the old way out was the first
    // game over.
    {"bitmap font of 48 px only (BDF)", fontOnly,
     [](const fs::path& path, std::string_view) { return writeFile(path, bdfFont(48)), true; }, Outcome::Fails},
    // Without its names the font still lays out every glyph, so it loads
    // and its texts show.
    {"font cut inside its naming table", fontOnly,
     [](const fs::path& path, std::string_view) { return writeFile(path, fontCutInNames()), true; }, Outcome::Loads},
    {"header claiming 4 GB of samples", soundOnly,
     [](const fs::path& path, std::string_view) { return writeFile(path, wavClaimingGigabytes()), true; },
     Outcome::Fails},
};

} // namespace

// A directory or a named pipe would keep a loader waiting forever; such a
// hang ends at the test's timeout.
TEST(Reliability, EveryBrokenFormOfEachAssetReportsOrLoadsAndPlays)
{
    pool();
    for (const Form& form : forms) {
        for (const char* broken : assetNames) {
            if (!form.applies(broken))
                continue;
            SCOPED_TRACE(std::string(form.name) + " as " + broken);
            ScratchDir dir;
            for (const char* name : assetNames)
                if (name != std::string_view(broken))
                    copyGood(dir, name);
            if (!form.make(dir.asset(broken), broken)) {
                std::cout << "[ SKIPPED  ] " << form.name << " as " << broken << ": not possible here\n";
                continue;
            }
            const long peakBefore = statusBytes("VmHWM:");
            auto [output, game] = build();
            Game& g = *game;
            // Loading a broken file may take what a good one takes, never
            // what a header merely claims.
            constexpr long plenty = 512L * 1024 * 1024;
            EXPECT_LT(statusBytes("VmHWM:") - peakBefore, plenty);

            const bool loads = form.outcome == Outcome::Loads;
            EXPECT_EQ(output, loads ? "" : failureLine(broken));
            if (std::string_view(broken) != "font.ttf" || !loads) {
                EXPECT_EQ(loaded(g, broken), loads) << "a failed resource must be left empty";
            }
            expectComplete(g);

            const Frames frames = playOn(g, true);
            // The texts show exactly when the font counts as loaded.
            const bool textShown = std::string_view(broken) != "font.ttf" || loads;
            if (textShown) {
                EXPECT_GT(whitePixels(frames.playing, scoreArea), 0) << "no score";
                EXPECT_GT(whitePixels(frames.over, bannerArea), 100) << "no banner";
            } else {
                EXPECT_EQ(whitePixels(frames.playing, scoreArea), 0);
                EXPECT_EQ(whitePixels(frames.over, bannerArea), 0);
            }
        }
    }
}

namespace {

// A good 16-bit mono WAV of the given number of silent samples, written
// sparse so that it costs no disk.
void silentWav(const fs::path& path, std::uint32_t samples)
{
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i) & 0xffu);
        return out;
    };
    const std::uint32_t dataBytes = samples * 2;
    writeFile(path, "RIFF" + le(dataBytes + 36u, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4) +
                        le(88200, 4) + le(2, 2) + le(16, 2) + "data" + le(dataBytes, 4));
    fs::resize_file(path, 44u + dataBytes);
}

} // namespace

// Out of memory in the middle of a load: under an address-space limit a
// good but long sound, within every cap of the sound's rule, cannot be held,
// and the loader's std::bad_alloc must end as a failed load, not leave
// construction. Without the limit the same file loads.
TEST(Reliability, ALoaderOutOfMemoryIsAFailedLoad)
{
    // Left out of the sanitize build: AddressSanitizer's allocator ends the
    // process when it runs out instead of throwing.
    pool();
    // A game alive meanwhile keeps SFML's audio device and the GL context
    // up, so the limited construction makes nothing of those anew.
    ScratchDir warmDir;
    for (const char* name : assetNames)
        copyGood(warmDir, name);
    const Built warm = build();

    ScratchDir dir;
    for (const char* name : assetNames)
        if (name != std::string_view("jump.wav"))
            copyGood(dir, name);
    // 48 MiB of samples, under the caps on the file and on the samples,
    // against 32 MiB of room.
    silentWav(dir.asset("jump.wav"), 24u * 1024 * 1024);
    constexpr long room = 32L * 1024 * 1024;
    {
        const Built unlimited = build();
        ASSERT_EQ(unlimited.output, "") << "the sound passes the rule's caps";
        ASSERT_TRUE(loaded(*unlimited.game, "jump.wav"));
    }

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(statusBytes("VmSize:") + room);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    Built built;
    bool escaped = false;
    try {
        built = build();
    } catch (const std::bad_alloc&) {
        escaped = true;
    }
    setrlimit(RLIMIT_AS, &saved);

    ASSERT_FALSE(escaped) << "std::bad_alloc left construction";
    EXPECT_EQ(built.output, failureLine("jump.wav"));
    EXPECT_EQ(GameAccess::jumpBuffer(*built.game).getSampleCount(), 0u);
    expectComplete(*built.game);
    playOn(*built.game, false);
}
