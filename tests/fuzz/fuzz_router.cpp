// Any message a script in the page can send, through the bridge's entry and
// the real router: the framework's modules, the file-system, opener and shell
// plug-ins, and the table's commands that neither reach the network nor start
// FFmpeg. The first byte picks the command (from the list below, or the raw
// text of the first line), the rest is the argument text, pasted into the
// message as it is. Every call must be answered once, with a value or an
// error text, and the program must stay up.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "config/grants.hpp"
#include "config/permissions.hpp"
#include "framework/authority.hpp"
#include "framework/bridge.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/launcher.hpp"
#include "fuzz_support.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"

using namespace belvaren;

namespace {

namespace fs = std::filesystem;

// Opens and reveals nothing: the fuzzer must not start programs.
class NoLauncher final : public plugins::Launcher {
 public:
  Status open_uri(const std::string&) override { return ok_status(); }
  Status reveal(const std::vector<fs::path>&) override { return ok_status(); }
};

class FolderApp final : public AppHandle {
 public:
  explicit FolderApp(fs::path root) : root_(std::move(root)) {
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "tmp");
  }
  Result<fs::path> app_data_dir() const override { return root_ / "data"; }
  fs::path temp_dir() const override { return root_ / "tmp"; }
  void emit(std::string_view, const Json&) override {}
  bool has_window(std::string_view) const override { return false; }
  bool focus_window(std::string_view) override { return false; }

 private:
  fs::path root_;
};

struct World {
  FolderApp app{fs::temp_directory_path() / ("belvaren-fuzz-router-" + std::to_string(::getpid()))};
  Builder builder;
  Authority authority{build_permission_catalogue(), std::move(build_grant_table()).value()};
  World() {
    auto launcher = std::make_shared<NoLauncher>();
    builder.plugin(plugins::make_opener_plugin_with(true, launcher));
    builder.plugin(make_http_plugin());
    builder.plugin(plugins::make_shell_plugin_with(launcher));
    builder.plugin(make_fs_plugin());
    builder.invoke_handler([](AppHandle& app, Invocation call) {
      const std::string& name = call.name;
      // Transfers, probes and FFmpeg runs are fuzzed elsewhere or not at all.
      if (name.rfind("net_", 0) == 0 || name == "media_compress_video" || name == "media_extract_thumbnail")
        return false;
      return dispatch_command(app, std::move(call));
    });
    if (!setup(app)) fuzz::fail("set-up step");
  }
};

World& world() {
  static World w;
  return w;
}

constexpr const char* kCommands[] = {
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    "plugin:path|resolve", "plugin:path|join", "plugin:path|normalize", "plugin:path|basename",
    "plugin:path|dirname", "plugin:path|extname", "plugin:path|resolve_directory", "plugin:app|version",
    "plugin:app|name", "plugin:window|title", "plugin:window|inner_size", "plugin:webview|get_all_webviews",
    "plugin:fs|exists", "plugin:fs|stat", "plugin:fs|lstat", "plugin:fs|mkdir", "plugin:fs|read_dir",
    "plugin:fs|read_file", "plugin:fs|read_text_file", "plugin:fs|read_text_file_lines",
    "plugin:fs|read_text_file_lines_next", "plugin:fs|remove", "plugin:fs|rename", "plugin:fs|copy_file",
    "plugin:fs|truncate", "plugin:fs|write_file", "plugin:fs|write_text_file", "plugin:fs|open",
    "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir", "plugin:opener|open_path", "plugin:shell|open",
    "plugin:http|fetch_send", "plugin:http|fetch_read_body", "plugin:http|fetch_cancel", "plugin:notification|notify",
    "cache_get_conversations", "cache_upsert_conversations", "cache_get_messages", "cache_upsert_messages",
    "cache_update_message", "cache_queue_pending_message", "cache_set_sync_state", "cache_get_stats",
    "media_extract_metadata", "media_compress_image", "preview_bulletin_pdf", "no_such_command",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World& w = world();
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string cmd;
  if (data[0] == 0xFF) {
    // A command name of the input's own.
    auto line = rest.find('\n');
    cmd = std::string(rest.substr(0, line));
    rest = line == std::string_view::npos ? std::string_view() : rest.substr(line + 1);
  } else {
    cmd = kCommands[data[0] % (sizeof kCommands / sizeof *kCommands)];
  }
  Json name(cmd);
  std::string body = R"({"nonce":"n","cmd":)" + name.dump(-1, ' ', false, Json::error_handler_t::replace) +
                     R"(,"args":)" + std::string(rest) + "}";

  auto answer = std::make_shared<std::promise<void>>();
  auto once = std::make_shared<std::atomic<int>>(0);
  enter_message(w.app, w.builder, w.authority, body, "n", [answer, once](bool, Json value) {
    if (once->fetch_add(1) != 0) fuzz::fail("a call was answered twice");
    (void)value.dump(-1, ' ', false, Json::error_handler_t::replace);
    answer->set_value();
  });
  // Every routed call is answered; give blocking work its time.
  if (answer->get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    fuzz::fail("a call was never answered");
  return 0;
}
