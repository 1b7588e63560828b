#include "framework/paths.hpp"

#include <cstdlib>
#include <system_error>

namespace belvaren::paths {

Result<std::filesystem::path> app_data_dir(const std::string& identifier) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  if (xdg && *xdg && xdg[0] == '/') return std::filesystem::path(xdg) / identifier;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / identifier;
  return err("unknown path");
}

Result<std::filesystem::path> resource_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return err(ec.message());
  return exe.parent_path();
}

std::filesystem::path temp_dir() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) return "/tmp";
  return dir;
}

}  // namespace belvaren::paths
