// Construction: seeds the pipe openings, loads the eight assets and sets up
// the opening scene. A file that fails to load is reported and left empty.
#include "Game.hpp"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

constexpr sf::Vector2f backgroundPosition{0.f, -250.f};
constexpr sf::Vector2f scorePosition{280.f, 40.f};
constexpr unsigned scoreCharacterSize = 48;

// Runs the loader on assets/<name> and reports a failure on standard output.
// Anything but a regular file counts as failed without asking the loader:
// SFML's sound loader reads a directory forever.
template <typename Loader> void loadAsset(const char* name, Loader load)
{
    const std::filesystem::path path = std::filesystem::path("assets") / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || !load(path))
        std::cout << "Failed to load " << name << "\n";
}

void loadTexture(sf::Texture& texture, const char* name)
{
    loadAsset(name, [&](const std::filesystem::path& path) { return texture.loadFromFile(path, false, {}); });
}

} // namespace

Game::Game(sf::RenderWindow* target) : window(target)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    loadTexture(backgroundTexture, "bg.png");
    background.emplace(backgroundTexture);
    background->setScale({spriteScale, spriteScale});
    background->setPosition(backgroundPosition);

    loadTexture(groundTexture, "ground.png");
    groundA.emplace(groundTexture);
    groundB.emplace(groundTexture);
    groundA->setScale({spriteScale, spriteScale});
    groundB->setScale({spriteScale, spriteScale});
    groundA->setPosition({0.f, groundLineY});
    groundB->setPosition({groundA->getGlobalBounds().size.x + groundA->getPosition().x, groundLineY});

    loadTexture(birdTexture1, "bird1.png");
    loadTexture(birdTexture2, "bird2.png");
    bird.emplace(birdTexture1);
    bird->setScale({spriteScale, spriteScale});
    bird->setPosition(birdStart);

    loadTexture(topPipeTexture, "pipedown.png");
    loadTexture(bottomPipeTexture, "pipe.png");

    loadAsset("font.ttf", [&](const std::filesystem::path& path) { return font.openFromFile(path); });
    scoreText.emplace(font, "0", scoreCharacterSize);
    scoreText->setFillColor(sf::Color::White);
    scoreText->setPosition(scorePosition);

    resetPipes();

    loadAsset("jump.wav", [&](const std::filesystem::path& path) { return jumpBuffer.loadFromFile(path); });
    jumpSound.emplace(jumpBuffer);
}
