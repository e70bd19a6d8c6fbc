// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Any sound file is a loaded sound or one failed load: libsndfile reads it in
// the game's place, sounds with more channels than SFML can map, headers
// whose chunks cannot be walked and sounds that decode to too much are
// refused before a sample is decoded, and a decoded sound keeps the file's
// rate, channels and every sample.
#include "Expect.hpp"
#include "Scene.hpp"

#include <SFML/System/Err.hpp>

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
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

// Sound files built byte by byte, so that each case shows the one field it
// is about.
std::string littleEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i, value >>= 8U)
        out += static_cast<char>(value & 0xffU);
    return out;
}

std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string out = littleEndian(value, bytes);
    std::reverse(out.begin(), out.end());
    return out;
}

// 0.01 s at 44100 per second, 16 bits, silent.
constexpr unsigned frames = 441;

std::string samples(unsigned channels)
{
    return std::string(std::size_t{frames} * 2 * channels, '\0');
}

// The size field, when a case writes one that its body does not have.
constexpr std::uint64_t bodySize = ~std::uint64_t{0};

// RIFF and RF64: id, 32-bit size, body, a pad byte after an odd body.
std::string riffChunk(const std::string& id, const std::string& body, bool padded = true, std::uint64_t size = bodySize)
{
    const std::string pad = padded && body.size() % 2 != 0 ? std::string(1, '\0') : "";
    return id + littleEndian(size == bodySize ? body.size() : size, 4) + body + pad;
}

std::string pcmFormat(unsigned channels)
{
    const unsigned blockAlign = 2 * channels;
    return littleEndian(1, 2) + littleEndian(channels, 2) + littleEndian(44100, 4) +
           littleEndian(std::uint64_t{44100} * blockAlign, 4) + littleEndian(blockAlign, 2) + littleEndian(16, 2);
}

std::string riff(const std::string& chunks)
{
    return "RIFF" + littleEndian(4 + chunks.size(), 4) + "WAVE" + chunks;
}

// RF64: the sizes that do not fit 32 bits are 0xffffffff, and the ds64
// chunk, first, holds them.
std::string rf64(const std::string& chunks, unsigned channels)
{
    constexpr std::uint64_t unknown = 0xffffffffU;
    const std::uint64_t dataBytes = samples(channels).size();
    const std::string ds64 = riffChunk("ds64", littleEndian(0, 8) + littleEndian(dataBytes, 8) +
                                                   littleEndian(frames, 8) + littleEndian(0, 4));
    const std::string body = "WAVE" + ds64 + chunks;
    std::string file = "RF64" + littleEndian(unknown, 4) + body;
    // The riff size in ds64 is the whole file's less 8.
    return file.replace(20, 8, littleEndian(file.size() - 8, 8));
}

std::string rf64Data(unsigned channels)
{
    return riffChunk("data", samples(channels), true, 0xffffffffU);
}

// Wave64: 16-byte GUIDs, 64-bit sizes that count the 24-byte header,
// chunks aligned to 8 unless a case says otherwise.
std::string guid(const std::string& id)
{
    return id + std::string("\xf3\xac\xd3\x11\x8c\xd1\x00\xc0\x4f\x8e\xdb\x8a", 12);
}

std::string wave64Chunk(const std::string& id, const std::string& body, bool aligned = true,
                        std::uint64_t size = bodySize)
{
    constexpr std::size_t header = 24;
    const std::string pad = aligned ? std::string((8 - body.size() % 8) % 8, '\0') : "";
    return guid(id) + littleEndian(size == bodySize ? header + body.size() : size, 8) + body + pad;
}

std::string wave64(const std::string& chunks)
{
    const std::string riffGuid("riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\x00\x00", 16);
    return riffGuid + littleEndian(40 + chunks.size(), 8) + guid("wave") + chunks;
}

// AIFF: big-endian sizes, padded to even; the rate an 80-bit float.
std::string aiffChunk(const std::string& id, const std::string& body, bool padded = true, std::uint64_t size = bodySize)
{
    const std::string pad = padded && body.size() % 2 != 0 ? std::string(1, '\0') : "";
    return id + bigEndian(size == bodySize ? body.size() : size, 4) + body + pad;
}

std::string aiffCommon(unsigned channels)
{
    const std::string rate44100("\x40\x0e\xac\x44\0\0\0\0\0\0", 10);
    return aiffChunk("COMM", bigEndian(channels, 2) + bigEndian(frames, 4) + bigEndian(16, 2) + rate44100);
}

std::string aiffSamples(unsigned channels)
{
    return aiffChunk("SSND", bigEndian(0, 4) + bigEndian(0, 4) + samples(channels));
}

std::string aiff(const std::string& chunks)
{
    return "FORM" + bigEndian(4 + chunks.size(), 4) + "AIFF" + chunks;
}

// A chunk of odd length, and one that claims far more than any file here.
const std::string odd = "gulvane";
constexpr std::uint64_t pastTheEnd = 0x7ffffff0U;

bool onTmpfs(const fs::path& path)
{
    struct statfs info{};
    return statfs(path.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

// The file as the jump sound, on tmpfs where the machine has one: there,
// unlike on ext4, SFML's Wave64 reader seeks without end on a misaligned
// chunk. A scratch folder elsewhere gets a link to /dev/shm.
class TmpfsSound {
public:
    TmpfsSound(const ScratchDir& dir, const std::string& bytes)
    {
        const fs::path asset = dir.asset("jump.wav");
        const fs::path shm = "/dev/shm";
        if (!onTmpfs(asset.parent_path()) && onTmpfs(shm)) {
            outside = shm / ("gulvane-test-" + std::to_string(::getpid()) + "-jump.wav");
            write(outside, bytes);
            fs::create_symlink(outside, asset);
        } else {
            write(asset, bytes);
        }
    }
    ~TmpfsSound()
    {
        std::error_code ignored;
        if (!outside.empty())
            fs::remove(outside, ignored);
    }
    TmpfsSound(const TmpfsSound&) = delete;
    TmpfsSound& operator=(const TmpfsSound&) = delete;
    TmpfsSound(TmpfsSound&&) = delete;
    TmpfsSound& operator=(TmpfsSound&&) = delete;

private:
    static void write(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path outside;
};

// What SFML writes to its error stream while it lives: its opener says
// "Failed to open sound file" for each file it refuses.
class ErrCapture {
public:
    ErrCapture() : saved(sf::err().rdbuf(captured.rdbuf())) {}
    ~ErrCapture() { sf::err().rdbuf(saved); }
    ErrCapture(const ErrCapture&) = delete;
    ErrCapture& operator=(const ErrCapture&) = delete;
    ErrCapture(ErrCapture&&) = delete;
    ErrCapture& operator=(ErrCapture&&) = delete;
    [[nodiscard]] std::string text() const { return captured.str(); }

private:
    std::ostringstream captured;
    std::streambuf* saved;
};

struct BuiltWith {
    std::string output;
    std::string sfmlErrors;
    std::unique_ptr<Game> game;
};

BuiltWith buildWithBytes(ScratchDir& dir, const std::string& bytes)
{
    dir.fixtureAssets({"jump.wav"});
    const TmpfsSound sound(dir, bytes);
    const ErrCapture errors;
    auto built = build();
    return {built.output, errors.text(), std::move(built.game)};
}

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
        // Floats from -1 to 1, which come out as 0 and 1 when libsndfile
        // is asked for integers without scaling.
        {"tone_22050_1_float.wav", 22050, 1, 4410},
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

// Containers that a walk of known headers missed, each with 9 channels,
// which SFML's opener aborted the game on: libsndfile refuses them, or reads
// the stream that comes first.
TEST(SoundFile, ContainersOfEveryKindWithNineChannelsAreRefusedOrReadAsTheirFirstStream)
{
    struct Case {
        const char* file;
        unsigned channels; // 0: a failed load
    };
    const Case cases[] = {
        {"channels_rifx_9", 0},     // big-endian RIFF
        {"channels_w64decoy_9", 0}, // Wave64, a chunk whose id starts as the format's before the format
        {"channels_oggjunk_9", 0},  // Ogg with bytes before its first page
        {"chained_ogg_1_9", 1},     // a mono Ogg stream, then one of 9 channels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDir dir;
        auto [output, game] = buildWithSound(dir, madeSound(c.file));
        EXPECT_EQ(output, c.channels == 0 ? "Failed to load jump.wav\n" : "");
        EXPECT_EQ(loaded(*game, "jump.wav"), c.channels != 0);
        if (c.channels != 0) {
            EXPECT_EQ(GameAccess::jumpBuffer(*game).getChannelCount(), c.channels);
        }
        expectComplete(*game);
        GameAccess::jumpSound(*game)->play();
    }
}

// A file of a few kilobytes may decode to gigabytes: what counts is the
// samples its header claims, refused before any is decoded.
TEST(SoundFile, SoundThatDecodesToMoreSamplesThanTheCapIsAFailedLoad)
{
    ScratchDir dir;
    // 46 KB of FLAC: 30 s of 7.1 silence at 192 kHz, 46 million samples.
    auto [output, game] = buildWithSound(dir, madeSound("silence_flac_8_192000_30"));
    EXPECT_EQ(output, "Failed to load jump.wav\n");
    EXPECT_FALSE(loaded(*game, "jump.wav"));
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

// Chunks that run past the file's end or out of their alignment, before the
// samples. SFML's Wave64 reader, handed the first, seeks forever at full CPU
// when the file is on tmpfs (a test that meets it never returns, and the test
// run's time limit fails it). libsndfile, which reads the sound instead of
// SFML, refuses every one; SFML's opener never sees a sound file.
TEST(SoundFile, HeadersWhoseChunksCannotBeWalkedAreAFailedLoadBeforeSfmlOpensThem)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const unsigned eight = 8;
    const std::string w64Format = wave64Chunk("fmt ", pcmFormat(eight));
    const std::string w64Data = wave64Chunk("data", samples(eight));
    const std::string riffFormat = riffChunk("fmt ", pcmFormat(2));
    const std::string riffData = riffChunk("data", samples(2));
    const Case cases[] = {
        {"Wave64, 8 channels, a chunk of odd length before the format",
         wave64(wave64Chunk("junk", odd, false) + w64Format + w64Data)},
        {"Wave64, a chunk past the end",
         wave64(wave64Chunk("junk", "12345678", true, pastTheEnd) + w64Format + w64Data)},
        {"Wave64, a format chunk past the end",
         wave64(wave64Chunk("fmt ", pcmFormat(eight), true, pastTheEnd) + w64Data)},
        {"RIFF, a chunk past the end before the format",
         riff(riffChunk("JUNK", "abcd", true, pastTheEnd) + riffFormat + riffData)},
        {"RIFF, a chunk of odd length without its pad byte",
         riff(riffChunk("JUNK", odd, false) + riffFormat + riffData)},
        {"RIFF, a chunk past the end between the format and the samples",
         riff(riffFormat + riffChunk("JUNK", "abcd", true, pastTheEnd) + riffData)},
        {"RIFF, the format and then part of a chunk header", riff(riffFormat + "JUN")},
        {"RIFF, a format chunk past the end", riff(riffChunk("fmt ", pcmFormat(2), true, pastTheEnd) + riffData)},
        {"RF64, a chunk past the end before the format",
         rf64(riffChunk("JUNK", "abcd", true, pastTheEnd) + riffFormat + rf64Data(2), 2)},
        {"AIFF, a chunk past the end before the common chunk",
         aiff(aiffChunk("ANNO", "abcd", true, pastTheEnd) + aiffCommon(2) + aiffSamples(2))},
        {"AIFF, a chunk of odd length without its pad byte",
         aiff(aiffChunk("ANNO", odd, false) + aiffCommon(2) + aiffSamples(2))},
        {"AIFF, a chunk past the end between the common chunk and the samples",
         aiff(aiffCommon(2) + aiffChunk("ANNO", "abcd", true, pastTheEnd) + aiffSamples(2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const auto [output, sfmlErrors, game] = buildWithBytes(dir, c.bytes);
        EXPECT_EQ(output, "Failed to load jump.wav\n");
        EXPECT_EQ(sfmlErrors.find("Failed to open sound file"), std::string::npos) << sfmlErrors;
        EXPECT_FALSE(loaded(*game, "jump.wav"));
        expectComplete(*game);
    }
}

// The same containers laid out as their formats allow: chunks of any length,
// padded, before and between the format and the samples, and samples of odd
// length at the end.
TEST(SoundFile, ChunksLaidOutAsTheirFormatsAllowLoad)
{
    struct Case {
        const char* what;
        std::string bytes;
        unsigned channels;
    };
    const Case cases[] = {
        {"Wave64, 8 channels, a chunk of 8 before and one of 16 after the format",
         wave64(wave64Chunk("junk", "12345678") + wave64Chunk("fmt ", pcmFormat(8)) +
                wave64Chunk("junk", "1234567812345678") + wave64Chunk("data", samples(8))),
         8},
        // A chunk of odd length padded to 8 is what Wave64 prescribes;
        // SFML's reader sought forever on it, libsndfile walks it.
        {"Wave64, 8 channels, a chunk of odd length padded to 8 before the format",
         wave64(wave64Chunk("junk", odd) + wave64Chunk("fmt ", pcmFormat(8)) + wave64Chunk("data", samples(8))), 8},
        {"Wave64, 8 channels, a chunk of odd length padded to 8 between the format and the samples",
         wave64(wave64Chunk("fmt ", pcmFormat(8)) + wave64Chunk("junk", odd) + wave64Chunk("data", samples(8))), 8},
        // libsndfile steps over an empty chunk that claims no length at all
        // and finds the format and the samples behind it.
        {"Wave64, 8 channels, a chunk of length 0 before the format",
         wave64(wave64Chunk("junk", "", true, 0) + wave64Chunk("fmt ", pcmFormat(8)) + wave64Chunk("data", samples(8))),
         8},
        {"Wave64, mono, samples of a length not a multiple of 8 at the end",
         wave64(wave64Chunk("fmt ", pcmFormat(1)) + wave64Chunk("data", samples(1), false)), 1},
        {"RIFF, a chunk of odd length padded between the format and the samples",
         riff(riffChunk("fmt ", pcmFormat(2)) + riffChunk("JUNK", odd) + riffChunk("data", samples(2))), 2},
        {"RF64, stereo", rf64(riffChunk("fmt ", pcmFormat(2)) + rf64Data(2), 2), 2},
        {"AIFF, a chunk of odd length padded before the common chunk",
         aiff(aiffChunk("ANNO", odd) + aiffCommon(2) + aiffSamples(2)), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const auto [output, sfmlErrors, game] = buildWithBytes(dir, c.bytes);
        EXPECT_EQ(output, "");
        EXPECT_EQ(GameAccess::jumpBuffer(*game).getChannelCount(), c.channels);
        EXPECT_EQ(GameAccess::jumpBuffer(*game).getSampleCount(), std::uint64_t{frames} * c.channels);
    }
}
