// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Scene.hpp"

#include "Capture.hpp"
#include "Window.hpp"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace support {

namespace {

// Gives Scene's initializer list one expression that writes the assets before build() looks for
// them. The ScratchDir must be fully constructed by then, since build() works from the current
// directory.
Built buildIn(ScratchDir& dir, std::initializer_list<std::string_view> leftOut)
{
    dir.fixtureAssets(leftOut);
    return build();
}

} // namespace

Built build()
{
    // Only construction is captured: std::cout gets its own buffer back when this goes out of
    // scope. The text is copied out in the return statement, before that happens.
    const CoutCapture capture;
    auto game = std::make_unique<Game>(&window());
    return {capture.text(), std::move(game)};
}

// The members depend on their declaration order: dir enters the folder, built fills it and makes
// the Game, and game then refers to that heap object. Destruction runs in reverse, so the Game is
// gone before its folder is removed.
Scene::Scene(std::initializer_list<std::string_view> leftOut) : built(buildIn(dir, leftOut)), game(*built.game) {}

float rightEdge(const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    return bounds.position.x + bounds.size.x;
}

float bottomEdge(const sf::Sprite& sprite)
{
    const sf::FloatRect bounds = sprite.getGlobalBounds();
    return bounds.position.y + bounds.size.y;
}

Opening opening(const Game& game, std::size_t i)
{
    return {bottomEdge(GameAccess::topPipes(game)[i]), GameAccess::bottomPipes(game)[i].getPosition().y};
}

float centreOf(const Game& game, std::size_t i)
{
    return opening(game, i).top + gapHalf;
}

std::vector<float> centresFromSeed(unsigned seed, std::size_t count)
{
    // Reseeds the process-wide generator, so the same seed yields the same list again. The
    // remainder is 0 to 249, which puts each centre between 230 and 479.
    std::srand(seed);
    std::vector<float> centres;
    centres.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        centres.push_back(static_cast<float>(230 + std::rand() % 250));
    return centres;
}

void placePair(Game& game, std::size_t i, float x, float centre)
{
    sf::Sprite& top = GameAccess::topPipes(game)[i];
    // A position is the sprite's top-left corner, so the upper pipe's height comes off as well.
    // With the 480-pixel fixture pipe and centre 300, y is 300 - 95 - 480 = -275 and its bottom
    // edge lands at 205.
    top.setPosition({x, centre - gapHalf - top.getGlobalBounds().size.y});
    GameAccess::bottomPipes(game)[i].setPosition({x, centre + gapHalf});
}

void keepAlive(Game& game)
{
    // The bird's start, as the game defines it.
    constexpr sf::Vector2f start{100.f, 300.f};
    GameAccess::bird(game)->setPosition(start);
    GameAccess::velocity(game) = 0.f;
    // start.y is the bird's top edge, so half its height is added: the 36-pixel fixture bird gives
    // 318, and the openings run from 223 to 413.
    const float centre = start.y + GameAccess::bird(game)->getGlobalBounds().size.y / 2.f;
    for (std::size_t i = 0; i < GameAccess::topPipes(game).size(); ++i)
        placePair(game, i, GameAccess::topPipes(game)[i].getPosition().x, centre);
}

sf::Image frame(Game& game)
{
    window().clear(sf::Color::Black);
    GameAccess::draw(game);
    return screenshot();
}

bool loaded(const Game& game, std::string_view name)
{
    if (name == "font.ttf")
        return !GameAccess::font(game).getInfo().family.empty();
    if (name == "jump.wav")
        return GameAccess::jumpBuffer(game).getSampleCount() > 0;
    // A texture that holds no image has size {0, 0}, which is the test applied below. The font and
    // the sound were handled above because they have no such size.
    const std::pair<const char*, const sf::Texture*> textures[] = {
        {"bg.png", &GameAccess::backgroundTexture(game)},    {"ground.png", &GameAccess::groundTexture(game)},
        {"bird1.png", &GameAccess::birdTexture1(game)},      {"bird2.png", &GameAccess::birdTexture2(game)},
        {"pipedown.png", &GameAccess::topPipeTexture(game)}, {"pipe.png", &GameAccess::bottomPipeTexture(game)},
    };
    for (const auto& [textureName, texture] : textures)
        if (name == textureName)
            return texture->getSize() != sf::Vector2u{};
    throw std::invalid_argument("no asset " + std::string(name));
}

} // namespace support
