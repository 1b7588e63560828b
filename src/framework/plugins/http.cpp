// The HTTP plug-in: requests made by the native side for the page, over
// libcurl, within the address scopes of the grant table.
//
// Page protocol (all JSON):
//   fetch {clientConfig: {method, url, headers: [[name, value]…], data: bytes[] | text | null,
//          connectTimeout (ms), maxRedirections}}                       -> rid
//   fetch_send {rid}        -> {status, statusText, url, headers: [[name, value]…], rid: body rid}
//   fetch_read_body {rid}   -> {data: base64 chunk, done} (done: the body is complete)
//   fetch_cancel {rid}, fetch_cancel_body {rid} -> null; the transfer stops.
// No credentials, cookies or tokens are added.
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>

#include "framework/authority.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/args.hpp"
#include "framework/plugins/http_request.hpp"
#include "framework/plugins/http_transfer.hpp"
#include "framework/plugins/scope.hpp"

namespace belvaren {

namespace {

using plugins::Args;
using namespace http;

// Transfers holding blocking threads at once; the rest wait in line without
// a thread, so the application's own blocking work always finds threads.
constexpr std::size_t kMaxActiveTransfers = 32;
constexpr std::size_t kMaxQueuedTransfers = 1024;

class HttpPlugin final : public Plugin {
 public:
  explicit HttpPlugin(std::chrono::milliseconds read_stall) : read_stall_(read_stall) {}
  std::string_view name() const override { return "http"; }

  bool handle(AppHandle&, const Authority& authority, std::string_view command, Invocation& call) override {
    CallOrigin origin;
    origin.window_label = call.window_label;
    origin.webview_label = call.window_label;
    Args args(command, call.payload);
    auto reject = [&](const std::string& text) { call.responder->reject(Json(text)); };

    if (command == "fetch") {
      auto req = read_request(authority.scopes(name(), command, origin), args);
      if (!req) return reject(req.error()), true;
      auto parsed = parse_url(req->url);
      if (!parsed || !plugins::url_in_scope(req->scope, parsed->scoped))
        return reject("url not allowed on the configured scope: " + req->url), true;
      req->url = parsed->request;
      reg_->drop_unclaimed();
      auto transfer = std::make_shared<Transfer>();
      transfer->read_stall = read_stall_;
      std::uint64_t rid;
      {
        std::lock_guard lock(reg_->m);
        rid = reg_->next_rid++;
        transfer->registry = reg_;
        transfer->request_rid = rid;
        transfer->response_rid = reg_->next_rid++;
        reg_->requests[rid] = transfer;
        reg_->responses[transfer->response_rid] = transfer;
      }
      auto job = [transfer, r = std::make_shared<Request>(std::move(req).value())] {
        run_transfer(transfer, std::move(*r));
      };
      if (!slots_->submit(std::move(job))) {
        forget(*transfer);
        return reject("error sending request: too many requests in progress"), true;
      }
      call.responder->resolve(Json(rid));
      return true;
    }

    if (command == "fetch_send") {
      auto rid = args.u64("rid");
      if (!rid) return reject(rid.error()), true;
      // The request stays cancellable until its body is done; it is sent once.
      std::shared_ptr<Transfer> t;
      {
        std::lock_guard lock(reg_->m);
        auto it = reg_->requests.find(*rid);
        if (it != reg_->requests.end() && !it->second->send_taken) {
          t = it->second;
          t->send_taken = true;
        }
      }
      if (!t) return reject("invalid resource id: " + std::to_string(*rid)), true;
      Settle settle;
      bool failed = false;
      {
        std::lock_guard lock(t->m);
        t->idle_since = std::chrono::steady_clock::now();
        if (t->published) {
          settle = Settle{call.responder, true, t->response};
        } else if (t->error) {
          settle = Settle{call.responder, false, Json(*t->error)};
          failed = true;
        } else {
          t->send_waiter = call.responder;
        }
      }
      if (failed) forget(*t);
      settle();
      return true;
    }

    if (command == "fetch_read_body") {
      auto rid = args.u64("rid");
      if (!rid) return reject(rid.error()), true;
      std::shared_ptr<Transfer> t = reg_->find(reg_->responses, *rid);
      if (!t) return reject("invalid resource id: " + std::to_string(*rid)), true;
      Settle settle;
      bool drop = false;
      {
        std::lock_guard lock(t->m);
        t->idle_since = std::chrono::steady_clock::now();
        if (!t->buffer.empty()) {
          settle = Settle{call.responder, true, take_chunk(*t)};
          drop = settle.value["done"].get<bool>();
        } else if (t->error) {
          settle = Settle{call.responder, false, Json(*t->error)};
          drop = true;
        } else if (t->finished) {
          Json done = Json::object();
          done["data"] = "";
          done["done"] = true;
          settle = Settle{call.responder, true, std::move(done)};
          drop = true;
        } else if (t->read_waiter) {
          settle = Settle{call.responder, false, Json(std::string("a body read is already pending"))};
        } else {
          t->read_waiter = call.responder;
        }
      }
      if (drop) forget(*t);
      settle();
      return true;
    }

    if (command == "fetch_cancel" || command == "fetch_cancel_body") {
      auto rid = args.u64("rid");
      if (!rid) return reject(rid.error()), true;
      auto& table = command == "fetch_cancel" ? reg_->requests : reg_->responses;
      if (std::shared_ptr<Transfer> t = reg_->find(table, *rid)) {
        forget(*t);
        cancel(*t);
      }
      call.responder->resolve(Json());
      return true;
    }
    return false;
  }

 private:
  std::chrono::milliseconds read_stall_;
  std::shared_ptr<Registry> reg_ = std::make_shared<Registry>();
  std::shared_ptr<Lane> slots_ = Runtime::global().blocking_lane(kMaxActiveTransfers, kMaxQueuedTransfers);
};

}  // namespace

std::unique_ptr<Plugin> make_http_plugin(std::chrono::milliseconds read_stall) {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
  return std::make_unique<HttpPlugin>(read_stall);
}

std::unique_ptr<Plugin> make_http_plugin() { return make_http_plugin(kReadStall); }

}  // namespace belvaren
