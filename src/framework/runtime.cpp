#include "framework/runtime.hpp"

#include <pthread.h>

#include <algorithm>

namespace belvaren {

ThreadPool::ThreadPool(std::size_t max_threads, std::string name)
    : max_threads_(std::max<std::size_t>(1, max_threads)), name_(std::move(name)) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void ThreadPool::submit(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  jobs_.push_back(std::move(job));
  if (jobs_.size() > idle_ && live_ < max_threads_) {
    ++live_;
    threads_.emplace_back([this] { worker_loop(); });
    return;
  }
  lock.unlock();
  cv_.notify_one();
}

void ThreadPool::worker_loop() {
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;  // stopping
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A task settles its own call; nothing may take the pool down.
    }
    lock.lock();
  }
}

bool Lane::submit(std::function<void()> job) {
  {
    std::lock_guard lock(m_);
    if (active_ >= width_) {
      if (waiting_.size() >= max_waiting_) return false;
      waiting_.push_back(std::move(job));
      return true;
    }
    ++active_;
  }
  // One pool thread runs this job and then the waiting ones, until none waits.
  pool_.submit([self = shared_from_this(), job = std::move(job)]() mutable {
    for (;;) {
      try {
        job();
      } catch (...) {
        // A job settles its own call; the lane goes on.
      }
      std::lock_guard lock(self->m_);
      if (self->waiting_.empty()) {
        --self->active_;
        return;
      }
      job = std::move(self->waiting_.front());
      self->waiting_.pop_front();
    }
  });
  return true;
}

Runtime::Runtime()
    : workers_(std::max(2u, std::thread::hardware_concurrency()), "belvaren-worker"),
      blocking_(512, "belvaren-block") {}

Runtime& Runtime::global() {
  static Runtime* runtime = new Runtime();  // never destroyed: tasks may outlive main
  return *runtime;
}

}  // namespace belvaren
