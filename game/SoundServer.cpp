// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The probe of the sound server behind the first sf::Sound. SFML's audio back
// end (miniaudio's PulseAudio back end, through libpulse) offers no timeout of
// its own: on a server that accepts and never answers, libpulse waits out its
// 30-second request timeout on the authentication request (the first sound's
// construction took 30.2 s here; the timeout fails the connection), while the game's
// window stays black and deaf. The probe asks the same first question with a
// short wait.
#include "SoundServer.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// A live server answers a local authentication request within milliseconds,
// even on a busy machine; one that says nothing for this long is taken for
// dead. Kept well over any real answer time so that no working server is
// ever steered away from.
constexpr int silenceMilliseconds = 2000;

// Where libpulse would connect: PULSE_SERVER when it names one local socket
// ("unix:PATH" or "PATH"), else the user's default socket. Remote servers and
// lists are not probed: libpulse's own connection handling covers them.
std::optional<std::string> serverSocket()
{
    if (const char* server = std::getenv("PULSE_SERVER")) {
        std::string name(server);
        if (name.find_first_of(" \t") != std::string::npos)
            return std::nullopt;
        const std::string unixPrefix = "unix:";
        if (name.compare(0, unixPrefix.size(), unixPrefix) == 0)
            name.erase(0, unixPrefix.size());
        if (name.empty() || name.front() != '/')
            return std::nullopt;
        return name;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        return std::string(runtime) + "/pulse/native";
    return std::nullopt;
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> static_cast<unsigned>(shift)));
}

// libpulse's first packet: a control-channel frame holding AUTH with the
// client's protocol version and a cookie. A server answers it with a reply
// or an error (a wrong cookie), either of which is an answer.
std::vector<unsigned char> authenticationPacket()
{
    constexpr std::uint32_t commandAuth = 8;
    constexpr std::uint32_t protocolVersion = 32;
    constexpr std::uint32_t cookieSize = 256;
    constexpr std::uint32_t controlChannel = 0xffffffff;
    constexpr unsigned char tagU32 = 'L';
    constexpr unsigned char tagArbitrary = 'x';

    std::vector<unsigned char> payload;
    for (const std::uint32_t value : {commandAuth, std::uint32_t{0} /* request tag */, protocolVersion}) {
        payload.push_back(tagU32);
        putBigEndian(payload, value);
    }
    payload.push_back(tagArbitrary);
    putBigEndian(payload, cookieSize);
    payload.insert(payload.end(), cookieSize, 0);

    std::vector<unsigned char> packet;
    putBigEndian(packet, static_cast<std::uint32_t>(payload.size()));
    putBigEndian(packet, controlChannel);
    for (int field = 0; field < 3; ++field) // offset (two words) and flags
        putBigEndian(packet, 0);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// Waits for the socket to become ready for events; false if it did not
// within the time.
bool ready(int socket, short events, int milliseconds)
{
    pollfd entry{socket, events, 0};
    int result = poll(&entry, 1, milliseconds);
    while (result < 0 && errno == EINTR)
        result = poll(&entry, 1, milliseconds);
    return result > 0;
}

bool silent(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), std::begin(address.sun_path)); // zeros after it

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    bool quiet = false;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes the generic address
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    const bool connected = connect(socket, generic, sizeof(address)) == 0 ||
                           (errno == EINPROGRESS && ready(socket, POLLOUT, silenceMilliseconds));
    if (connected) {
        const std::vector<unsigned char> packet = authenticationPacket();
        const ssize_t sent = send(socket, packet.data(), packet.size(), MSG_NOSIGNAL);
        // A reply, an error, a hang-up: anything readable is an answer.
        quiet = sent == static_cast<ssize_t>(packet.size()) && !ready(socket, POLLIN, silenceMilliseconds);
    }
    close(socket);
    return quiet;
}

} // namespace

void avoidSilentSoundServer()
{
    const std::optional<std::string> path = serverSocket();
    if (!path || !silent(*path))
        return;
    // Not a socket: libpulse's connection is refused at once, and neither it
    // nor the ALSA route through PulseAudio waits for the silent server.
    constexpr const char* noServer = "unix:/dev/null";
    setenv("PULSE_SERVER", noServer, 1);
}
