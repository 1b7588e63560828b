#pragma once
// A page call: name, arguments (one JSON object or raw bytes) and a responder
// that settles the page's promise exactly once, from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/json.hpp"

namespace belvaren {

using Bytes = std::vector<std::uint8_t>;
using Payload = std::variant<Json, Bytes>;

class Responder {
 public:
  // `deliver(ok, value)` hands the outcome to the page; the backend makes it
  // thread-safe (the window backend posts to the main loop).
  using Deliver = std::function<void(bool ok, Json value)>;
  explicit Responder(Deliver deliver) : deliver_(std::move(deliver)) {}

  // Only the first settle counts; later ones are dropped.
  bool resolve(Json value) { return settle(true, std::move(value)); }
  bool reject(Json value) { return settle(false, std::move(value)); }
  bool settled() const { return settled_.load(); }

 private:
  bool settle(bool ok, Json value) {
    if (settled_.exchange(true)) return false;
    if (deliver_) deliver_(ok, std::move(value));
    deliver_ = nullptr;
    return true;
  }
  std::atomic<bool> settled_{false};
  Deliver deliver_;
};

struct Invocation {
  std::string name;
  Payload payload;
  std::shared_ptr<Responder> responder;
  std::string window_label = "main";
};

}  // namespace belvaren
