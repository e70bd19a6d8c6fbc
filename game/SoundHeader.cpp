// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Reads the channel count from the headers of the sound formats whose channel
// count is not bounded by the format itself. SFML maps miniaudio's channel
// layouts only up to 7.1 and asserts on any other, so the game must know the
// count before it hands such a file to SFML's opener.
#include "SoundHeader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A header holds its format chunk near the start; a file that puts more
// chunks than this before it is no sound the game needs to understand.
constexpr int maxChunksBeforeFormat = 64;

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

bool skip(std::ifstream& in, std::uint64_t bytes)
{
    return static_cast<bool>(in.seekg(static_cast<std::streamoff>(bytes), std::ios::cur));
}

// RIFF and RF64 (after the 12-byte "RIFF"/"RF64" size "WAVE" header):
// chunks of a 4-byte id and a little-endian 32-bit size, padded to even.
// "fmt " starts with the format tag and then the channel count.
std::optional<unsigned> riffChannels(std::ifstream& in)
{
    for (int chunk = 0; chunk < maxChunksBeforeFormat; ++chunk) {
        const Bytes header = read(in, 8);
        if (header.empty())
            return std::nullopt;
        const std::uint64_t size = littleEndian(header, 4, 4);
        if (is(header, 0, "fmt ")) {
            const Bytes format = read(in, 4);
            if (size < 4 || format.empty())
                return std::nullopt;
            return static_cast<unsigned>(littleEndian(format, 2, 2));
        }
        if (!skip(in, size + (size & 1U)))
            return std::nullopt;
    }
    return std::nullopt;
}

// Wave64: 16-byte GUIDs whose first four bytes spell the RIFF ids, and
// 64-bit sizes that count the 24-byte chunk header, chunks aligned to 8.
std::optional<unsigned> wave64Channels(std::ifstream& in)
{
    constexpr std::uint64_t chunkHeaderSize = 24;
    for (int chunk = 0; chunk < maxChunksBeforeFormat; ++chunk) {
        const Bytes header = read(in, chunkHeaderSize);
        if (header.empty())
            return std::nullopt;
        const std::uint64_t size = littleEndian(header, 16, 8);
        if (size < chunkHeaderSize)
            return std::nullopt;
        if (is(header, 0, "fmt ")) {
            const Bytes format = read(in, 4);
            if (size < chunkHeaderSize + 4 || format.empty())
                return std::nullopt;
            return static_cast<unsigned>(littleEndian(format, 2, 2));
        }
        if (!skip(in, size - chunkHeaderSize + (8 - size % 8) % 8))
            return std::nullopt;
    }
    return std::nullopt;
}

// AIFF and AIFC: big-endian chunks padded to even; "COMM" starts with the
// channel count.
std::optional<unsigned> aiffChannels(std::ifstream& in)
{
    for (int chunk = 0; chunk < maxChunksBeforeFormat; ++chunk) {
        const Bytes header = read(in, 8);
        if (header.empty())
            return std::nullopt;
        const std::uint64_t size = bigEndian(header, 4, 4);
        if (is(header, 0, "COMM")) {
            const Bytes channels = read(in, 2);
            if (size < 2 || channels.empty())
                return std::nullopt;
            return static_cast<unsigned>(bigEndian(channels, 0, 2));
        }
        if (!skip(in, size + (size & 1U)))
            return std::nullopt;
    }
    return std::nullopt;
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

std::optional<unsigned> declaredChannelCount(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes start = read(in, 16);
    if (start.empty())
        return std::nullopt;
    // Each reader continues right after the file's own header.
    constexpr std::streamoff riffHeaderSize = 12; // id, size, form type
    if ((is(start, 0, "RIFF") || is(start, 0, "RF64")) && is(start, 8, "WAVE")) {
        in.seekg(riffHeaderSize);
        return riffChannels(in);
    }
    if (is(start, 0, "riff")) {
        // The RIFF GUID, a 64-bit size, then the WAVE GUID.
        constexpr std::streamoff waveGuidOffset = 24;
        constexpr std::streamoff wave64HeaderSize = 40;
        in.seekg(waveGuidOffset);
        if (!is(read(in, 4), 0, "wave"))
            return std::nullopt;
        in.seekg(wave64HeaderSize);
        return wave64Channels(in);
    }
    if (is(start, 0, "FORM") && (is(start, 8, "AIFF") || is(start, 8, "AIFC"))) {
        in.seekg(riffHeaderSize);
        return aiffChannels(in);
    }
    if (is(start, 0, "OggS")) {
        in.seekg(0);
        return oggChannels(in);
    }
    return std::nullopt;
}
