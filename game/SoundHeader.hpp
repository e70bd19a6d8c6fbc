// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What a sound file's header says before any decoder opens it.
#include <filesystem>
#include <optional>

struct SoundHeader {
    // A WAV (RIFF, RF64 or Wave64) or AIFF/AIFC whose chunks before the
    // samples do not lie whole in the file one after the other (a chunk of
    // odd length without its pad byte throws the walk into bytes that claim
    // more than the file holds), or, in Wave64, have lengths that are no
    // multiple of 8. No decoder should be handed such a file.
    bool malformed = false;
    // What the header declares (WAV plain or EXTENSIBLE, AIFF/AIFC or Ogg
    // Vorbis); none for any other file, or for one of these whose header
    // holds no format, which the decoder then judges.
    std::optional<unsigned> channels;
};

[[nodiscard]] SoundHeader readSoundHeader(const std::filesystem::path& path);
