// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The trial of the sound server behind the first sf::Sound. SFML's audio
// back end (miniaudio's PulseAudio back end, through libpulse) offers no
// timeout of its own: it waits for each answer as long as libpulse does, 30
// seconds a request, while the game's window stays black and deaf (a server
// that answered two requests and then nothing held it for 120 s). The trial
// connects through libpulse as the back end will, so it finds the same
// server (PULSE_SERVER and its lists, TCP, client.conf, the X display's
// property, the user's and the system's sockets), and makes the same first
// requests: the connection, then the default output and input and the lists
// of both, which the back end asks for as it picks its device.
#include "SoundServer.hpp"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// A live server answers all of these within milliseconds, even on a busy
// machine; one that has not answered them all in this time is taken for dead.
// Kept well over any real answer time, so that no working server is steered
// away from, and short enough for the game to start in a few seconds.
constexpr std::chrono::seconds answerTime(3);

struct PulseDone {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};
using MainLoop = std::unique_ptr<pa_mainloop, PulseDone>;
using Context = std::unique_ptr<pa_context, PulseDone>;
using Operation = std::unique_ptr<pa_operation, PulseDone>;

// The answers' contents do not matter, only that they come.
void ignoreSink(pa_context* /*context*/, const pa_sink_info* /*info*/, int /*last*/, void* /*data*/) {}
void ignoreSource(pa_context* /*context*/, const pa_source_info* /*info*/, int /*last*/, void* /*data*/) {}

std::array<Operation, 4> askAsTheBackEndDoes(pa_context* context)
{
    return {Operation(pa_context_get_sink_info_by_name(context, nullptr, ignoreSink, nullptr)),
            Operation(pa_context_get_source_info_by_name(context, nullptr, ignoreSource, nullptr)),
            Operation(pa_context_get_sink_info_list(context, ignoreSink, nullptr)),
            Operation(pa_context_get_source_info_list(context, ignoreSource, nullptr))};
}

bool allAnswered(const std::array<Operation, 4>& operations)
{
    return std::all_of(operations.begin(), operations.end(), [](const Operation& operation) {
        return !operation || pa_operation_get_state(operation.get()) != PA_OPERATION_RUNNING;
    });
}

enum class Server { Answers, Silent, Elsewhere };

// Connects and asks; Elsewhere when there is no server to be had (none, or
// one that refuses or breaks the connection), which the back end gives up on
// just as fast.
Server tryServer(pa_context* context, pa_mainloop* loop)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + answerTime;
    // Autospawn off, as the back end has it.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return Server::Elsewhere;
    std::array<Operation, 4> operations;
    bool asked = false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            return Server::Elsewhere;
        if (state == PA_CONTEXT_READY && !asked) {
            operations = askAsTheBackEndDoes(context);
            asked = true;
        }
        if (asked && allAnswered(operations))
            return Server::Answers;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Server::Silent;
        if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
            return Server::Elsewhere;
    }
}

} // namespace

void avoidSilentSoundServer()
{
    const MainLoop loop(pa_mainloop_new());
    if (!loop)
        return;
    const Context context(pa_context_new(pa_mainloop_get_api(loop.get()), "Gulvane"));
    if (!context || tryServer(context.get(), loop.get()) != Server::Silent)
        return;
    const char* name = pa_context_get_server(context.get());
    std::cerr << "Gulvane: sound is off: the sound server" << (name != nullptr ? " " : "")
              << (name != nullptr ? name : "") << " did not answer within " << answerTime.count() << " s\n";
    // Not a socket: libpulse's connection is refused at once, and neither it
    // nor the ALSA route through PulseAudio waits for the silent server.
    constexpr const char* noServer = "unix:/dev/null";
    setenv("PULSE_SERVER", noServer, 1);
}
