#pragma once
// Headless application handle and call helpers for native tests.
#include <array>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/app.hpp"
#include "framework/ipc.hpp"
#include "lib/command_table.hpp"

namespace belvaren::test {

// A fresh folder under the system temp folder, removed at destruction.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("belvaren-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Emitted {
  std::string event;
  Json payload;
};

class TestApp : public AppHandle {
 public:
  explicit TestApp(std::filesystem::path data_dir = {}, std::filesystem::path temp = {})
      : data_dir_(std::move(data_dir)), temp_(std::move(temp)) {}

  Result<std::filesystem::path> app_data_dir() const override {
    if (data_dir_.empty()) return AppHandle::app_data_dir();
    return data_dir_;
  }
  std::filesystem::path temp_dir() const override { return temp_.empty() ? AppHandle::temp_dir() : temp_; }
  Result<std::filesystem::path> resource_dir() const override {
    if (resource_dir_.empty()) return AppHandle::resource_dir();
    return resource_dir_;
  }
  void set_resource_dir(std::filesystem::path p) { resource_dir_ = std::move(p); }

  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
  }
  std::vector<Emitted> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  bool has_window(std::string_view) const override { return false; }
  bool focus_window(std::string_view) override { return false; }

 private:
  std::filesystem::path data_dir_, temp_, resource_dir_;
  mutable std::mutex mutex_;
  std::vector<Emitted> events_;
};

struct Outcome {
  bool ok = false;
  Json value;  // the result, or the error text as a JSON string
  std::string error() const { return value.is_string() ? value.get<std::string>() : value.dump(); }
};

// A responder and the wait for its answer. The state is shared with the
// responder, so a call that settles after a timeout touches no caller's frame.
class Settlement {
 public:
  Settlement() : state_(std::make_shared<State>()) {}
  std::shared_ptr<Responder> responder() const {
    return std::make_shared<Responder>([state = state_](bool ok, Json value) {
      std::lock_guard lock(state->m);
      state->out.ok = ok;
      state->out.value = std::move(value);
      state->done = true;
      state->cv.notify_all();
    });
  }
  Outcome wait(std::chrono::seconds timeout) const {
    std::unique_lock lock(state_->m);
    if (!state_->cv.wait_for(lock, timeout, [&] { return state_->done; })) return Outcome{false, Json("test timeout")};
    return state_->out;
  }

 private:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Outcome out;
  };
  std::shared_ptr<State> state_;
};

// Runs one call through the real dispatcher and waits for it to settle.
inline Outcome call(AppHandle& app, const std::string& name, Payload args = Json::object(),
                    std::chrono::seconds timeout = std::chrono::seconds(120)) {
  Settlement settlement;
  Invocation inv{name, std::move(args), settlement.responder(), "main"};
  if (!dispatch_command(app, std::move(inv))) return Outcome{false, Json("Command " + name + " not found")};
  return settlement.wait(timeout);
}

// The standard output of a shell command.
inline std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

}  // namespace belvaren::test
