#pragma once

// Ends the process with a message when a scope outlasts its limit, so code
// that never returns (a loader reading a pipe, a frame loop that never sees
// its Escape) fails the run instead of stalling it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace support {

class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    Watchdog(Watchdog&&) = delete;
    Watchdog& operator=(Watchdog&&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread guard; // last: it starts once the members it uses exist
};

} // namespace support
