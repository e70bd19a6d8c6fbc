// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Construction: seeds the pipe openings, loads the eight assets and sets up
// the opening scene. A file that fails to load (AssetRules.cpp says what a
// usable one is) is reported and left empty.
#include "Game.hpp"
#include "AssetRules.hpp"
#include "SoundServer.hpp"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>

namespace {

constexpr sf::Vector2f backgroundPosition{0.f, -250.f};
constexpr sf::Vector2f scorePosition{280.f, 40.f};

// Runs the rule of its kind on assets/<name> and reports a failure on
// standard output. A rule that throws (out of memory) has failed too, and a
// failed resource is emptied so it keeps nothing a half-done load took.
template <typename Resource, typename Loader> bool loadAsset(Resource& resource, const char* name, Loader load)
{
    const std::filesystem::path path = std::filesystem::path("assets") / name;
    bool loaded = false;
    try {
        loaded = load(resource, path);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        resource = Resource();
        std::cout << "Failed to load " << name << "\n";
    }
    return loaded;
}

} // namespace

Game::Game(sf::RenderWindow* target) : window(target)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    loadAsset(backgroundTexture, "bg.png", loadTexture);
    background.emplace(backgroundTexture);
    background->setScale({spriteScale, spriteScale});
    background->setPosition(backgroundPosition);

    loadAsset(groundTexture, "ground.png", loadTexture);
    groundA.emplace(groundTexture);
    groundB.emplace(groundTexture);
    groundA->setScale({spriteScale, spriteScale});
    groundB->setScale({spriteScale, spriteScale});
    groundA->setPosition({0.f, groundLineY});
    groundB->setPosition({groundA->getGlobalBounds().size.x + groundA->getPosition().x, groundLineY});

    loadAsset(birdTexture1, "bird1.png", loadTexture);
    loadAsset(birdTexture2, "bird2.png", loadTexture);
    bird.emplace(birdTexture1);
    bird->setScale({spriteScale, spriteScale});
    bird->setPosition(birdStart);

    loadAsset(topPipeTexture, "pipedown.png", loadTexture);
    loadAsset(bottomPipeTexture, "pipe.png", loadTexture);

    fontLoaded = loadAsset(font, "font.ttf", loadFont);
    scoreText.emplace(font, "0", scoreCharacterSize);
    scoreText->setFillColor(sf::Color::White);
    scoreText->setPosition(scorePosition);

    resetPipes();

    loadAsset(jumpBuffer, "jump.wav", loadSound);
    avoidSilentSoundServer(); // the first sound connects the audio back end
    jumpSound.emplace(jumpBuffer);
}
