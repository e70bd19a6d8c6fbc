// Contact between the bird and the ceiling, the ground line or a pipe,
// judged on the sprites' bounds; changes nothing.
#include "Game.hpp"

bool Game::checkCollision() const
{
    const sf::FloatRect birdBounds = bird->getGlobalBounds();
    // Reaching the ceiling or the ground line already counts...
    if (birdBounds.position.y <= 0.f)
        return true;
    if (birdBounds.position.y + birdBounds.size.y >= groundLineY)
        return true;
    // ...whereas a pipe must overlap: a shared edge or corner is no contact.
    for (const auto& pipe : topPipes)
        if (birdBounds.findIntersection(pipe.getGlobalBounds()))
            return true;
    for (const auto& pipe : bottomPipes)
        if (birdBounds.findIntersection(pipe.getGlobalBounds()))
            return true;
    return false;
}
