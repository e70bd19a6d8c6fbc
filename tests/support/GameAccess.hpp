// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The tests' way into the game record: references to its fields and calls
// of its operations, so a test can set up a scene and step it exactly. A
// field read through a const Game comes back const, so read-only helpers
// take const Game& and cannot change what they look at.
#include "Game.hpp"

struct GameAccess {
    template <typename G> static auto& window(G& g) { return g.window; }
    template <typename G> static auto& backgroundTexture(G& g) { return g.backgroundTexture; }
    template <typename G> static auto& background(G& g) { return g.background; }
    template <typename G> static auto& groundTexture(G& g) { return g.groundTexture; }
    template <typename G> static auto& groundA(G& g) { return g.groundA; }
    template <typename G> static auto& groundB(G& g) { return g.groundB; }
    template <typename G> static auto& groundSpeed(G& g) { return g.groundSpeed; }
    template <typename G> static auto& birdTexture1(G& g) { return g.birdTexture1; }
    template <typename G> static auto& birdTexture2(G& g) { return g.birdTexture2; }
    template <typename G> static auto& bird(G& g) { return g.bird; }
    template <typename G> static auto& velocity(G& g) { return g.velocity; }
    template <typename G> static auto& wingFrame(G& g) { return g.wingFrame; }
    template <typename G> static auto& wingClock(G& g) { return g.wingClock; }
    template <typename G> static auto& topPipeTexture(G& g) { return g.topPipeTexture; }
    template <typename G> static auto& bottomPipeTexture(G& g) { return g.bottomPipeTexture; }
    template <typename G> static auto& topPipes(G& g) { return g.topPipes; }
    template <typename G> static auto& bottomPipes(G& g) { return g.bottomPipes; }
    template <typename G> static auto& pipeSpeed(G& g) { return g.pipeSpeed; }
    template <typename G> static auto& score(G& g) { return g.score; }
    template <typename G> static auto& font(G& g) { return g.font; }
    template <typename G> static auto& scoreText(G& g) { return g.scoreText; }
    template <typename G> static auto& gameOver(G& g) { return g.gameOver; }
    template <typename G> static auto& jumpBuffer(G& g) { return g.jumpBuffer; }
    template <typename G> static auto& jumpSound(G& g) { return g.jumpSound; }

    static void frame(Game& g) { g.frame(); }
    static void resetPipes(Game& g) { g.resetPipes(); }
    static void updatePipes(Game& g) { g.updatePipes(); }
    static void update(Game& g) { g.update(); }
    static bool checkCollision(const Game& g) { return g.checkCollision(); }
    static void flap(Game& g) { g.flap(); }
    static void restart(Game& g) { g.restart(); }
    static void draw(Game& g) { g.draw(); }
};
