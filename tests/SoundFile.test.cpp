// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Any sound file is a loaded sound or one failed load: valid sounds with more
// channels than SFML can map are refused before its opener sees them, and a
// decoded sound keeps the file's rate, channels and every sample.
#include "Expect.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace support;
namespace fs = std::filesystem;

namespace {

fs::path madeSound(const std::string& name)
{
    return fs::path(GULVANE_MADE_FIXTURES) / "sounds" / name;
}

// A game on the fixture assets with this file as its jump sound.
Built buildWithSound(ScratchDir& dir, const fs::path& sound)
{
    dir.fixtureAssets({"jump.wav"});
    fs::copy_file(sound, dir.asset("jump.wav"));
    return build();
}

// Each container whose header can declare any channel count; "junk": with a
// chunk of odd length to step over before the format chunk.
const char* const containers[] = {"wav", "wavjunk", "wavext", "w64", "aiff", "aifc", "ogg"};

} // namespace

TEST(SoundFile, MoreChannelsThanEightAreAFailedLoadInEveryContainer)
{
    // 9 to 254 made SFML's opener abort the game; 255 it refused itself.
    for (const char* container : containers)
        for (const int channels : {9, 254, 255}) {
            const std::string name = std::string("channels_") + container + "_" + std::to_string(channels);
            SCOPED_TRACE(name);
            ScratchDir dir;
            auto [output, game] = buildWithSound(dir, madeSound(name));
            EXPECT_EQ(output, "Failed to load jump.wav\n");
            EXPECT_FALSE(loaded(*game, "jump.wav"));
            expectComplete(*game);
            GameAccess::jumpSound(*game)->play(); // an empty sound plays nothing, harmlessly
        }
}

TEST(SoundFile, EightChannelsLoadInEveryContainer)
{
    for (const char* container : containers) {
        const std::string name = std::string("channels_") + container + "_8";
        SCOPED_TRACE(name);
        ScratchDir dir;
        auto [output, game] = buildWithSound(dir, madeSound(name));
        EXPECT_EQ(output, "");
        EXPECT_EQ(GameAccess::jumpBuffer(*game).getChannelCount(), 8u);
        // 0.01 s at 44100 per second, in each of the 8 channels.
        EXPECT_EQ(GameAccess::jumpBuffer(*game).getSampleCount(), 441u * 8u);
    }
}

TEST(SoundFile, DecodedBufferKeepsRateChannelsAndEverySample)
{
    struct Case {
        const char* file;
        unsigned rate;
        unsigned channels;
        std::uint64_t samples; // over all channels
    };
    // The game reads 16384 samples at a time: all but the first are longer.
    const Case cases[] = {
        {"tone_11025_1.wav", 11025, 1, 2205},  // 0.2 s, within one read
        {"tone_22050_1.wav", 22050, 1, 22050}, // 1 s of mono, two reads
        {"tone_44100_2.wav", 44100, 2, 44100}, // 0.5 s of stereo, three reads
        {"tone_48000_8.wav", 48000, 8, 38400}, // 0.1 s of 7.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir dir;
        auto [output, game] = buildWithSound(dir, madeSound(c.file));
        EXPECT_EQ(output, "");
        const sf::SoundBuffer& buffer = GameAccess::jumpBuffer(*game);
        EXPECT_EQ(buffer.getSampleRate(), c.rate);
        EXPECT_EQ(buffer.getChannelCount(), c.channels);
        EXPECT_EQ(buffer.getSampleCount(), c.samples);
        // The tone's crest of a 440 Hz sine at sox's default level comes
        // through: the samples are the file's, not a buffer of zeros.
        const std::vector<std::int16_t> samples(
            buffer.getSamples(), std::next(buffer.getSamples(), static_cast<std::ptrdiff_t>(buffer.getSampleCount())));
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 16000);
    }
}

TEST(SoundFile, LongerThanOneReadLoadsAndPlays)
{
    ScratchDir dir;
    auto [output, game] = buildWithSound(dir, madeSound("tone_22050_1.wav"));
    EXPECT_EQ(output, "");
    sf::Sound& sound = *GameAccess::jumpSound(*game);
    EXPECT_EQ(sound.getBuffer().getDuration(), sf::seconds(1.f));
    sound.play();
    // One second long, so it is still playing when asked right away.
    EXPECT_EQ(sound.getStatus(), sf::Sound::Status::Playing);
}

TEST(SoundFile, WavWithNoSamplesLoadsWithoutALine)
{
    ScratchDir dir;
    auto [output, game] = buildWithSound(dir, madeSound("empty.wav"));
    EXPECT_EQ(output, "");
    EXPECT_EQ(GameAccess::jumpBuffer(*game).getSampleCount(), 0u);
    expectComplete(*game);
    GameAccess::jumpSound(*game)->play();
}
