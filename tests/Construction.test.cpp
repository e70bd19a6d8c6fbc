// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Construction: which assets load, what a failed load reports, and the
// opening scene it leaves.
#include "Expect.hpp"
#include "Print.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

using namespace support;
namespace fs = std::filesystem;

namespace {

void expectScale(const sf::Sprite& sprite)
{
    EXPECT_EQ(sprite.getScale(), sf::Vector2f(1.5f, 1.5f));
}

} // namespace

TEST(Construction, EveryAssetPresentIsSilentAndSetsTheScene)
{
    struct Case {
        const char* name;
        std::function<void(ScratchDir&)> provide;
    };
    const Case cases[] = {
        {"fixture assets", [](ScratchDir& dir) { dir.fixtureAssets(); }},
        {"shipped assets", [](ScratchDir& dir) { dir.shippedAssets(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.provide(dir);
        auto [output, game] = build();
        Game& g = *game;

        EXPECT_EQ(output, "");
        for (const char* name : assetNames)
            EXPECT_TRUE(loaded(g, name)) << name;

        EXPECT_EQ(GameAccess::background(g)->getPosition(), sf::Vector2f(0.f, -250.f));
        EXPECT_EQ(GameAccess::groundA(g)->getPosition(), sf::Vector2f(0.f, 578.f));
        const float groundWidth = static_cast<float>(GameAccess::groundTexture(g).getSize().x) * 1.5f;
        EXPECT_EQ(GameAccess::groundB(g)->getPosition(), sf::Vector2f(groundWidth, 578.f));
        EXPECT_EQ(GameAccess::bird(g)->getPosition(), sf::Vector2f(100.f, 300.f));
        EXPECT_EQ(&GameAccess::bird(g)->getTexture(), &GameAccess::birdTexture1(g));
        for (const auto* sprite :
             {&*GameAccess::background(g), &*GameAccess::groundA(g), &*GameAccess::groundB(g), &*GameAccess::bird(g)})
            expectScale(*sprite);

        const sf::Text& score = *GameAccess::scoreText(g);
        EXPECT_EQ(score.getString().toAnsiString(), "0");
        EXPECT_EQ(score.getFillColor(), sf::Color::White);
        EXPECT_EQ(score.getCharacterSize(), 48u);
        EXPECT_EQ(score.getPosition(), sf::Vector2f(280.f, 40.f));

        EXPECT_EQ(GameAccess::topPipes(g).size(), 4u);
        EXPECT_EQ(GameAccess::bottomPipes(g).size(), 4u);
        EXPECT_EQ(GameAccess::score(g), 0);
        EXPECT_EQ(GameAccess::velocity(g), 0.f);
        EXPECT_FALSE(GameAccess::wingFrame(g));
        EXPECT_FALSE(GameAccess::gameOver(g));
    }
}

// Sizes that differ per image show that every file went into its own texture.
TEST(Construction, EachImageFillsItsOwnTexture)
{
    ScratchDir dir;
    dir.fixtureAssets();
    auto [output, game] = build();
    Game& g = *game;
    EXPECT_EQ(GameAccess::backgroundTexture(g).getSize(), fixtureImage("bg.png").size);
    EXPECT_EQ(GameAccess::groundTexture(g).getSize(), fixtureImage("ground.png").size);
    EXPECT_EQ(GameAccess::birdTexture1(g).getSize(), fixtureImage("bird1.png").size);
    EXPECT_EQ(GameAccess::birdTexture2(g).getSize(), fixtureImage("bird2.png").size);
    EXPECT_EQ(GameAccess::topPipeTexture(g).getSize(), fixtureImage("pipedown.png").size);
    EXPECT_EQ(GameAccess::bottomPipeTexture(g).getSize(), fixtureImage("pipe.png").size);
    // The bird's size is that of the first wing image.
    EXPECT_EQ(GameAccess::bird(g)->getGlobalBounds().size, screenSize(fixtureImage("bird1.png")));
}

TEST(Construction, WithoutAssetsFolderReportsAllEightInLoadOrderAndStillBuildsTheGame)
{
    ScratchDir dir;
    dir.removeAssetsFolder();
    auto [output, game] = build();
    Game& g = *game;

    EXPECT_EQ(output, "Failed to load bg.png\n"
                      "Failed to load ground.png\n"
                      "Failed to load bird1.png\n"
                      "Failed to load bird2.png\n"
                      "Failed to load pipedown.png\n"
                      "Failed to load pipe.png\n"
                      "Failed to load font.ttf\n"
                      "Failed to load jump.wav\n");

    expectComplete(g);
    // A zero-width ground tile puts the second one on top of the first.
    EXPECT_EQ(GameAccess::groundA(g)->getPosition(), sf::Vector2f(0.f, 578.f));
    EXPECT_EQ(GameAccess::groundB(g)->getPosition(), sf::Vector2f(0.f, 578.f));
    EXPECT_EQ(GameAccess::bird(g)->getGlobalBounds(), sf::FloatRect({100.f, 300.f}, {0.f, 0.f}));
}

TEST(Construction, OneMissingAssetReportsExactlyItsLine)
{
    for (const char* missing : assetNames) {
        SCOPED_TRACE(missing);
        ScratchDir dir;
        dir.fixtureAssets({missing});
        auto [output, game] = build();
        EXPECT_EQ(output, failureLine(missing));
        for (const char* name : assetNames)
            EXPECT_EQ(loaded(*game, name), std::string_view(name) != missing) << name;
    }
}

// Whatever stands at an asset's path, if it is not a file its loader can
// read, the report is that of a missing file. A directory or a named pipe
// would keep a loader waiting forever; such a hang ends at the test's
// timeout.
TEST(Construction, UnreadableAssetReportsLikeAMissingOne)
{
    struct Kind {
        const char* name;
        void (*make)(const fs::path&);
    };
    const Kind kinds[] = {
        {"empty file", [](const fs::path& path) { const std::ofstream out(path, std::ios::binary); }},
        {"random bytes",
         [](const fs::path& path) {
             std::mt19937 bytes(20240611);
             std::ofstream out(path, std::ios::binary);
             for (int i = 0; i < 4096; ++i)
                 out.put(static_cast<char>(bytes() & 0xffu));
         }},
        {"directory", [](const fs::path& path) { fs::create_directory(path); }},
        {"named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"dangling symlink", [](const fs::path& path) { fs::create_symlink("nowhere.bin", path); }},
    };
    for (const auto& kind : kinds) {
        for (const char* broken : assetNames) {
            SCOPED_TRACE(std::string(kind.name) + " as " + broken);
            ScratchDir dir;
            dir.fixtureAssets({broken});
            kind.make(dir.asset(broken));
            auto [output, game] = build();
            EXPECT_EQ(output, failureLine(broken));
            EXPECT_FALSE(loaded(*game, broken));
        }
    }
}

// An asset may be a symbolic link to its file, as a package links a font
// it shares with the system: it loads like the file itself, silently,
// whether the link is relative, absolute or leads through another link.
TEST(Construction, LinkedAssetLoadsLikeItsFile)
{
    struct Link {
        const char* name;
        // Moves the asset's file away from its path and links the path to it.
        void (*make)(const fs::path& asset);
    };
    const Link links[] = {
        {"relative link to a file beside it",
         [](const fs::path& asset) {
             fs::rename(asset, asset.parent_path() / "file");
             fs::create_symlink("file", asset);
         }},
        {"absolute link to a file outside assets/",
         [](const fs::path& asset) {
             const fs::path outside = fs::absolute(asset.parent_path().parent_path() / "file");
             fs::rename(asset, outside);
             fs::create_symlink(outside, asset);
         }},
        {"link to a link to the file",
         [](const fs::path& asset) {
             fs::rename(asset, asset.parent_path() / "file");
             fs::create_symlink("file", asset.parent_path() / "link");
             fs::create_symlink("link", asset);
         }},
    };
    for (const auto& link : links) {
        for (const char* name : assetNames) {
            SCOPED_TRACE(std::string(link.name) + " as " + name);
            ScratchDir dir;
            dir.fixtureAssets();
            link.make(dir.asset(name));
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(dir.asset(name))));
            auto [output, game] = build();
            EXPECT_EQ(output, "");
            EXPECT_TRUE(loaded(*game, name));
        }
    }
}

// Every launch plays its own course: construction seeds std::rand with the
// current time before it lays out the pipes, whatever state the generator
// was in. The second may tick during construction, so either second will do.
TEST(Construction, SeedsWithTheTimeBeforeLayingOutThePipes)
{
    struct Case {
        const char* name;
        unsigned seed;
        int drawn; // values of std::rand used since
    };
    const Case cases[] = {
        {"a fresh process's generator (seed 1)", 1, 0},
        {"a generator seeded and partly used", 4711, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::srand(c.seed);
        for (int i = 0; i < c.drawn; ++i)
            static_cast<void>(std::rand());
        const std::time_t before = std::time(nullptr);
        const Scene scene({"font.ttf"});
        const std::time_t after = std::time(nullptr);

        std::vector<float> centres;
        centres.reserve(4);
        for (std::size_t i = 0; i < 4; ++i)
            centres.push_back(centreOf(scene.game, i));
        bool fromTime = false;
        for (std::time_t t = before; t <= after; ++t)
            fromTime = fromTime || centres == centresFromSeed(static_cast<unsigned>(t), 4);
        EXPECT_TRUE(fromTime) << "openings " << ::testing::PrintToString(centres) << " follow no seed from " << before
                              << " to " << after;
    }
}
