// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The player's action, the game-over state with its frozen scene, and
// restart back to the starting one.
#include "Expect.hpp"
#include "Print.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace support;

namespace {

constexpr float floatSlack = 1e-4f;

// Everything update could change.
struct Snapshot {
    std::vector<sf::Vector2f> positions; // bird, ground tiles, then every pipe
    float velocity;
    bool wingFrame;
    const sf::Texture* birdTexture;
    sf::IntRect birdRect;
    int score;
    std::string scoreText;
};

Snapshot take(const Game& g)
{
    Snapshot s{{},
               GameAccess::velocity(g),
               GameAccess::wingFrame(g),
               &GameAccess::bird(g)->getTexture(),
               GameAccess::bird(g)->getTextureRect(),
               GameAccess::score(g),
               GameAccess::scoreText(g)->getString().toAnsiString()};
    s.positions = {GameAccess::bird(g)->getPosition(), GameAccess::groundA(g)->getPosition(),
                   GameAccess::groundB(g)->getPosition()};
    for (const auto* pipes : {&GameAccess::topPipes(g), &GameAccess::bottomPipes(g)})
        for (const auto& pipe : *pipes)
            s.positions.push_back(pipe.getPosition());
    return s;
}

void expectSame(const Snapshot& a, const Snapshot& b)
{
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.wingFrame, b.wingFrame);
    EXPECT_EQ(a.birdTexture, b.birdTexture);
    EXPECT_EQ(a.birdRect, b.birdRect);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.scoreText, b.scoreText);
}

// Plays until the bird falls onto the ground, then leaves the fields that
// restart resets far from their starting values.
void playIntoGameOver(Game& g)
{
    for (int call = 0; call < 200 && !GameAccess::gameOver(g); ++call)
        GameAccess::update(g);
    ASSERT_TRUE(GameAccess::gameOver(g));
    GameAccess::score(g) = 12;
    GameAccess::scoreText(g)->setString("12");
    GameAccess::wingFrame(g) = true;
    GameAccess::bird(g)->setTexture(GameAccess::birdTexture2(g));
}

} // namespace

TEST(FlapRestart, FlapSetsExactlyMinusEightWhateverTheSpeedAndTheNextMoveIs755Up)
{
    struct Case {
        float velocity;
        int flaps; // presses handled before the frame's update
    };
    const Case cases[] = {{10.f, 1}, {-3.f, 1}, {0.f, 1}, {4.2f, 1}, {-20.f, 1}, {10.f, 2}, {-3.f, 3}};
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.velocity) + " with " + std::to_string(c.flaps) + " flaps");
        GameAccess::bird(g)->setPosition({100.f, 300.f});
        GameAccess::velocity(g) = c.velocity;
        for (int i = 0; i < c.flaps; ++i)
            GameAccess::flap(g);
        EXPECT_EQ(GameAccess::velocity(g), -8.f);
        EXPECT_EQ(GameAccess::bird(g)->getPosition(), sf::Vector2f(100.f, 300.f)); // flap itself does not move the bird
        EXPECT_EQ(GameAccess::jumpSound(g)->getStatus(), sf::Sound::Status::Playing);

        GameAccess::update(g);
        EXPECT_NEAR(GameAccess::velocity(g), -7.55f, floatSlack);
        EXPECT_NEAR(GameAccess::bird(g)->getPosition().y, 300.f - 7.55f, floatSlack);
    }
}

TEST(FlapRestart, FlapStartsTheJumpSoundAgainFromItsBeginning)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    sf::Sound& sound = *GameAccess::jumpSound(g);
    // Well into the fixture's half-second sound, placed there rather than
    // waited for.
    const sf::Time into = sf::milliseconds(300);
    GameAccess::flap(g);
    sound.setPlayingOffset(into);
    ASSERT_GE(sound.getPlayingOffset(), into);

    // Started again, the sound has played no longer than the time since the
    // flap, however long the machine took (the audio device may run a few
    // milliseconds ahead); resumed, it would be past 300 ms.
    constexpr auto deviceLead = std::chrono::milliseconds(50);
    const auto before = std::chrono::steady_clock::now();
    GameAccess::flap(g);
    const sf::Time offset = sound.getPlayingOffset();
    const auto since = std::chrono::steady_clock::now() - before;
    EXPECT_LE(offset.toDuration(), since + deviceLead);
    EXPECT_EQ(sound.getStatus(), sf::Sound::Status::Playing);
}

TEST(FlapRestart, GameOverUpdateChangesNothingEvenAfterTheWingInterval)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (int call = 0; call < 10; ++call)
        GameAccess::update(g);
    GameAccess::velocity(g) = 5.f;
    GameAccess::gameOver(g) = true;
    const Snapshot frozen = take(g);

    std::this_thread::sleep_for(pastWingInterval);
    GameAccess::update(g);
    GameAccess::update(g);
    expectSame(take(g), frozen);
    EXPECT_TRUE(GameAccess::gameOver(g));
}

TEST(FlapRestart, RestartRebuildsTheStartingScene)
{
    constexpr unsigned seed = 4711;
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    const sf::IntRect birdRect = GameAccess::bird(g)->getTextureRect();
    playIntoGameOver(g);
    ASSERT_NE(GameAccess::groundA(g)->getPosition().x, 0.f);
    std::this_thread::sleep_for(pastWingInterval); // the wing clock is due

    const std::vector<float> centres = centresFromSeed(seed, 4);
    std::srand(seed);
    const auto before = std::chrono::steady_clock::now();
    GameAccess::restart(g);
    expectRestartedSince(GameAccess::wingClock(g), before);

    EXPECT_FALSE(GameAccess::gameOver(g));
    EXPECT_EQ(GameAccess::score(g), 0);
    EXPECT_EQ(GameAccess::scoreText(g)->getString().toAnsiString(), "0");
    EXPECT_EQ(GameAccess::velocity(g), 0.f);
    EXPECT_EQ(GameAccess::bird(g)->getPosition(), sf::Vector2f(100.f, 300.f));
    EXPECT_FALSE(GameAccess::wingFrame(g));
    EXPECT_EQ(&GameAccess::bird(g)->getTexture(), &GameAccess::birdTexture1(g));
    EXPECT_EQ(GameAccess::bird(g)->getTextureRect(), birdRect);
    EXPECT_EQ(GameAccess::groundA(g)->getPosition(), sf::Vector2f(0.f, 578.f));
    EXPECT_EQ(GameAccess::groundB(g)->getPosition(),
              sf::Vector2f(GameAccess::groundA(g)->getGlobalBounds().size.x, 578.f));
    ASSERT_EQ(GameAccess::topPipes(g).size(), 4u);
    ASSERT_EQ(GameAccess::bottomPipes(g).size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const float x = 650.f + 300.f * static_cast<float>(i);
        EXPECT_EQ(GameAccess::topPipes(g)[i].getPosition().x, x);
        EXPECT_EQ(GameAccess::bottomPipes(g)[i].getPosition().x, x);
        EXPECT_EQ(centreOf(g, i), centres[i]); // a fresh layout, not the old pipes moved back
    }

    // The new game runs at once. The clock is stopped (its restart is
    // checked above), so that no wing beat falls into this step however
    // slowly it comes.
    GameAccess::wingClock(g).stop();
    GameAccess::update(g);
    EXPECT_FALSE(GameAccess::wingFrame(g));
    EXPECT_FALSE(GameAccess::gameOver(g));
    EXPECT_NEAR(GameAccess::bird(g)->getPosition().y, 300.f + 0.45f, 1e-4f);
    EXPECT_EQ(GameAccess::topPipes(g)[0].getPosition().x, 647.f);
}
