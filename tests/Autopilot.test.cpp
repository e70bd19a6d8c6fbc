// Playability: a simple controller, reading only what the pipes show, flies
// the shipped game through at least a hundred pipes for a fixed seed.
#include "Fixture.hpp"

#include <algorithm>
#include <limits>

using namespace fixture;

namespace {

// Stay this far above the next opening's lower edge. A flap lifts the bird
// by about 67 pixels, so with the bird's 36 the top stays clear of the
// upper edge, 190 above.
constexpr float safetyMargin = 40.f;
constexpr int pipesWanted = 100;
// Enough calls for 120 pipes: the first at call 184, then one every 100.
constexpr int callLimit = 184 + 100 * 119;

// The pair the bird has not yet cleared: the leftmost whose right edge is
// still right of the bird's left edge.
std::size_t nextPair(Game& g)
{
    const float birdLeft = GameAccess::bird(g)->getPosition().x;
    std::size_t next = 0;
    float nextX = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < GameAccess::topPipes(g).size(); ++i) {
        const float right =
            std::max(rightEdge(GameAccess::topPipes(g)[i]), rightEdge(GameAccess::bottomPipes(g)[i]));
        const float x = GameAccess::topPipes(g)[i].getPosition().x;
        if (right > birdLeft && x < nextX) {
            next = i;
            nextX = x;
        }
    }
    return next;
}

// Flaps when the next move would take the bird's bottom below the line.
bool wantsFlap(Game& g)
{
    const float lowerEdge = GameAccess::bottomPipes(g)[nextPair(g)].getPosition().y;
    const float nextMove = std::min(GameAccess::velocity(g) + 0.45f, 10.f);
    return bottomEdge(*GameAccess::bird(g)) + nextMove > lowerEdge - safetyMargin;
}

// The hardest course: every opening at the other end of the range from the
// one before it.
void alternateExtremes(Game& g, std::size_t i, bool& high)
{
    placePair(g, i, GameAccess::topPipes(g)[i].getPosition().x, high ? 230.f : 479.f);
    high = !high;
}

} // namespace

TEST(Autopilot, PassesAHundredPipesAndEveryPassScoresOnce)
{
    struct Case {
        unsigned seed;
        bool hardestCourse;
    };
    const Case cases[] = {{1, false}, {42, false}, {2024, false}, {31337, false}, {987654321, false}, {7, true}};
    WorkDir dir;
    dir.shippedAssets();
    auto built = build();
    Game& g = *built.game;
    for (const auto& c : cases) {
        const std::string name = "seed " + std::to_string(c.seed) + (c.hardestCourse ? ", hardest course" : "");
        SCOPED_TRACE(name);
        std::srand(c.seed);
        GameAccess::restart(g);
        bool high = true;
        if (c.hardestCourse)
            for (std::size_t i = 0; i < 4; ++i)
                alternateExtremes(g, i, high);

        const float birdX = GameAccess::bird(g)->getPosition().x;
        int passed = 0;
        int call = 0;
        for (; call < callLimit && !GameAccess::gameOver(g); ++call) {
            if (wantsFlap(g))
                GameAccess::flap(g);
            std::array<float, 4> before{};
            for (std::size_t i = 0; i < 4; ++i)
                before[i] = GameAccess::topPipes(g)[i].getPosition().x;
            GameAccess::update(g);
            for (std::size_t i = 0; i < 4; ++i) {
                const float x = GameAccess::topPipes(g)[i].getPosition().x;
                passed += before[i] > birdX && x < birdX;
                if (c.hardestCourse && x > before[i])
                    alternateExtremes(g, i, high);
            }
        }
        std::cout << name << ": score " << GameAccess::score(g) << " after " << call << " calls"
                  << (GameAccess::gameOver(g) ? ", game over" : "") << "\n";
        EXPECT_FALSE(GameAccess::gameOver(g)) << "ended in call " << call;
        EXPECT_GE(GameAccess::score(g), pipesWanted);
        EXPECT_EQ(GameAccess::score(g), passed);
    }
}
