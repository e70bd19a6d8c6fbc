// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The first sound connects the audio back end to the PulseAudio server. One
// that accepts the connection and then stops answering, wherever it is named
// and whenever it stops, must not hold the game's construction for the
// minutes libpulse would wait, and the game says that its sound is off; one
// that answers or refuses is left to the back end.
#include "Expect.hpp"
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace support;
namespace fs = std::filesystem;

namespace {

// A listening socket, local or on the loopback: the kernel completes each
// connection into the backlog, so a client connects and then hears nothing
// unless someone reads.
class ListeningSocket {
public:
    // A local socket at path.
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
        server = "unix:" + name;
    }
    // A TCP socket on a free port of 127.0.0.1.
    ListeningSocket()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = sizeof(address);
        // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes the generic address
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
        server = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~ListeningSocket()
    {
        close(fd);
        if (!path.empty())
            fs::remove(path);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    ListeningSocket(ListeningSocket&&) = delete;
    ListeningSocket& operator=(ListeningSocket&&) = delete;

    // As PULSE_SERVER and client.conf name it.
    [[nodiscard]] const std::string& serverName() const { return server; }
    [[nodiscard]] int descriptor() const { return fd; }

private:
    fs::path path;
    std::string server;
    int fd = -1;
};

fs::path socketPath(const char* kind)
{
    return fs::temp_directory_path() / ("gulvane-" + std::string(kind) + "-" + std::to_string(getpid()));
}

bool readAll(int fd, unsigned char* into, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = read(fd, into, size);
        if (got <= 0)
            return false;
        into = std::next(into, got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} << 24U | std::uint32_t{bytes[1]} << 16U | std::uint32_t{bytes[2]} << 8U |
           std::uint32_t{bytes[3]};
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> static_cast<unsigned>(shift)));
}

// A server that answers the first requests of a connection as PulseAudio
// does and then none: the authentication (with protocol version 32, no
// shared memory) and the client's name, the two a connection needs before
// it is ready. Each request is a frame of a 20-byte descriptor (the
// payload's length first) and a payload that starts with the command and
// the request's tag, each a 'L'-tagged 32-bit word.
class StallingServer {
public:
    StallingServer(const ListeningSocket& socket, int answers)
        : thread([this, &socket, answers] { serve(socket.descriptor(), answers); })
    {
    }
    ~StallingServer()
    {
        done = true;
        thread.join();
        for (const int client : clients)
            close(client);
    }
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;
    StallingServer(StallingServer&&) = delete;
    StallingServer& operator=(StallingServer&&) = delete;

private:
    void serve(int listening, int answers)
    {
        while (!done) {
            pollfd entry{listening, POLLIN, 0};
            if (poll(&entry, 1, 50) <= 0)
                continue;
            const int client = accept(listening, nullptr, nullptr);
            if (client < 0)
                continue;
            clients.push_back(client); // kept open, silent, until the end
            for (int answered = 0; answered < answers && !done; ++answered) {
                std::array<unsigned char, 20> descriptor{};
                if (!readAll(client, descriptor.data(), descriptor.size()))
                    break;
                std::vector<unsigned char> request(bigEndian(descriptor.data()));
                constexpr std::size_t commandAndTag = 10;
                if (request.size() < commandAndTag || !readAll(client, request.data(), request.size()))
                    break;
                reply(client, bigEndian(&request[1]), bigEndian(&request[6]));
            }
        }
    }

    static void reply(int client, std::uint32_t command, std::uint32_t tag)
    {
        constexpr std::uint32_t commandReply = 2;
        constexpr std::uint32_t commandAuth = 8;
        constexpr std::uint32_t protocolVersion = 32;
        constexpr std::uint32_t clientIndex = 0;
        constexpr unsigned char tagU32 = 'L';
        std::vector<unsigned char> payload;
        for (const std::uint32_t value : {commandReply, tag, command == commandAuth ? protocolVersion : clientIndex}) {
            payload.push_back(tagU32);
            putBigEndian(payload, value);
        }
        std::vector<unsigned char> frame;
        putBigEndian(frame, static_cast<std::uint32_t>(payload.size()));
        putBigEndian(frame, 0xffffffffU); // the control channel
        for (int field = 0; field < 3; ++field)
            putBigEndian(frame, 0);
        frame.insert(frame.end(), payload.begin(), payload.end());
        static_cast<void>(send(client, frame.data(), frame.size(), MSG_NOSIGNAL));
    }

    std::atomic<bool> done{false};
    std::vector<int> clients;
    std::thread thread;
};

// Well under the 30 s of each libpulse request the back end would wait, and
// far over the few seconds the game gives a server in all, so a busy
// machine cannot make it fail.
constexpr auto constructionBound = std::chrono::seconds(15);

// What the game says when it turns the sound off.
constexpr const char* soundOffLine = "Gulvane: sound is off: the sound server .* did not answer within [0-9]+ s\n";

// Where libpulse finds the server: the environment and the files it reads
// are set in the process of the case, which ends with it.
struct Place {
    const char* what;
    std::function<void(const std::string& server)> name;
};

fs::path scratchHomePath()
{
    return fs::temp_directory_path() / ("gulvane-home-" + std::to_string(getpid()));
}

void scratchHome()
{
    const fs::path home = scratchHomePath();
    fs::create_directories(home / ".config" / "pulse");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PULSE_CLIENTCONFIG");
}

// The system-wide socket, in a mount namespace of the case's own so that the
// machine's is never touched; false where no such namespace can be had.
bool hideSystemSocketFolder()
{
    const fs::path folder = fs::canonical("/var/run");
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, nullptr) == 0 && fs::create_directory(folder / "pulse");
}

std::vector<Place> places()
{
    return {
        {"PULSE_SERVER names it", [](const std::string& server) { setenv("PULSE_SERVER", server.c_str(), 1); }},
        {"first of a list in PULSE_SERVER",
         [](const std::string& server) { setenv("PULSE_SERVER", (server + " unix:/nonexistent/native").c_str(), 1); }},
        {"default-server of client.conf",
         [](const std::string& server) {
             unsetenv("PULSE_SERVER");
             scratchHome();
             std::ofstream(fs::path(std::getenv("HOME")) / ".config" / "pulse" / "client.conf")
                 << "default-server = " << server << "\n";
         }},
    };
}

// In a process of its own (the audio back end is set up once per process):
// builds the game with the server named as place says and exits 0 when the
// construction ended within the bound, the sound loaded and playable, and
// the back end pointed at no server.
[[noreturn]] void buildAgainst(const std::function<ListeningSocket*()>& listen, int answers, const Place& place)
{
    bool passed = false;
    {
        const std::unique_ptr<ListeningSocket> socket(listen());
        const StallingServer server(*socket, answers);
        place.name(socket->serverName());
        // The jump sound alone: what construction costs besides the sound
        // server is next to nothing then, on a loaded machine and under the
        // sanitizers too.
        ScratchDir dir;
        dir.fixtureAssets({"bg.png", "ground.png", "bird1.png", "bird2.png", "pipedown.png", "pipe.png", "font.ttf"});
        static_cast<void>(window()); // the window's own set-up is not timed
        const auto start = std::chrono::steady_clock::now();
        auto [output, game] = build();
        const auto took = std::chrono::steady_clock::now() - start;
        GameAccess::jumpSound(*game)->play();
        const bool whole = output.find("jump.wav") == std::string::npos && GameAccess::jumpSound(*game).has_value() &&
                           loaded(*game, "jump.wav");
        const char* after = std::getenv("PULSE_SERVER");
        const bool steered = after != nullptr && std::string(after) == "unix:/dev/null";
        std::cerr << "construction took " << std::chrono::duration<double>(took).count() << " s\n";
        passed = took < constructionBound && whole && steered;
    }
    std::error_code ignored;
    fs::remove_all(scratchHomePath(), ignored);
    std::_Exit(passed ? 0 : 1);
}

ListeningSocket* localSocket()
{
    return new ListeningSocket(socketPath("server"));
}

ListeningSocket* loopbackSocket()
{
    return new ListeningSocket();
}

// A server that answers every request with a few bytes and hangs up: the
// game must leave the back end pointed at it.
[[noreturn]] void buildAgainstAnsweringServer()
{
    const ListeningSocket answering(socketPath("answering"));
    const std::string& name = answering.serverName();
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
    // Silent from the start, wherever libpulse finds it.
    for (const Place& place : places()) {
        SCOPED_TRACE(place.what);
        EXPECT_EXIT(buildAgainst(localSocket, 0, place), testing::ExitedWithCode(0), soundOffLine);
    }
    SCOPED_TRACE("on 127.0.0.1");
    EXPECT_EXIT(buildAgainst(loopbackSocket, 0, places().front()), testing::ExitedWithCode(0), soundOffLine);
}

TEST(SoundServer, ServerThatStopsAnsweringHoldsConstructionForSecondsNotMinutes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // After the authentication, and after the client's name too: the
    // connection is ready then, and the back end's next requests go unanswered.
    for (const int answers : {1, 2}) {
        SCOPED_TRACE(std::to_string(answers) + " answers");
        EXPECT_EXIT(buildAgainst(localSocket, answers, places().front()), testing::ExitedWithCode(0), soundOffLine);
    }
}

TEST(SoundServer, SilentSystemServerHoldsConstructionForSecondsNotAMinute)
{
    // With no server named and no runtime folder of the user's, libpulse
    // tries the system-wide socket.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t probe = fork();
    if (probe == 0)
        std::_Exit(hideSystemSocketFolder() ? 0 : 1);
    int status = 0;
    waitpid(probe, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "no mount namespace to put a socket at /run/pulse/native in";
    const Place system{"the system-wide socket", [](const std::string& /*server*/) {
                           unsetenv("PULSE_SERVER");
                           unsetenv("XDG_RUNTIME_DIR");
                           scratchHome();
                       }};
    EXPECT_EXIT(
        {
            if (!hideSystemSocketFolder())
                std::_Exit(2);
            buildAgainst([] { return new ListeningSocket(fs::canonical("/var/run") / "pulse" / "native"); }, 0, system);
        },
        testing::ExitedWithCode(0), soundOffLine);
}

TEST(SoundServer, AnsweringServerIsKept)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(buildAgainstAnsweringServer(), testing::ExitedWithCode(0), "");
}
