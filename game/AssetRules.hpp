// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <filesystem>

// What makes a file a usable texture, font or sound for the game. Each loads
// the file at path into the resource and says whether it may be used; a file
// it refuses is never handed to SFML's decoder of its kind, and on false the
// caller empties the resource. Each may throw std::bad_alloc.
[[nodiscard]] bool loadTexture(sf::Texture& texture, const std::filesystem::path& path);
[[nodiscard]] bool loadFont(sf::Font& font, const std::filesystem::path& path);
[[nodiscard]] bool loadSound(sf::SoundBuffer& buffer, const std::filesystem::path& path);
