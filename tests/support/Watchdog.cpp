/*
 * Runs a thread that waits on a condition variable until the destructor sets done under the mutex,
 * wakes it and joins it; if the limit passes first, the thread ends the process.
 */
#include "Watchdog.hpp"

#include <cstdlib>
#include <iostream>

namespace support {

Watchdog::Watchdog(std::chrono::seconds limit, std::string what)
    : guard([this, limit, what = std::move(what)] {
          std::unique_lock lock(mutex);
          if (!finished.wait_for(lock, limit, [this] { return done; })) {
              std::cerr << "watchdog: " << what << " did not finish within " << limit.count() << " s\n";
              // Runs no destructors or atexit handlers, so stuck code cannot hold up the exit.
              std::_Exit(EXIT_FAILURE);
          }
      })
{
}

Watchdog::~Watchdog()
{
    {
        const std::scoped_lock lock(mutex);
        done = true;
    }
    finished.notify_one();
    guard.join();
}

} // namespace support
