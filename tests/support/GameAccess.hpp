#pragma once

// The tests' way into the game record: references to its fields and calls
// of its operations, so a test can set up a scene and step it exactly.
#include "Game.hpp"

struct GameAccess {
    static sf::RenderWindow*& window(Game& g) { return g.window; }
    static sf::Texture& backgroundTexture(Game& g) { return g.backgroundTexture; }
    static std::optional<sf::Sprite>& background(Game& g) { return g.background; }
    static sf::Texture& groundTexture(Game& g) { return g.groundTexture; }
    static std::optional<sf::Sprite>& groundA(Game& g) { return g.groundA; }
    static std::optional<sf::Sprite>& groundB(Game& g) { return g.groundB; }
    static float& groundSpeed(Game& g) { return g.groundSpeed; }
    static sf::Texture& birdTexture1(Game& g) { return g.birdTexture1; }
    static sf::Texture& birdTexture2(Game& g) { return g.birdTexture2; }
    static std::optional<sf::Sprite>& bird(Game& g) { return g.bird; }
    static float& velocity(Game& g) { return g.velocity; }
    static bool& wingFrame(Game& g) { return g.wingFrame; }
    static sf::Clock& wingClock(Game& g) { return g.wingClock; }
    static sf::Texture& topPipeTexture(Game& g) { return g.topPipeTexture; }
    static sf::Texture& bottomPipeTexture(Game& g) { return g.bottomPipeTexture; }
    static std::vector<sf::Sprite>& topPipes(Game& g) { return g.topPipes; }
    static std::vector<sf::Sprite>& bottomPipes(Game& g) { return g.bottomPipes; }
    static float& pipeSpeed(Game& g) { return g.pipeSpeed; }
    static int& score(Game& g) { return g.score; }
    static sf::Font& font(Game& g) { return g.font; }
    static std::optional<sf::Text>& scoreText(Game& g) { return g.scoreText; }
    static bool& gameOver(Game& g) { return g.gameOver; }
    static sf::SoundBuffer& jumpBuffer(Game& g) { return g.jumpBuffer; }
    static std::optional<sf::Sound>& jumpSound(Game& g) { return g.jumpSound; }

    static void resetPipes(Game& g) { g.resetPipes(); }
    static void updatePipes(Game& g) { g.updatePipes(); }
    static void update(Game& g) { g.update(); }
    static bool checkCollision(const Game& g) { return g.checkCollision(); }
    static void flap(Game& g) { g.flap(); }
    static void restart(Game& g) { g.restart(); }
    static void draw(Game& g) { g.draw(); }
};
