// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The game's first picture without the game: the same window, the same
// images and font from assets/, the same sprites and score text in the same
// places and drawing order, and nothing else (no sound, no pipe logic, no
// update). tools/startup.py times its start and measures its memory beside
// the real game's.
//
// It writes one line, "displayed", to standard output as soon as its first
// display() has returned, then redraws the same picture at the 60 fps cap
// until the window is closed or Escape is pressed.
#include <SFML/Graphics.hpp>

#include <cstdio>
#include <optional>
#include <vector>

int main()
{
    sf::RenderWindow window(sf::VideoMode({600, 768}, 32), "Gulvane", sf::Style::Default, sf::State::Windowed,
                            sf::ContextSettings{});
    window.setFramerateLimit(60);

    // The game's opening scene, as its constructor lays it out.
    constexpr sf::Vector2f scale{1.5f, 1.5f};
    sf::Texture backgroundTexture;
    sf::Texture groundTexture;
    sf::Texture birdTexture;
    sf::Texture topPipeTexture;
    sf::Texture bottomPipeTexture;
    sf::Font font;
    const bool loaded =
        backgroundTexture.loadFromFile("assets/bg.png") && groundTexture.loadFromFile("assets/ground.png") &&
        birdTexture.loadFromFile("assets/bird1.png") && topPipeTexture.loadFromFile("assets/pipedown.png") &&
        bottomPipeTexture.loadFromFile("assets/pipe.png") && font.openFromFile("assets/font.ttf");
    if (!loaded) {
        std::fputs("picture: run it from the folder that holds the game's assets/\n", stderr);
        return 1;
    }

    sf::Sprite background(backgroundTexture);
    background.setScale(scale);
    background.setPosition({0.f, -250.f});
    sf::Sprite groundA(groundTexture);
    sf::Sprite groundB(groundTexture);
    groundA.setScale(scale);
    groundB.setScale(scale);
    groundA.setPosition({0.f, 578.f});
    groundB.setPosition({groundA.getGlobalBounds().size.x, 578.f});
    sf::Sprite bird(birdTexture);
    bird.setScale(scale);
    bird.setPosition({100.f, 300.f});
    std::vector<sf::Sprite> topPipes;
    std::vector<sf::Sprite> bottomPipes;
    for (int i = 0; i < 4; ++i) {
        // The openings are centred at mid-range; the pairs start off screen.
        const float x = 650.f + 300.f * static_cast<float>(i);
        constexpr float centre = 355.f;
        topPipes.emplace_back(topPipeTexture).setScale(scale);
        topPipes.back().setPosition({x, centre - 95.f - topPipes.back().getGlobalBounds().size.y});
        bottomPipes.emplace_back(bottomPipeTexture).setScale(scale);
        bottomPipes.back().setPosition({x, centre + 95.f});
    }
    sf::Text score(font, "0", 48);
    score.setFillColor(sf::Color::White);
    score.setPosition({280.f, 40.f});

    bool first = true;
    while (window.isOpen()) {
        while (const std::optional event = window.pollEvent()) {
            const auto* key = event->getIf<sf::Event::KeyPressed>();
            if (event->is<sf::Event::Closed>() || ((key != nullptr) && key->scancode == sf::Keyboard::Scancode::Escape))
                window.close();
        }
        window.clear(sf::Color::Black);
        window.draw(background);
        for (const auto& pipe : topPipes)
            window.draw(pipe);
        for (const auto& pipe : bottomPipes)
            window.draw(pipe);
        window.draw(bird);
        window.draw(groundA);
        window.draw(groundB);
        window.draw(score);
        window.display();
        if (first) {
            std::puts("displayed");
            std::fflush(stdout);
            first = false;
        }
    }
    return 0;
}
