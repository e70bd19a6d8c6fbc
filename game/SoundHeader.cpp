// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Reads the channel count from the headers of the sound formats whose channel
// count is not bounded by the format itself, and walks their chunks. SFML
// maps miniaudio's channel layouts only up to 7.1 and asserts on any other,
// and its Wave64 reader can seek forever on a misaligned chunk, so the game
// must know both before it hands such a file to SFML's opener.
#include "SoundHeader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every chunk up to the samples is walked, so a file with more than this
// many before them is taken for a malformed one: real sounds have a handful.
constexpr int maxChunksBeforeSamples = 4096;

using Bytes = std::vector<unsigned char>;

// The next size bytes of the file; empty if it ends before them.
Bytes read(std::ifstream& in, std::size_t size)
{
    std::string raw(size, '\0');
    if (!in.read(raw.data(), static_cast<std::streamsize>(size)))
        return {};
    return {raw.begin(), raw.end()};
}

std::uint64_t littleEndian(const Bytes& bytes, std::size_t offset, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8U) | bytes.at(offset + i);
    return value;
}

std::uint64_t bigEndian(const Bytes& bytes, std::size_t offset, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8U) | bytes.at(offset + i);
    return value;
}

bool is(const Bytes& bytes, std::size_t offset, std::string_view tag)
{
    return bytes.size() >= offset + tag.size() &&
           std::equal(tag.begin(), tag.end(), std::next(bytes.begin(), static_cast<std::ptrdiff_t>(offset)),
                      [](char t, unsigned char b) { return static_cast<unsigned char>(t) == b; });
}

// How one family of containers lays out its chunks.
struct ChunkLayout {
    std::size_t headerSize;  // the id and the size field
    std::size_t sizeOffset;  // of the size field in the header
    std::size_t sizeBytes;   // of the size field
    bool bigEndianSize;      // AIFF's
    bool sizeCountsHeader;   // Wave64's sizes count the 24-byte header
    std::uint64_t alignment; // of every chunk's start
    bool alignedLengths;     // every length before the samples a multiple of it (Wave64, for SFML's reader)
    std::string_view formatId;
    std::size_t channelsOffset; // in the format chunk's body, of a 2-byte count
    std::string_view samplesId;
};

// RIFF and RF64: a 4-byte id and a little-endian 32-bit size, padded to
// even. "fmt " holds the format tag and then the channel count.
constexpr ChunkLayout riffLayout{8, 4, 4, false, false, 2, false, "fmt ", 2, "data"};
// Wave64: 16-byte GUIDs whose first four bytes spell the RIFF ids, and
// 64-bit sizes; chunks aligned to 8.
constexpr ChunkLayout wave64Layout{24, 16, 8, false, true, 8, true, "fmt ", 2, "data"};
// AIFF and AIFC: big-endian sizes, padded to even; "COMM" starts with the
// channel count.
constexpr ChunkLayout aiffLayout{8, 4, 4, true, false, 2, false, "COMM", 0, "SSND"};

std::uint64_t field(const Bytes& bytes, std::size_t offset, std::size_t size, const ChunkLayout& layout)
{
    return layout.bigEndianSize ? bigEndian(bytes, offset, size) : littleEndian(bytes, offset, size);
}

// The length of a chunk's body as its header gives it; none for a size
// that cannot even hold the header it counts.
std::optional<std::uint64_t> bodyLength(const Bytes& chunkHeader, const ChunkLayout& layout)
{
    const std::uint64_t size = field(chunkHeader, layout.sizeOffset, layout.sizeBytes, layout);
    if (!layout.sizeCountsHeader)
        return size;
    if (size < layout.headerSize)
        return std::nullopt;
    return size - layout.headerSize;
}

// Walks the chunks from offset up to the samples. The samples' chunk itself
// is the decoder's to judge (a short one is a truncated file, which the game
// refuses after decoding); every chunk before it must lie whole inside the
// file, aligned as its container requires. SFML's Wave64 reader cannot step
// over a chunk whose length is not a multiple of 8: it refuses such a file,
// or, when the file is on tmpfs, seeks forever at full CPU.
SoundHeader walkChunks(std::ifstream& in, std::uint64_t offset, std::uint64_t fileSize, const ChunkLayout& layout)
{
    constexpr std::size_t countBytes = 2;
    const SoundHeader malformed{true, std::nullopt};
    SoundHeader header;
    for (int chunk = 0; chunk < maxChunksBeforeSamples && offset != fileSize; ++chunk) {
        in.seekg(static_cast<std::streamoff>(offset));
        const Bytes chunkHeader = read(in, layout.headerSize);
        if (chunkHeader.empty())
            return malformed;
        if (is(chunkHeader, 0, layout.samplesId))
            return header;
        const std::optional<std::uint64_t> body = bodyLength(chunkHeader, layout);
        const std::uint64_t bodyStart = offset + layout.headerSize;
        if (!body || *body > fileSize - bodyStart || (layout.alignedLengths && *body % layout.alignment != 0))
            return malformed;
        if (is(chunkHeader, 0, layout.formatId)) {
            const Bytes format = read(in, layout.channelsOffset + countBytes);
            if (*body < layout.channelsOffset + countBytes || format.empty())
                return malformed;
            header.channels = static_cast<unsigned>(field(format, layout.channelsOffset, countBytes, layout));
        }
        offset = bodyStart + *body + (layout.alignment - *body % layout.alignment) % layout.alignment;
    }
    // No samples (the decoder says so), or more chunks than any real sound.
    return offset == fileSize ? header : malformed;
}

bool skip(std::ifstream& in, std::uint64_t bytes)
{
    return static_cast<bool>(in.seekg(static_cast<std::streamoff>(bytes), std::ios::cur));
}

// Ogg: the first page (27 bytes of header, then its segment table) carries
// the Vorbis identification packet, "\x01vorbis", a 32-bit version and then
// the channel count in one byte. Other codecs in Ogg are not Vorbis, and
// SFML's Ogg reader opens only Vorbis.
std::optional<unsigned> oggChannels(std::ifstream& in)
{
    constexpr std::size_t segmentCountOffset = 26;
    const Bytes page = read(in, segmentCountOffset + 1);
    if (page.empty() || !is(page, 0, "OggS") || !skip(in, page.at(segmentCountOffset)))
        return std::nullopt;
    const Bytes identification = read(in, 12);
    if (identification.empty() || !is(identification, 0, "\x01vorbis"))
        return std::nullopt;
    return identification.at(11);
}

} // namespace

SoundHeader readSoundHeader(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error)
        return {};
    std::ifstream in(path, std::ios::binary);
    const Bytes start = read(in, 16);
    if (start.empty())
        return {};
    // Each walk starts right after the file's own header.
    constexpr std::uint64_t riffHeaderSize = 12; // id, size, form type
    if ((is(start, 0, "RIFF") || is(start, 0, "RF64")) && is(start, 8, "WAVE"))
        return walkChunks(in, riffHeaderSize, fileSize, riffLayout);
    if (is(start, 0, "riff")) {
        // The RIFF GUID, a 64-bit size, then the WAVE GUID.
        constexpr std::streamoff waveGuidOffset = 24;
        constexpr std::uint64_t wave64HeaderSize = 40;
        in.seekg(waveGuidOffset);
        if (!is(read(in, 4), 0, "wave"))
            return {};
        return walkChunks(in, wave64HeaderSize, fileSize, wave64Layout);
    }
    if (is(start, 0, "FORM") && (is(start, 8, "AIFF") || is(start, 8, "AIFC")))
        return walkChunks(in, riffHeaderSize, fileSize, aiffLayout);
    if (is(start, 0, "OggS")) {
        in.seekg(0);
        return {false, oggChannels(in)};
    }
    return {};
}
