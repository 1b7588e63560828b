/*
 * Measures whether a URL answers and how fast, once for a page or repeatedly in a background task.
 * check_connectivity makes the request, and both probe_for_page and the watcher loop go through it
 * with an address guard. The loop reports only changes of reachability as events.
 * start_connectivity_watcher links loop and state through a shared flag: starting a new watcher
 * clears the flag of the one before.
 */
#include "commands/net_probe.hpp"

#include <algorithm>
#include <limits>
#include <thread>

#include "commands/net_client.hpp"

namespace belvaren::net {

const char* effective_type_for(std::uint32_t latency_ms) {
  if (latency_ms < 100) return "fast";
  if (latency_ms < 500) return "moderate";
  return "slow";
}

ConnectivityStatus check_connectivity(const std::string& api_url, std::chrono::milliseconds timeout,
                                      bounds::AddressGuard* guard) {
  if (guard && !guard->check_url(api_url).empty()) return {};
  Easy easy;
  if (!easy) return {};
  const auto start = std::chrono::steady_clock::now();
  if (!configure(easy, api_url, static_cast<long>(timeout.count()))) return {};
  if (guard) guard->attach(easy.get());
  curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
  // Only libcurl's result decides; the status code is not looked at here. The early returns give
  // the default status, which is offline without latency or type.
  if (curl_easy_perform(easy.get()) != CURLE_OK) return {};
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Clamped to the range of 32 bits before the cast, so a very long time cannot wrap round to a
  // small latency.
  auto ms = static_cast<std::uint32_t>(
      std::min<std::int64_t>(std::max<std::int64_t>(elapsed.count(), 0), std::numeric_limits<std::uint32_t>::max()));
  return {true, ms, effective_type_for(ms)};
}

Result<Json> probe_for_page(AppHandle& app, const std::string& api_url) {
  bounds::AddressGuard guard(bounds::allowed_origins(app), bounds::AddressGuard::Mode::PublicOrService);
  if (std::string refused = guard.check_url(api_url); !refused.empty()) return err(std::move(refused));
  ConnectivityStatus status = check_connectivity(api_url, kProbeTimeout, &guard);
  // A refusal during the transfer shows up as plain offline in status, so the guard is asked again
  // to turn it into an error.
  if (!guard.refusal().empty()) return err(guard.refusal());
  return status_json(status);
}

Json status_json(const ConnectivityStatus& status) {
  Json j = Json::object();
  j["online"] = status.online;
  j["latencyMs"] = status.latency_ms ? Json(*status.latency_ms) : Json(nullptr);
  j["effectiveType"] = status.effective_type ? Json(*status.effective_type) : Json(nullptr);
  return j;
}

void connectivity_watcher_loop(AppHandle& app, std::string api_url, std::uint64_t interval_secs,
                               std::shared_ptr<std::atomic<bool>> running) {
  // An interval of 0 would probe back to back; the pause is counted in
  // 1-second ticks, so no interval can overflow it.
  const std::uint64_t ticks = std::max<std::uint64_t>(interval_secs, 1);
  // Empty until the first event, which makes the first probe report whatever it finds. Later, a
  // change in latency alone sends nothing.
  std::optional<bool> last_reported;
  while (running->load()) {
    // The watcher's events tell reachability and timings too: the same rules hold, a refusal reads as offline.
    bounds::AddressGuard guard(bounds::allowed_origins(app), bounds::AddressGuard::Mode::PublicOrService);
    ConnectivityStatus status = check_connectivity(api_url, kProbeTimeout, &guard);
    if (!last_reported || *last_reported != status.online) {
      Json change = Json::object();
      change["online"] = status.online;
      change["latencyMs"] = status.latency_ms ? Json(*status.latency_ms) : Json(nullptr);
      emit_quietly(app, "net:connectivity-changed", change);
      last_reported = status.online;
    }
    for (std::uint64_t tick = 0; tick < ticks; ++tick) {
      // The flag is read before each one-second sleep, so a long interval does not delay a stop by
      // more than about a second, plus a probe in progress.
      if (!running->load()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
  }
}

void start_connectivity_watcher(AppHandle& app, ConnectivityWatcherState& watcher, std::string api_url,
                                std::optional<std::uint64_t> interval_secs) {
  // The slot holds the newest watcher's go-on flag; clearing it stops that watcher.
  auto running = std::make_shared<std::atomic<bool>>(true);
  {
    std::lock_guard lock(watcher.mutex);
    if (watcher.stop) watcher.stop->store(false);
    watcher.stop = running;
  }
  const std::uint64_t secs = interval_secs.value_or(kDefaultCheckIntervalSecs);
  // The task keeps its own share of the flag, which therefore survives being replaced in the slot.
  // app is captured by reference and must outlive the task.
  app.runtime().spawn_blocking([&app, url = std::move(api_url), secs, running = std::move(running)]() mutable {
    connectivity_watcher_loop(app, std::move(url), secs, std::move(running));
  });
}

}  // namespace belvaren::net
