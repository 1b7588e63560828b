#pragma once
// Worker pool for command tasks and a separate, growing pool for blocking work.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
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

  static Runtime& global();

 private:
  ThreadPool workers_;
  ThreadPool blocking_;
};

}  // namespace belvaren
