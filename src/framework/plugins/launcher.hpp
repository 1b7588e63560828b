#pragma once
// Opening addresses and folders outside the application, without a shell: the
// address goes to the desktop's default handler as one argument.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "framework/plugin.hpp"
#include "framework/result.hpp"

namespace belvaren::plugins {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Opens `uri` with the system's default handler for its scheme.
  virtual Status open_uri(const std::string& uri) = 0;
  // Shows each (existing, absolute) path selected in the file manager.
  virtual Status reveal(const std::vector<std::filesystem::path>& paths) = 0;
};

// GIO's default handlers; reveal through the file manager's D-Bus service,
// else by opening the containing folder.
std::shared_ptr<Launcher> system_launcher();

// The address with its scheme lower-cased when it is an absolute URL of one of
// the schemes that may leave the application (http, https, mailto, tel), else
// nothing. Whitespace and control characters are refused.
std::optional<std::string> external_url(std::string_view url);

// Plug-ins with their launcher replaced (tests).
std::unique_ptr<Plugin> make_opener_plugin_with(bool link_handling, std::shared_ptr<Launcher> launcher);
std::unique_ptr<Plugin> make_shell_plugin_with(std::shared_ptr<Launcher> launcher);

// The opener's link-handling page script.
std::string link_handler_script();

}  // namespace belvaren::plugins
