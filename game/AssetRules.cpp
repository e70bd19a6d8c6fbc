// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The rules that decide whether a file is a usable texture, font or sound.
// Each one asks the library that knows the file's kind what the file will
// cost before SFML decodes it: stb_image (which SFML's image loader is) for
// an image's size, HarfBuzz and FreeType (which lay out and draw every
// sf::Text) for the glyphs the game's texts can show, libsndfile for the
// sound, which it then decodes itself.
#include "AssetRules.hpp"
#include "Game.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include <sndfile.h>
#include <stb_image.h>

#include <SFML/Audio/SoundChannel.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Files of any kind are refused above this size before they are opened: a
// file of zeros that large kept the game black for 12.8 s per GiB before a
// decoder gave up. The game's assets are each under 20 KB; 64 MiB holds six
// minutes of CD-quality stereo and more than the largest CJK fonts (about
// 20 MiB), so no real asset comes near it.
constexpr std::uintmax_t maxFileBytes = std::uintmax_t{64} << 20U;

// Anything but a regular file (or a link to one) is refused without asking a
// decoder: SFML's sound loader reads a directory forever.
bool regularFileWithinSize(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size <= maxFileBytes;
}

// ---- Images

// The largest side of an image the game takes. Decoded to RGBA and uploaded,
// an image costs 8 bytes a pixel until the decoded copy is dropped: 128 MiB
// at 4096 by 4096, where a header of a few bytes claiming 16384 by 16384 took
// 2.1 GB. The game's largest image is 400 by 680.
constexpr int maxImageSide = 4096;

} // namespace

bool loadTexture(sf::Texture& texture, const std::filesystem::path& path)
{
    if (!regularFileWithinSize(path))
        return false;
    // stb_image reads the size from the header of every format it decodes.
    // A file it cannot size (SFML also decodes QOI, which it does not know)
    // cannot be shown to fit, and is refused.
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0)
        return false;
    if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide)
        return false;
    return texture.loadFromFile(path, false, {});
}

namespace {

// ---- Fonts

// Every glyph the texts can show is at most this many character sizes wide
// and tall at the size it is drawn, hinting applied: SFML makes each glyph's
// bitmap at that size, and outlines of hundreds of ems took gigabytes there
// or threw std::bad_alloc. No digit or capital of a real font, nor any of its
// ligatures and alternates, comes near two ems.
constexpr float maxGlyphPerSize = 2.f;

// Each character a text shows must have ink a quarter of its size tall,
// which every digit and capital of a readable font has (half to three
// quarters of it), and which glyphs shrunk to a dot or flattened onto a line
// have not; a glyph flattened onto a vertical line has no width either.
constexpr float minInkHeightPerSize = 0.25f;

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

struct FreeTypeDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct HarfBuzzDone {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using Library = std::unique_ptr<FT_LibraryRec_, FreeTypeDone>;
using Face = std::unique_ptr<FT_FaceRec_, FreeTypeDone>;
using ShapingFont = std::unique_ptr<hb_font_t, HarfBuzzDone>;
using Buffer = std::unique_ptr<hb_buffer_t, HarfBuzzDone>;
using GlyphSet = std::unique_ptr<hb_set_t, HarfBuzzDone>;

// A glyph's extent in pixels at the face's current size, hinted, from its
// outline's control box (or its embedded bitmap): the size of the bitmap
// SFML would make, without making it.
struct Extent {
    float width = 0.f;
    float height = 0.f;
};

// FreeType hints a glyph with the font's own instructions or with its
// auto-hinter, as the load flags and the font decide; each may move points
// (a font's instructions by any distance, from any size on). The glyph is
// measured both ways, and the larger extent counts for the bound, the
// smaller for the ink.
constexpr std::array<FT_Int32, 2> hintings{FT_LOAD_NO_AUTOHINT, FT_LOAD_FORCE_AUTOHINT};

bool measure(FT_Face face, hb_codepoint_t glyph, FT_Int32 hinting, Extent& extent)
{
    if (FT_Load_Glyph(face, glyph, hinting) != 0)
        return false;
    const FT_GlyphSlotRec* slot = face->glyph;
    constexpr float unitsPerPixel = 64.f; // 26.6 fixed point
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        extent = {static_cast<float>(box.xMax - box.xMin) / unitsPerPixel,
                  static_cast<float>(box.yMax - box.yMin) / unitsPerPixel};
        return true;
    }
    if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        extent = {static_cast<float>(slot->bitmap.width), static_cast<float>(slot->bitmap.rows)};
        return true;
    }
    return false;
}

// The glyph's largest and smallest extents over the hintings; false when
// FreeType cannot load it.
bool measure(FT_Face face, hb_codepoint_t glyph, Extent& largest, Extent& smallest)
{
    bool first = true;
    for (const FT_Int32 hinting : hintings) {
        Extent extent;
        if (!measure(face, glyph, hinting, extent))
            return false;
        largest =
            first ? extent : Extent{std::max(largest.width, extent.width), std::max(largest.height, extent.height)};
        smallest =
            first ? extent : Extent{std::min(smallest.width, extent.width), std::min(smallest.height, extent.height)};
        first = false;
    }
    return true;
}

// One of the game's texts, checked at the size it is drawn.
class TextCheck {
public:
    TextCheck(FT_Face sizedFace, hb_font_t* shapingFont, unsigned characterSize)
        : face(sizedFace), font(shapingFont), size(static_cast<float>(characterSize))
    {
    }

    // Every glyph that shaping these characters can ever produce, through
    // any substitution of the font for any script, language and feature,
    // fits the bound: so does every glyph bitmap of any string of them.
    [[nodiscard]] bool everyReachableGlyphFits(std::string_view characters) const
    {
        hb_face_t* shapingFace = hb_font_get_face(font);
        const GlyphSet lookups(hb_set_create());
        hb_ot_layout_collect_lookups(shapingFace, HB_OT_TAG_GSUB, nullptr, nullptr, nullptr, lookups.get());
        const GlyphSet glyphs(hb_set_create());
        hb_set_add(glyphs.get(), 0); // .notdef stands in for what the font lacks
        for (const char c : characters) {
            hb_codepoint_t glyph = 0;
            if (hb_font_get_nominal_glyph(font, static_cast<unsigned char>(c), &glyph) != 0)
                hb_set_add(glyphs.get(), glyph);
        }
        hb_ot_layout_lookups_substitute_closure(shapingFace, lookups.get(), glyphs.get());
        const float bound = maxGlyphPerSize * size;
        hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
        while (hb_set_next(glyphs.get(), &glyph) != 0) {
            Extent largest;
            Extent smallest;
            if (!measure(face, glyph, largest, smallest) || largest.width > bound || largest.height > bound)
                return false;
        }
        return true;
    }

    // The line shaped as sf::Text shapes it (HarfBuzz, its script and
    // direction guessed, clusters by character) shows ink for each of its
    // characters but blanks.
    [[nodiscard]] bool drawsEveryCharacter(std::string_view line) const
    {
        const Buffer buffer(hb_buffer_create());
        hb_buffer_add_utf8(buffer.get(), line.data(), static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
        hb_buffer_guess_segment_properties(buffer.get());
        hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_shape(font, buffer.get(), nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
        // The ink of each character: that of the glyphs of its cluster, which
        // starts at the character or before it (a ligature's).
        std::vector<Extent> ink(line.size());
        for (unsigned i = 0; i < count; ++i) {
            Extent largest;
            Extent extent;
            if (!measure(face, glyphs[i].codepoint, largest, extent))
                return false;
            if (extent.width <= 0.f || extent.height <= 0.f)
                continue;
            Extent& cluster = ink.at(glyphs[i].cluster);
            cluster = {std::max(cluster.width, extent.width), std::max(cluster.height, extent.height)};
        }
        const float minHeight = minInkHeightPerSize * size;
        Extent current;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const bool clusterStarts =
                std::any_of(glyphs, glyphs + count, [&](const hb_glyph_info_t& glyph) { return glyph.cluster == i; });
            if (clusterStarts)
                current = ink[i];
            if (line[i] != ' ' && (current.width <= 0.f || current.height < minHeight))
                return false;
        }
        return true;
    }

private:
    FT_Face face;
    hb_font_t* font;
    float size;
};

// Sets the face to a text's size; false when it has no such size (a bitmap
// font, on which SFML aborts) or no line spacing there.
bool sizeFace(FT_Face face, hb_font_t* font, unsigned characterSize, float& lineSpacing)
{
    if (FT_Set_Pixel_Sizes(face, 0, characterSize) != 0)
        return false;
    hb_ft_font_changed(font);
    constexpr float unitsPerPixel = 64.f;
    lineSpacing = static_cast<float>(face->size->metrics.height) / unitsPerPixel;
    return lineSpacing > 0.f;
}

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// The score is any number: every digit alone and every pair of them must
// show, and no string of digits can reach a glyph beyond the bound. The
// banner is one fixed text, laid out whole, whose last line must start
// inside the window.
bool fontDrawsTheTexts(const std::filesystem::path& path)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return false;
    const Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0)
        return false;
    const Face face(rawFace);
    const ShapingFont font(hb_ft_font_create_referenced(face.get()));

    constexpr std::string_view digits = "0123456789";
    float lineSpacing = 0.f;
    if (!sizeFace(face.get(), font.get(), scoreCharacterSize, lineSpacing))
        return false;
    const TextCheck score(face.get(), font.get(), scoreCharacterSize);
    if (!score.everyReachableGlyphFits(digits))
        return false;
    for (const char first : digits) {
        const std::string one(1, first);
        if (!score.drawsEveryCharacter(one))
            return false;
        for (const char second : digits)
            if (!score.drawsEveryCharacter(one + second))
                return false;
    }

    if (!sizeFace(face.get(), font.get(), bannerCharacterSize, lineSpacing))
        return false;
    const TextCheck banner(face.get(), font.get(), bannerCharacterSize);
    const std::vector<std::string_view> lines = linesOf(bannerString);
    // SFML puts the first baseline one character size below the text's top
    // and each further one a line spacing lower.
    const float lastBaseline =
        bannerPosition.y + static_cast<float>(bannerCharacterSize) + lineSpacing * static_cast<float>(lines.size() - 1);
    if (lastBaseline > sceneSize.y)
        return false;
    return banner.everyReachableGlyphFits(bannerString) &&
           std::all_of(lines.begin(), lines.end(),
                       [&](std::string_view line) { return banner.drawsEveryCharacter(line); });
}

} // namespace

// The font is checked with FreeType and HarfBuzz of its own before SFML opens
// it, so that no glyph bitmap is made until it has passed.
bool loadFont(sf::Font& font, const std::filesystem::path& path)
{
    return regularFileWithinSize(path) && openTypeFile(path) && fontDrawsTheTexts(path) && font.openFromFile(path);
}

namespace {

// ---- Sounds

// SFML maps channel layouts up to 7.1; its opener asserts on any other.
constexpr int maxChannels = 8;
// The most samples (over all channels) a sound may decode to, 64 MiB of
// 16-bit samples: six minutes of CD-quality stereo, where the jump sound is
// a fifth of a second of mono. A few kilobytes of FLAC claim 3.6 GB of
// silence.
constexpr sf_count_t maxSamples = sf_count_t{32} << 20U;

struct SoundFileClose {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileClose>;

// The order WAV files and libsndfile assume when a file names none.
std::vector<sf::SoundChannel> defaultChannelMap(int channels)
{
    using C = sf::SoundChannel;
    switch (channels) {
    case 1:
        return {C::Mono};
    case 2:
        return {C::FrontLeft, C::FrontRight};
    case 3:
        return {C::FrontLeft, C::FrontRight, C::FrontCenter};
    case 4:
        return {C::FrontLeft, C::FrontRight, C::BackLeft, C::BackRight};
    case 5:
        return {C::FrontLeft, C::FrontRight, C::FrontCenter, C::BackLeft, C::BackRight};
    case 6:
        return {C::FrontLeft, C::FrontRight, C::FrontCenter, C::LowFrequencyEffects, C::BackLeft, C::BackRight};
    case 7:
        return {C::FrontLeft,  C::FrontRight, C::FrontCenter, C::LowFrequencyEffects,
                C::BackCenter, C::SideLeft,   C::SideRight};
    default:
        return {C::FrontLeft, C::FrontRight, C::FrontCenter, C::LowFrequencyEffects,
                C::BackLeft,  C::BackRight,  C::SideLeft,    C::SideRight};
    }
}

sf::SoundChannel channelOf(int position)
{
    using C = sf::SoundChannel;
    switch (position) {
    case SF_CHANNEL_MAP_MONO:
        return C::Mono;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
        return C::FrontLeft;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
        return C::FrontRight;
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
        return C::FrontCenter;
    case SF_CHANNEL_MAP_REAR_CENTER:
        return C::BackCenter;
    case SF_CHANNEL_MAP_REAR_LEFT:
        return C::BackLeft;
    case SF_CHANNEL_MAP_REAR_RIGHT:
        return C::BackRight;
    case SF_CHANNEL_MAP_LFE:
        return C::LowFrequencyEffects;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        return C::FrontLeftOfCenter;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        return C::FrontRightOfCenter;
    case SF_CHANNEL_MAP_SIDE_LEFT:
        return C::SideLeft;
    case SF_CHANNEL_MAP_SIDE_RIGHT:
        return C::SideRight;
    case SF_CHANNEL_MAP_TOP_CENTER:
        return C::TopCenter;
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
        return C::TopFrontLeft;
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
        return C::TopFrontRight;
    case SF_CHANNEL_MAP_TOP_FRONT_CENTER:
        return C::TopFrontCenter;
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return C::TopBackLeft;
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return C::TopBackRight;
    case SF_CHANNEL_MAP_TOP_REAR_CENTER:
        return C::TopBackCenter;
    default:
        return C::Unspecified;
    }
}

// The file's own channel positions where it names them all, each once; the
// default order otherwise.
std::vector<sf::SoundChannel> channelMap(SNDFILE* file, int channels)
{
    std::vector<int> positions(static_cast<std::size_t>(channels));
    const auto bytes = static_cast<int>(positions.size() * sizeof(int));
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, positions.data(), bytes) == SF_TRUE) {
        std::vector<sf::SoundChannel> map;
        for (const int position : positions) {
            const sf::SoundChannel channel = channelOf(position);
            if (channel == sf::SoundChannel::Unspecified || std::find(map.begin(), map.end(), channel) != map.end())
                return defaultChannelMap(channels);
            map.push_back(channel);
        }
        return map;
    }
    return defaultChannelMap(channels);
}

// libsndfile's samples as floats from -1 to 1 whatever the file holds (a
// float file read as integers would not be scaled), made 16-bit.
std::int16_t toSample(float value)
{
    constexpr float fullScale = 32768.f;
    const float scaled = std::clamp(value * fullScale, -fullScale, fullScale - 1.f);
    return static_cast<std::int16_t>(std::lrint(scaled));
}

// libsndfile reads a sample chunk that runs past the file's end as the
// samples that are there, and says so only in its log of the header, as the
// length the chunk "should be": a file cut short, which is refused.
bool cutShort(SNDFILE* file)
{
    std::array<char, 16384> log{};
    sf_command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
    std::istringstream lines(log.data());
    for (std::string line; std::getline(lines, line);) {
        const bool samples = line.rfind("data", 0) == 0 || line.rfind("SSND", 0) == 0;
        if (samples && line.find("(should be") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// libsndfile gives channels and frames from the header before it decodes a
// sample; the sound is decoded in chunks, and fewer frames than the header
// claimed is a truncated file.
bool loadSound(sf::SoundBuffer& buffer, const std::filesystem::path& path)
{
    if (!regularFileWithinSize(path))
        return false;
    SF_INFO info{};
    const SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file || info.channels < 1 || info.channels > maxChannels || info.samplerate < 1 || info.frames < 0 ||
        info.frames > maxSamples / info.channels || cutShort(file.get()))
        return false;
    // An empty sound is a sound; it plays nothing.
    if (info.frames == 0)
        return true;
    const auto channels = static_cast<std::size_t>(info.channels);
    const auto claimed = static_cast<std::size_t>(info.frames) * channels;
    std::vector<std::int16_t> samples;
    samples.reserve(claimed);
    constexpr sf_count_t chunkFrames = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(chunkFrames) * channels);
    while (samples.size() < claimed) {
        const auto wanted = static_cast<sf_count_t>(
            std::min<std::size_t>(static_cast<std::size_t>(chunkFrames), (claimed - samples.size()) / channels));
        const sf_count_t read = sf_readf_float(file.get(), chunk.data(), wanted);
        if (read <= 0)
            break;
        const auto end = std::next(chunk.begin(), static_cast<std::ptrdiff_t>(read * info.channels));
        std::transform(chunk.begin(), end, std::back_inserter(samples), toSample);
    }
    if (samples.size() != claimed)
        return false;
    return buffer.loadFromSamples(samples.data(), samples.size(), static_cast<unsigned>(info.channels),
                                  static_cast<unsigned>(info.samplerate), channelMap(file.get(), info.channels));
}
