// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What a sound file's header says before any decoder opens it.
#include <filesystem>
#include <optional>

// The channel count that a WAV (RIFF, RF64 or Wave64, plain or EXTENSIBLE),
// AIFF/AIFC or Ogg Vorbis header declares; none for any other file, or for
// one of these whose header cannot be read, which the decoder then judges.
[[nodiscard]] std::optional<unsigned> declaredChannelCount(const std::filesystem::path& path);
