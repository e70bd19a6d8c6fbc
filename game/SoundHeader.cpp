// Reads the channel count from the headers of the sound formats whose channel
// count is not bounded by the format itself. SFML maps miniaudio's channel
// layouts only up to 7.1 and asserts on any other, so the game must know the
// count before it hands such a file to SFML's opener.
#include "SoundHeader.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// A header holds its format chunk near the start; a file that puts more
// chunks than this before it is no sound the game needs to understand.
constexpr int maxChunksBeforeFormat = 64;

bool read(std::ifstream& in, unsigned char* data, std::size_t size)
{
    return static_cast<bool>(in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(size)));
}

std::uint64_t littleEndian(const unsigned char* data, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8U) | data[i];
    return value;
}

std::uint64_t bigEndian(const unsigned char* data, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8U) | data[i];
    return value;
}

bool is(const unsigned char* data, const char* tag)
{
    return std::memcmp(data, tag, std::strlen(tag)) == 0;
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
        std::array<unsigned char, 8> header{};
        if (!read(in, header.data(), header.size()))
            return std::nullopt;
        const std::uint64_t size = littleEndian(&header[4], 4);
        if (is(header.data(), "fmt ")) {
            std::array<unsigned char, 4> format{};
            if (size < format.size() || !read(in, format.data(), format.size()))
                return std::nullopt;
            return static_cast<unsigned>(littleEndian(&format[2], 2));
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
        std::array<unsigned char, chunkHeaderSize> header{};
        if (!read(in, header.data(), header.size()))
            return std::nullopt;
        const std::uint64_t size = littleEndian(&header[16], 8);
        if (size < chunkHeaderSize)
            return std::nullopt;
        if (is(header.data(), "fmt ")) {
            std::array<unsigned char, 4> format{};
            if (size < chunkHeaderSize + format.size() || !read(in, format.data(), format.size()))
                return std::nullopt;
            return static_cast<unsigned>(littleEndian(&format[2], 2));
        }
        const std::uint64_t body = size - chunkHeaderSize;
        if (!skip(in, body + ((8 - size % 8) % 8)))
            return std::nullopt;
    }
    return std::nullopt;
}

// AIFF and AIFC: big-endian chunks padded to even; "COMM" starts with the
// channel count.
std::optional<unsigned> aiffChannels(std::ifstream& in)
{
    for (int chunk = 0; chunk < maxChunksBeforeFormat; ++chunk) {
        std::array<unsigned char, 8> header{};
        if (!read(in, header.data(), header.size()))
            return std::nullopt;
        const std::uint64_t size = bigEndian(&header[4], 4);
        if (is(header.data(), "COMM")) {
            std::array<unsigned char, 2> channels{};
            if (size < channels.size() || !read(in, channels.data(), channels.size()))
                return std::nullopt;
            return static_cast<unsigned>(bigEndian(channels.data(), channels.size()));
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
    constexpr std::uint64_t segmentCountOffset = 26;
    std::array<unsigned char, segmentCountOffset + 1> page{};
    if (!read(in, page.data(), page.size()) || !is(page.data(), "OggS"))
        return std::nullopt;
    if (!skip(in, page[segmentCountOffset]))
        return std::nullopt;
    std::array<unsigned char, 12> identification{};
    if (!read(in, identification.data(), identification.size()) || !is(identification.data(), "\x01vorbis"))
        return std::nullopt;
    return identification[11];
}

} // namespace

std::optional<unsigned> declaredChannelCount(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 16> start{};
    if (!read(in, start.data(), start.size()))
        return std::nullopt;
    // Each reader continues right after the file's own header.
    if ((is(start.data(), "RIFF") || is(start.data(), "RF64")) && is(&start[8], "WAVE")) {
        in.seekg(12);
        return riffChannels(in);
    }
    if (is(start.data(), "riff")) {
        // The RIFF GUID, a 64-bit size, then the WAVE GUID.
        constexpr std::streamoff wave64HeaderSize = 40;
        std::array<unsigned char, 4> wave{};
        in.seekg(24);
        if (!read(in, wave.data(), wave.size()) || !is(wave.data(), "wave"))
            return std::nullopt;
        in.seekg(wave64HeaderSize);
        return wave64Channels(in);
    }
    if (is(start.data(), "FORM") && (is(&start[8], "AIFF") || is(&start[8], "AIFC"))) {
        in.seekg(12);
        return aiffChannels(in);
    }
    if (is(start.data(), "OggS")) {
        in.seekg(0);
        return oggChannels(in);
    }
    return std::nullopt;
}
