// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The first sound connects the audio back end to the PulseAudio server. One
// that accepts the connection and never answers must not hold the game's
// construction for the minute libpulse would wait; one that answers is used
// as it is.
#include "Expect.hpp"
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

using namespace support;
namespace fs = std::filesystem;

namespace {

// A listening local socket: the kernel completes each connection into the
// backlog, so a client connects and then hears nothing unless someone reads.
class ListeningSocket {
public:
    explicit ListeningSocket(fs::path where) : path(std::move(where))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (name.size() >= sizeof(address.sun_path))
            throw std::runtime_error("socket path too long: " + name);
        std::copy(name.begin(), name.end(), std::begin(address.sun_path)); // zeros after it
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes the generic address
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(fd, 16) != 0)
            throw std::runtime_error("cannot listen on " + name);
    }
    ~ListeningSocket()
    {
        close(fd);
        fs::remove(path);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    ListeningSocket(ListeningSocket&&) = delete;
    ListeningSocket& operator=(ListeningSocket&&) = delete;

    [[nodiscard]] std::string serverName() const { return "unix:" + path.string(); }
    [[nodiscard]] int descriptor() const { return fd; }

private:
    fs::path path;
    int fd = -1;
};

fs::path socketPath(const char* kind)
{
    return fs::temp_directory_path() / ("gulvane-" + std::string(kind) + "-" + std::to_string(getpid()));
}

// Well under the 30 s of each libpulse request the back end would wait, and
// far over the couple of seconds the game gives a silent server, so a busy
// machine cannot make it fail.
constexpr auto constructionBound = std::chrono::seconds(15);

// In a process of its own (the audio back end is set up once per process):
// builds the game against a server that stays silent and exits 0 when the
// construction ended within the bound with the sound present and playable.
[[noreturn]] void buildAgainstSilentServer()
{
    const ListeningSocket silent(socketPath("silent"));
    setenv("PULSE_SERVER", silent.serverName().c_str(), 1);
    ScratchDir dir;
    dir.fixtureAssets();
    static_cast<void>(window()); // the window's own set-up is not timed
    const auto start = std::chrono::steady_clock::now();
    auto [output, game] = build();
    const auto took = std::chrono::steady_clock::now() - start;
    GameAccess::jumpSound(*game)->play();
    const bool whole = output.empty() && GameAccess::jumpSound(*game).has_value() && loaded(*game, "jump.wav");
    std::cerr << "construction took " << std::chrono::duration<double>(took).count() << " s\n";
    std::_Exit(took < constructionBound && whole ? 0 : 1);
}

// A server that answers every request with a few bytes and hangs up: the
// game must leave the back end pointed at it.
[[noreturn]] void buildAgainstAnsweringServer()
{
    const ListeningSocket answering(socketPath("answering"));
    const std::string name = answering.serverName();
    setenv("PULSE_SERVER", name.c_str(), 1);
    std::atomic<bool> done{false};
    std::thread server([&] {
        while (!done) {
            pollfd entry{answering.descriptor(), POLLIN, 0};
            if (poll(&entry, 1, 50) <= 0)
                continue;
            const int client = accept(answering.descriptor(), nullptr, nullptr);
            if (client < 0)
                continue;
            pollfd request{client, POLLIN, 0};
            std::array<char, 512> bytes{};
            if (poll(&request, 1, 1000) > 0)
                static_cast<void>(read(client, bytes.data(), bytes.size()));
            static_cast<void>(write(client, "nope", 4));
            close(client);
        }
    });
    ScratchDir dir;
    dir.fixtureAssets();
    auto built = build();
    done = true;
    server.join();
    const char* after = std::getenv("PULSE_SERVER");
    const std::string kept = after != nullptr ? after : "(unset)";
    std::cerr << "PULSE_SERVER after construction: " << kept << "\n";
    std::_Exit(kept == name && built.output.empty() ? 0 : 1);
}

} // namespace

TEST(SoundServer, SilentServerHoldsConstructionForSecondsNotAMinute)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(buildAgainstSilentServer(), testing::ExitedWithCode(0), "");
}

TEST(SoundServer, AnsweringServerIsKept)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(buildAgainstAnsweringServer(), testing::ExitedWithCode(0), "");
}
