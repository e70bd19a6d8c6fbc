// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>

#include <optional>
#include <vector>

// Top edge of the ground tiles and the lowest the bird may reach.
inline constexpr float groundLineY = 578.f;
// Every sprite of the scene is drawn at one and a half times its image size.
inline constexpr float spriteScale = 1.5f;
inline constexpr sf::Vector2f birdStart{100.f, 300.f};
// The score's and the game-over banner's character sizes, and the banner's
// text: a font counts as loaded only if it can lay out both texts.
inline constexpr unsigned scoreCharacterSize = 48;
inline constexpr unsigned bannerCharacterSize = 40;
inline constexpr const char* bannerString = "GAME OVER\nSPACE TO RESTART";
inline constexpr sf::Vector2f bannerPosition{125.f, 300.f};
// The scene's size in view units, which the window shows stretched to its
// own size.
inline constexpr sf::Vector2f sceneSize{600.f, 768.f};

// What a window event means to the game.
enum class Input {
    None,  // ignored
    Quit,  // close the window
    Press, // flap, or restart after a game over
};

// The whole game: its assets, the scene, the bird's motion, the score and
// the game-over flag. Textures, the font and the sound buffer are declared
// before the sprites, texts and sound that use them, so destruction removes
// the users first. The record points into itself: it is built in place and
// never copied or moved.
class Game {
public:
    explicit Game(sf::RenderWindow* target);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    Game(Game&&) = delete;
    Game& operator=(Game&&) = delete;
    ~Game() = default;

    // Loop.cpp: the frame loop, which returns once the window has closed;
    // what each window event means to it; and what the game does with one
    // event: close the window, flap, or restart after a game over.
    void run();
    [[nodiscard]] static Input inputOf(const sf::Event& event);
    void handle(const sf::Event& event);

private:
    friend struct GameAccess; // the tests' window into the record

    // Loop.cpp: one pass of the frame loop: the window's events, one
    // simulation step, the painted frame shown.
    void frame();

    // Pipes.cpp: the pipe field.
    void resetPipes();
    void updatePipes();

    // Update.cpp: one simulation step per frame.
    void update();

    // Collision.cpp: contact of the bird with the ceiling, the ground or a pipe.
    [[nodiscard]] bool checkCollision() const;

    // Flap.cpp: the player's action and the way back into play.
    void flap();
    void restart();

    // Draw.cpp: paints the scene into the window.
    void draw();

    sf::RenderWindow* window; // not owned; outlives the game

    sf::Texture backgroundTexture;
    std::optional<sf::Sprite> background;

    sf::Texture groundTexture;
    std::optional<sf::Sprite> groundA;
    std::optional<sf::Sprite> groundB; // laid edge to edge after groundA
    float groundSpeed = 3.f;           // pixels per frame

    sf::Texture birdTexture1; // wings up; its size is the bird's size
    sf::Texture birdTexture2;
    std::optional<sf::Sprite> bird;
    float velocity = 0.f;   // pixels per frame, positive downwards
    bool wingFrame = false; // true while birdTexture2 shows
    sf::Clock wingClock;    // time since the last wing beat

    sf::Texture topPipeTexture;
    sf::Texture bottomPipeTexture;
    std::vector<sf::Sprite> topPipes;
    std::vector<sf::Sprite> bottomPipes; // entry i pairs with topPipes[i]
    float pipeSpeed = 3.f;               // pixels per frame

    int score = 0;
    sf::Font font;
    bool fontLoaded = false; // without it the score and the banner are left out
    std::optional<sf::Text> scoreText;
    bool gameOver = false;

    sf::SoundBuffer jumpBuffer;
    std::optional<sf::Sound> jumpSound;
};
