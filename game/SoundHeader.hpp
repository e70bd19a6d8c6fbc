#pragma once

// What a sound file's header says before any decoder opens it.
#include <filesystem>
#include <optional>

struct SoundHeader {
    // A WAV (RIFF, RF64 or Wave64) or AIFF/AIFC whose chunks before the
    // samples cannot be walked: one runs past the file's end, or throws the
    // next one out of its alignment. No decoder should be handed such a file.
    bool malformed = false;
    // What the header declares (WAV plain or EXTENSIBLE, AIFF/AIFC or Ogg
    // Vorbis); none for any other file, or for one of these whose header
    // holds no format, which the decoder then judges.
    std::optional<unsigned> channels;
};

[[nodiscard]] SoundHeader readSoundHeader(const std::filesystem::path& path);
