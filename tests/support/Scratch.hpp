// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A scratch working directory for one game: an empty assets/ folder that a
// test fills with the files it chooses.
#include "Assets.hpp"

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace support {

// Created and entered for the lifetime of the object, then left and removed.
// Declare it before the Game: the font file must stay readable while the
// game uses it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ScratchDir(ScratchDir&&) = delete;
    ScratchDir& operator=(ScratchDir&&) = delete;

    [[nodiscard]] std::filesystem::path asset(std::string_view name) const;
    void removeAssetsFolder();

    void image(const SolidImage& solid);
    void shipped(std::string_view name);
    // Half a second of square wave: a valid WAV file, long enough to still
    // be playing when a test looks.
    void chirp(std::string_view name);

    // The test's own version of one asset: a fixture image, a chirp, or the
    // shipped font (a font cannot be made here).
    void fixtureAsset(std::string_view name);
    void fixtureAssets(std::initializer_list<std::string_view> leftOut = {});
    void shippedAssets();

private:
    std::filesystem::path previous;
    std::filesystem::path root;
};

} // namespace support
