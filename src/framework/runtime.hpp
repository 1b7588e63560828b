#pragma once
// Worker pool for command tasks and a separate, growing pool for blocking work.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/result.hpp"

namespace belvaren {

class ThreadPool {
 public:
  // Threads are started on demand, up to max_threads, and then kept.
  ThreadPool(std::size_t max_threads, std::string name);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void submit(std::function<void()> job);

 private:
  void worker_loop();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t max_threads_;
  std::size_t idle_ = 0;
  std::size_t live_ = 0;
  bool stopping_ = false;
  std::string name_;
};

// Runs at most `width` jobs at once on a pool; the others wait in line
// without holding a thread, so a flood of one kind of work (transfers to a
// silent server, image decodes) never takes the pool from the rest.
class Lane : public std::enable_shared_from_this<Lane> {
 public:
  Lane(ThreadPool& pool, std::size_t width, std::size_t max_waiting)
      : pool_(pool), width_(width), max_waiting_(max_waiting) {}
  // False (and the job dropped) when `max_waiting` jobs already wait.
  bool submit(std::function<void()> job);
  std::size_t width() const { return width_; }
  std::size_t max_waiting() const { return max_waiting_; }

 private:
  ThreadPool& pool_;
  const std::size_t width_, max_waiting_;
  std::mutex m_;
  std::size_t active_ = 0;
  std::deque<std::function<void()>> waiting_;
};

class Runtime {
 public:
  Runtime();
  // Runs a command task on a worker thread, detached.
  void spawn(std::function<void()> job) { workers_.submit(std::move(job)); }
  // Runs work that may block for long (media, PDF, child processes) off the workers.
  void spawn_blocking(std::function<void()> job) { blocking_.submit(std::move(job)); }

  // Runs `fn` on the blocking pool and waits for it. An exception escaping `fn`
  // becomes "Task join error: ...", as a panicked blocking task would.
  template <class T>
  Result<T> run_blocking(std::function<Result<T>()> fn) {
    auto promise = std::make_shared<std::promise<Result<T>>>();
    auto future = promise->get_future();
    spawn_blocking([promise, fn = std::move(fn)]() mutable {
      try {
        promise->set_value(fn());
      } catch (const std::exception& e) {
        promise->set_value(err(std::string("Task join error: task panicked: ") + e.what()));
      } catch (...) {
        promise->set_value(err("Task join error: task panicked"));
      }
    });
    return future.get();
  }

  // A lane over the blocking pool; it lives as long as the holder keeps it.
  std::shared_ptr<Lane> blocking_lane(std::size_t width, std::size_t max_waiting) {
    return std::make_shared<Lane>(blocking_, width, max_waiting);
  }

  static Runtime& global();

 private:
  ThreadPool workers_;
  ThreadPool blocking_;
};

}  // namespace belvaren
