#pragma once
// The connectivity probe (one HEAD request) and the background watcher.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commands/net_bounds.hpp"
#include "commands/network.hpp"
#include "framework/app.hpp"
#include "framework/json.hpp"

namespace belvaren::net {

inline constexpr std::chrono::milliseconds kProbeTimeout{5000};
inline constexpr std::uint64_t kDefaultCheckIntervalSecs = 30;

struct ConnectivityStatus {
  bool online = false;
  std::optional<std::uint32_t> latency_ms;
  std::optional<std::string> effective_type;
};

// "fast" below 100 ms, "moderate" below 500 ms, "slow" from 500 ms.
const char* effective_type_for(std::uint32_t latency_ms);

// Never fails: no answer (bad URL, no connection, time-out) is offline. With
// a guard, an address it refuses gets no request and is offline too; the
// guard's refusal() says why.
ConnectivityStatus check_connectivity(const std::string& api_url, std::chrono::milliseconds timeout = kProbeTimeout,
                                      bounds::AddressGuard* guard = nullptr);

// The probe a page asks for: the address rules of downloads apply (anywhere
// public, and the service's origin), and a refused address is an error
// ("Address not allowed: …") rather than a probe.
Result<Json> probe_for_page(AppHandle& app, const std::string& api_url);
Json status_json(const ConnectivityStatus& status);

// Probes until `running` is cleared, sending "net:connectivity-changed" after
// the first probe and whenever reachability flips. Pauses at least 1 s.
void connectivity_watcher_loop(AppHandle& app, std::string api_url, std::uint64_t interval_secs,
                               std::shared_ptr<std::atomic<bool>> running);

// Stops the running watcher (if any) and starts a new detached one.
void start_connectivity_watcher(AppHandle& app, ConnectivityWatcherState& watcher, std::string api_url,
                                std::optional<std::uint64_t> interval_secs);

}  // namespace belvaren::net
