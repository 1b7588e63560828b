#pragma once
// One transfer of the HTTP plug-in: a request run by curl on a blocking
// thread, its response head and body handed to the page's calls as they ask.
#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/ipc.hpp"
#include "framework/json.hpp"
#include "framework/plugins/http_request.hpp"

namespace belvaren::http {

// A body the page stops reading is given up after this long, and a finished
// request or body the page never claims is dropped after as long again.
constexpr auto kReadStall = std::chrono::milliseconds(120'000);

struct Transfer;

// The resource ids the page holds: request ids and body ids.
struct Registry {
  using Table = std::map<std::uint64_t, std::shared_ptr<Transfer>>;
  std::mutex m;
  std::uint64_t next_rid = 1;
  Table requests;
  Table responses;

  std::shared_ptr<Transfer> find(Table& table, std::uint64_t rid) {
    std::lock_guard lock(m);
    auto it = table.find(rid);
    return it == table.end() ? nullptr : it->second;
  }
  // Drops both resource ids of a transfer.
  void forget(const Transfer& t);
  // Drops the finished transfers the page has left unclaimed for longer than
  // their read stall, so unread bodies do not pile up for the process's life.
  void drop_unclaimed();
};

// One request and its response body, shared by the page's calls and the transfer thread.
struct Transfer {
  std::weak_ptr<Registry> registry;
  std::uint64_t request_rid = 0;
  std::uint64_t response_rid = 0;
  bool send_taken = false;  // guarded by the plug-in's table lock
  std::mutex m;
  std::condition_variable room;
  bool cancelled = false;
  bool published = false;
  bool finished = false;
  std::chrono::milliseconds read_stall = kReadStall;
  // Since when the finished transfer has waited for the page (guarded by m).
  std::chrono::steady_clock::time_point idle_since;
  std::optional<std::string> error;
  Json response;
  std::string buffer;
  std::shared_ptr<Responder> send_waiter;
  std::shared_ptr<Responder> read_waiter;

  // Per-response parse state (transfer thread only).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string reason;
  bool discard = false;  // a redirect being followed: its body is dropped
  bool may_redirect = false;
  CURL* easy = nullptr;
};

// The transfer's ids go once the page has had its last answer.
void forget(const Transfer& t);

// Settles a responder outside the transfer's lock.
struct Settle {
  std::shared_ptr<Responder> responder;
  bool ok = true;
  Json value;
  void operator()() {
    if (!responder) return;
    if (ok) responder->resolve(std::move(value));
    else responder->reject(std::move(value));
  }
};

// The next piece of the body for the page, base64 ({data, done}); with t.m held.
Json take_chunk(Transfer& t);

// Runs the request and the redirects it may follow, on the calling thread.
void run_transfer(std::shared_ptr<Transfer> tp, Request req);

// Stops the transfer; a waiting send or read fails with "Request cancelled".
void cancel(Transfer& t);

}  // namespace belvaren::http
