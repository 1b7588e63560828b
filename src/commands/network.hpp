#pragma once
#include <atomic>
#include <memory>
#include <mutex>

namespace belvaren {

// Slot for the stop flag of the running connectivity watcher; empty when none runs.
struct ConnectivityWatcherState {
  std::mutex mutex;
  std::shared_ptr<std::atomic<bool>> stop;
};

}  // namespace belvaren
