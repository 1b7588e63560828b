// The net_ commands: transfers and connectivity. Transfers and probes block
// for their whole duration, so they run on the blocking pool.
#include "commands/network.hpp"

#include <optional>
#include <string>

#include "commands/net_download.hpp"
#include "commands/net_probe.hpp"
#include "commands/net_upload.hpp"
#include "db/queries.hpp"
#include "lib/command_table.hpp"

namespace belvaren {

namespace {

// The handlers in this namespace own their string arguments for the whole call, so the references
// they pass on stay valid until the blocking work returns.
Result<Json> upload_file(AppHandle& app, std::string local_path, std::string upload_url, std::string auth_token,
                         std::optional<Json> metadata, std::optional<std::string> upload_id) {
  return net::upload_file(app, local_path, upload_url, auth_token, metadata, upload_id);
}

Result<Json> download_file(AppHandle& app, db::DbState& state, std::string url, std::string auth_token,
                           std::optional<std::string> dest_path) {
  return net::download_file(app, state, url, auth_token, dest_path);
}

Result<Json> check_connectivity(AppHandle& app, std::string api_url) { return net::probe_for_page(app, api_url); }

// The interval is passed on still optional, so start_connectivity_watcher handles a missing value.
Result<Json> start_watcher(AppHandle& app, ConnectivityWatcherState& watcher, std::string api_url,
                           std::optional<std::uint64_t> check_interval_secs) {
  net::start_connectivity_watcher(app, watcher, std::move(api_url), check_interval_secs);
  // Starting yields no data, so success is reported as JSON null.
  return Json(nullptr);
}

}  // namespace

std::vector<cmd::CommandRow> network_commands() {
  using cmd::command;
  using cmd::Pool;
  std::vector<cmd::CommandRow> rows;
  // Names pair by position with the handler's parameters, skipping app and state references: the
  // three names of net_download_file stand for url, auth_token and dest_path. Reorder both sides
  // together, or arguments land in the wrong parameters.
  rows.push_back(command("net_upload_file", {"localPath", "uploadUrl", "authToken", "metadata", "uploadId"},
                         upload_file, Pool::Network));
  rows.push_back(command("net_download_file", {"url", "authToken", "destPath"}, download_file, Pool::Network));
  rows.push_back(command("net_check_connectivity", {"apiUrl"}, check_connectivity, Pool::Network));
  // Unlike the other rows, this one names no Pool::Network, since its handler only starts the
  // watcher.
  rows.push_back(command("net_start_connectivity_watcher", {"apiUrl", "checkIntervalSecs"}, start_watcher));
  return rows;
}

}  // namespace belvaren
